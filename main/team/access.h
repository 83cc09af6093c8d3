#pragma once

#include "foundation/records.h"

#include <QList>
#include <QString>
#include <QStringList>

// Who may reach which repository: the decisions and command lines of the
// invitation, permission, removal and invitation-cancel forms.
namespace quill {

class TeamHost;

// The repositories the user administers; when none are known yet it says
// so, starts a "team" collector run and gives none.
Opt<QStringList> adminReposOrWarn(TeamHost* host);

// The asked-for repository when the list holds it, else the list's first.
QString initialRepo(const QStringList& repos, const Opt<QString>& repo);
// Where the permission choice starts on the invitation form ("쓰기").
inline constexpr int defaultPermIndex = 2;

// What is wrong with an invitation, checked in the form's order; none when
// it may be sent.
Opt<QString> inviteProblem(const QString& login, const QString& repo, const QString& me,
                           const QStringList& repos);
// gh api arguments of the account check.
QStringList accountArgs(const QString& login);
// Invites the login or, for a collaborator, sets the permission.
QStringList collaboratorArgs(const QString& repo, const QString& login, const QString& perm);
// What an invitation did: GitHub answers an invitation with content and a
// mere permission change with none.
QString invitedMessage(const QString& login, const QString& repo, const QString& perm,
                       const QString& output, const QString& me);

struct SharedRepo {
    QString repo;
    QString perm;
    bool operator==(const SharedRepo&) const = default;
};
// The login's repositories that the user administers, with the login's
// permission there, by name in code point order.
QList<SharedRepo> sharedRepos(const Opt<Feed>& feed, const QString& login);
QStringList repoNames(const QList<SharedRepo>& shared);
// One line per repository: its short name and the permission it has now.
QString permLines(const QList<SharedRepo>& shared, const QString& me);
// The choice with the same name as the word; "쓰기" when none has it.
int permIndex(const Opt<QString>& word);
QString permChangedMessage(const QString& login, const QString& repo, const QString& perm,
                           const QString& me);

QStringList removeArgs(const QString& repo, const QString& login);
QString removedMessage(const QString& login, const QString& repo, const QString& me);

// The cancel form's line of an invitation, in the interface language.
QString inviteLine(const Invite& invite, const QString& me);
QStringList cancelArgs(const Invite& invite);
QString cancelledMessage(const QString& login, const QString& repo, const QString& me);

} // namespace quill

#pragma once

#include "foundation/records.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Work given to a member as a GitHub issue with an assignee: where it can
// go, the checks before it is sent and the command lines.
namespace quill {

// The repositories where the login can be given work: for the user every
// administered and every member repository, for a member their own; in
// code point order with the project, when among them, first.
QStringList assignableRepos(const Opt<Feed>& feed, const QString& me, const QString& login,
                            const Opt<QString>& project);

// How the form opens: with its person and repositories, or with the footer
// line that stands instead of it.
struct AssignStart {
    QStringList people{};
    QString person{};
    QStringList repos{};
    Opt<QString> warning{};
    bool operator==(const AssignStart&) const = default;
};
AssignStart assignStart(const Opt<Feed>& feed, const QString& me, const Opt<QString>& login,
                        const Opt<QString>& repo, const Opt<QString>& project);

// What is wrong with the assignment, in the form's order; `repos` are the
// assignee's repositories as the feed has them now.
Opt<QString> assignProblem(const QString& who, const QString& repo, const QString& title,
                           const QString& due, const QStringList& repos, const QString& me);
// The issue text: the due date on its own line above the description.
QString issueBody(const QString& due, const QString& text);
QStringList issueArgs(const QString& repo, const QString& title, const QString& body,
                      const QString& who);
// The created issue's number, 0 when the answer does not say.
qint64 issueNumber(const QString& output);
QString assignedMessage(const QString& who, const QString& repo, qint64 number, const QString& me);

// The people an existing issue or pull request of the repository can go to.
QStringList assignCandidates(const Opt<Feed>& feed, const QString& me, const QString& repo);
QStringList assigneeArgs(const QString& repo, qint64 number, const QString& who);
QString assignFailedMessage(const QString& output);

} // namespace quill

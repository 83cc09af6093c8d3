#pragma once

#include "foundation/records.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Calling a member to a branch: as reviewer of its open pull request, or as
// one of the people allowed to push to it when it is protected.
namespace quill {

// The repositories the user administers and the member's own, once each,
// in code point order.
QStringList branchRepos(const Opt<Feed>& feed, const QString& login);
// The project when the list holds it, else the first repository.
QString projectOrFirst(const QStringList& repos, const Opt<QString>& project);

// What is wrong with the request, in the form's order; none when it may go.
Opt<QString> branchProblem(const QString& repo, const QString& branch, const QStringList& repos);

// gh api arguments that list the branch's open pull requests.
QStringList pullLookupArgs(const QString& repo, const QString& branch);
// The lookup's answer: the first pull request's number, or the note to show.
struct PullLookup {
    Opt<qint64> number{};
    QString failure{};
    bool operator==(const PullLookup&) const = default;
};
PullLookup readPullLookup(const Opt<QJsonDocument>& value, const QString& error,
                          const QString& branch);

QStringList reviewArgs(const QString& repo, qint64 number, const QString& login);
QStringList pushArgs(const QString& repo, const QString& branch, const QString& login);
// A push call that failed: GitHub's "not found" means the branch has no
// push restriction to add to.
QString pushFailure(const QString& output);

QString reviewMessage(const QString& login, const QString& repo, qint64 number, const QString& me);
QString pushMessage(const QString& login, const QString& repo, const QString& branch,
                    const QString& me);

} // namespace quill

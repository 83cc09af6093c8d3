/*
 * Holds the logic behind the branch invitation without touching any window: which repositories to
 * offer, whether the input may go, the gh arguments and the texts for each outcome. A review
 * request takes two steps, since the pull request number must first be found with pullLookupArgs
 * and readPullLookup before reviewArgs can use it. Push access needs only pushArgs, with
 * pushFailure wording a refusal.
 */
#include "branch.h"

#include "foundation/i18n.h"
#include "foundation/jsonfields.h"
#include "foundation/process.h"
#include "team/roster.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quill {

QStringList branchRepos(const Opt<Feed>& feed, const QString& login) {
    QStringList out = adminRepos(feed);
    for (const QString& repo : memberRepos(feed, login).keys())
        out.append(repo);
    out.removeDuplicates();
    sortByScalars(out);
    return out;
}

// An empty list gives an empty string rather than a crash, and branchProblem then rejects it, as
// no list entry matches.
QString projectOrFirst(const QStringList& repos, const Opt<QString>& project) {
    if (project && repos.contains(*project)) return *project;
    return repos.value(0);
}

Opt<QString> branchProblem(const QString& repo, const QString& branch, const QStringList& repos) {
    if (!repos.contains(repo)) return u"저장소를 골라 줘"_s;
    if (!validBranch(branch)) return u"브랜치 이름을 확인해 줘"_s;
    return std::nullopt;
}

// GitHub filters by head in the form owner:branch, so "acme/web" with "feat/login" asks for
// head=acme:feat/login and leaves out same-named branches of forks.
QStringList pullLookupArgs(const QString& repo, const QString& branch) {
    const QString owner = repo.split(u'/', Qt::SkipEmptyParts).value(0);
    return {u"repos/"_s + repo + u"/pulls?state=open&head="_s + owner + u':' + branch};
}

// An answer that is not an array of objects counts as a failed call and carries gh's own error
// text. An empty list, or a first entry without a whole number, gives the note to open a pull
// request first. With numbers 12 and 9 in the list, 12 is returned.
PullLookup readPullLookup(const Opt<QJsonDocument>& value, const QString& error,
                          const QString& branch) {
    // What gh said, as it said it; nothing when it said nothing.
    const QString said = error.isEmpty() ? error : verbatim(error);
    if (!value || !value->isArray()) return {std::nullopt, said};
    const QJsonArray list = value->array();
    for (const QJsonValue& v : list)
        if (!v.isObject()) return {std::nullopt, said};
    const Opt<qint64> n =
        list.isEmpty() ? std::nullopt : wholeNumber(list.first().toObject().value(u"number"_s));
    if (!n)
        return {std::nullopt,
                verbatim(branch) + u" 브랜치에 열린 PR 이 없음 · 먼저 PR 을 만들어 줘"_s};
    return {n, QString()};
}

QStringList reviewArgs(const QString& repo, qint64 number, const QString& login) {
    return {u"api"_s,
            u"-X"_s,
            u"POST"_s,
            u"repos/"_s + repo + u"/pulls/"_s + QString::number(number) + u"/requested_reviewers"_s,
            u"-f"_s,
            u"reviewers[]="_s + login};
}

// POST adds the login to the people already allowed to push; PUT on the same address would replace
// them.
QStringList pushArgs(const QString& repo, const QString& branch, const QString& login) {
    return {u"api"_s,
            u"-X"_s,
            u"POST"_s,
            u"repos/"_s + repo + u"/branches/"_s + branch + u"/protection/restrictions/users"_s,
            u"-f"_s,
            u"users[]="_s + login};
}

// Looks for the text anywhere in the output, as gh reports the status inside a longer message.
// Other output is shown as it came, and empty output stays empty.
QString pushFailure(const QString& output) {
    if (output.contains(u"404"_s) || output.contains(u"Not Found"_s))
        return u"이 브랜치에 push 제한 보호 규칙이 없거나 개인 저장소임 (조직 저장소에서만 됨)"_s;
    return output.isEmpty() ? output : verbatim(output);
}

QString reviewMessage(const QString& login, const QString& repo, qint64 number, const QString& me) {
    return verbatim(login) + u" 에게 "_s + verbatim(shortRepo(repo, me)) + u" #"_s +
           QString::number(number) + u" 리뷰를 요청함"_s;
}

QString pushMessage(const QString& login, const QString& repo, const QString& branch,
                    const QString& me) {
    return verbatim(login) + u" 이 "_s + verbatim(shortRepo(repo, me)) + u' ' + verbatim(branch) +
           u" 에 push 할 수 있게 함"_s;
}

} // namespace quill

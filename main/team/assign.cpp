/*
 * Decides who can be given work in which repository, checks an assignment and builds the gh
 * arguments and messages for it. assignStart goes from a person to repositories, and
 * assignCandidates from a repository to people, so a change to the rule in one needs the same
 * change in the other. The user is handled apart from the rest: administered repositories count,
 * and so do those of any listed member. The functions keep no state and run no command themselves.
 */
#include "assign.h"

#include "feed/threadref.h"
#include "foundation/i18n.h"
#include "foundation/jsonfields.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "team/roster.h"

#include <QDate>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

QStringList assignableRepos(const Opt<Feed>& feed, const QString& me, const QString& login,
                            const Opt<QString>& project) {
    QStringList out;
    if (login == me) {
        out = adminRepos(feed);
        if (feed && feed->member_repos)
            for (auto it = feed->member_repos->cbegin(); it != feed->member_repos->cend(); ++it)
                out += memberRepos(feed, it.key()).keys();
        // Several members may share a repository that the user also administers, so the joined
        // list can hold it more than once.
        out.removeDuplicates();
    } else {
        out = memberRepos(feed, login).keys();
    }
    sortByScalars(out);
    // Moving after the sort leaves the rest in order: a/x, b/y, c/z with project c/z becomes c/z,
    // a/x, b/y.
    if (project && out.contains(*project)) out.move(out.indexOf(*project), 0);
    return out;
}

AssignStart assignStart(const Opt<Feed>& feed, const QString& me, const Opt<QString>& login,
                        const Opt<QString>& repo, const Opt<QString>& project) {
    AssignStart s;
    s.people = people(feed, me);
    if (s.people.isEmpty()) {
        s.warning = u"구성원 목록을 아직 못 받음 · 잠시 뒤 다시"_s;
        return s;
    }
    // A given login is taken even if people() does not list it; without repositories it then ends
    // in the warning below.
    s.person = login.value_or(s.people.first());
    s.repos = assignableRepos(feed, me, s.person, project);
    // Done after assignableRepos has put the project first, so an asked-for repository takes first
    // place and the project drops to second.
    if (repo && s.repos.contains(*repo)) s.repos.move(s.repos.indexOf(*repo), 0);
    if (s.repos.isEmpty())
        s.warning = verbatim(s.person) + u" 와 함께하는 저장소가 없음 · 먼저 저장소에 초대"_s;
    return s;
}

Opt<QString> assignProblem(const QString& who, const QString& repo, const QString& title,
                           const QString& due, const QStringList& repos, const QString& me) {
    // \z matches only at the very end, whereas $ would also accept a trailing newline.
    static const QRegularExpression date(u"\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"_s);
    if (!validLogin(who)) return u"맡을 사람을 골라 줘"_s;
    if (!threadRefRepoOK(repo)) return u"저장소를 골라 줘"_s;
    // Membership is tested after the form of the name, so an empty pick asks for a repository
    // instead of claiming the person is not a member.
    if (!repos.contains(repo))
        return verbatim(who) + u" 는 "_s + verbatim(shortRepo(repo, me)) +
               u" 구성원이 아님 · 먼저 저장소에 초대"_s;
    if (title.isEmpty()) return u"할 일을 적어 줘"_s;
    if (!due.isEmpty() && !date.match(due).hasMatch()) return u"기한은 2026-12-20 처럼"_s;
    // The shape alone lets "2026-02-31" through.
    if (!due.isEmpty() && !QDate::fromString(due, Qt::ISODate).isValid())
        return u"없는 날짜 · "_s + verbatim(due);
    return std::nullopt;
}

// Due "2026-12-20" with text "x" gives the due line, a blank line and then "x". Without a text, no
// blank line is left at the end.
QString issueBody(const QString& due, const QString& text) {
    if (due.isEmpty()) return text;
    return u"기한: "_s + due + (text.isEmpty() ? QString() : u"\n\n"_s + text);
}

// No method is named because gh sends POST when -f fields are given. The brackets in "assignees[]"
// make gh send an array, as GitHub expects.
QStringList issueArgs(const QString& repo, const QString& title, const QString& body,
                      const QString& who) {
    return {u"api"_s, u"repos/"_s + repo + u"/issues"_s,
            u"-f"_s,  u"title="_s + title,
            u"-f"_s,  u"body="_s + body,
            u"-f"_s,  u"assignees[]="_s + who};
}

// Gives 0 for output that is not a JSON object or has no whole number. GitHub numbers issues from
// 1, so 0 cannot be mistaken for one.
qint64 issueNumber(const QString& output) {
    const QJsonDocument doc = QJsonDocument::fromJson(output.toUtf8());
    if (!doc.isObject()) return 0;
    return wholeNumber(doc.object().value(u"number"_s)).value_or(0);
}

QString assignedMessage(const QString& who, const QString& repo, qint64 number, const QString& me) {
    return verbatim(who) + u" 에게 맡김 · "_s + verbatim(shortRepo(repo, me)) + u" #"_s +
           QString::number(number);
}

QStringList assignCandidates(const Opt<Feed>& feed, const QString& me, const QString& repo) {
    QStringList out;
    // The lists a person's repositories come from hold only well-formed names.
    if (!threadRefRepoOK(repo) || !feed) return out;
    const auto holds = [&repo](const StrMap& repos) { return repos.contains(repo); };
    // The user can assign in every repository anyone shares with them:
    // asked once, not once per person.
    Opt<bool> mine;
    const auto meHas = [&] {
        if (!mine) {
            // The same rule as the user's branch in assignableRepos, tested for one repository
            // without building and sorting the lists.
            mine = feed->admin_repos && feed->admin_repos->contains(repo);
            if (!*mine && feed->member_repos)
                mine = std::any_of(feed->member_repos->cbegin(), feed->member_repos->cend(), holds);
        }
        return *mine;
    };
    // The result keeps the order of people().
    for (const QString& login : people(feed, me)) {
        bool has = false;
        if (login == me) {
            has = meHas();
        } else if (feed->member_repos) {
            // Someone without an entry in member_repos is left out, not treated as an error.
            const auto it = feed->member_repos->constFind(login);
            has = it != feed->member_repos->constEnd() && holds(*it);
        }
        if (has) out.append(login);
    }
    return out;
}

// GitHub adds the login to the issue's assignees and keeps those already there.
QStringList assigneeArgs(const QString& repo, qint64 number, const QString& who) {
    return {
        u"api"_s,  u"-X"_s,
        u"POST"_s, u"repos/"_s + repo + u"/issues/"_s + QString::number(number) + u"/assignees"_s,
        u"-f"_s,   u"assignees[]="_s + who};
}

QString assignFailedMessage(const QString& output) {
    // Cutting by grapheme keeps a combined character or emoji whole at the 80 limit.
    return u"맡기지 못함 · "_s + verbatim(graphemeLeft(output, 80));
}

} // namespace quill

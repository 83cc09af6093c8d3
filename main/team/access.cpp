/*
 * Works out which repositories a login shares with the user, checks an invitation, and supplies
 * the gh arguments and result sentences for the access forms. The argument builders put logins and
 * repository names into API paths as they are, so callers check them first. adminReposOrWarn is
 * the one function here that acts on the host; the others compute their result from their
 * arguments.
 */
#include "access.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "team/host.h"
#include "team/roster.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quill {

Opt<QStringList> adminReposOrWarn(TeamHost* host) {
    // An empty list cannot tell "not loaded yet" from "administers nothing", so both lead to the
    // message and a new collector run.
    const QStringList repos = adminRepos(host->snapshots().feed);
    if (!repos.isEmpty()) return repos;
    host->flash(u"내가 관리자인 저장소 목록을 아직 못 받음 · 잠시 뒤 다시"_s);
    host->collect(Collector::Team);
    return std::nullopt;
}

QString initialRepo(const QStringList& repos, const Opt<QString>& repo) {
    if (repo && repos.contains(*repo)) return *repo;
    // value(0) gives an empty string for an empty list, where first() would need an element.
    return repos.value(0);
}

Opt<QString> inviteProblem(const QString& login, const QString& repo, const QString& me,
                           const QStringList& repos) {
    if (!validLogin(login))
        return u"GitHub 아이디를 확인해 줘 (영문·숫자·하이픈·밑줄, 39자 이내)"_s;
    if (sameLogin(login, me)) return u"나 자신은 초대할 수 없음"_s;
    // The match is exact, so a repository outside the offered list is refused even if its name is
    // well formed.
    if (!repos.contains(repo)) return u"저장소를 골라 줘"_s;
    return std::nullopt;
}

// There is no leading "api" because this list goes to ghJSON, while the other argument lists here
// are run with gh directly.
QStringList accountArgs(const QString& login) {
    return {u"users/"_s + login};
}

// The method is named because gh would send POST once a -f field is present. GitHub uses the same
// PUT for inviting and for changing a permission.
QStringList collaboratorArgs(const QString& repo, const QString& login, const QString& perm) {
    return {u"api"_s, u"-X"_s,
            u"PUT"_s, u"repos/"_s + repo + u"/collaborators/"_s + login,
            u"-f"_s,  u"permission="_s + perm};
}

QString invitedMessage(const QString& login, const QString& repo, const QString& perm,
                       const QString& output, const QString& me) {
    if (!output.isEmpty())
        return verbatim(login) + u" 에게 "_s + verbatim(shortRepo(repo, me)) + u" 초대를 보냄 ("_s +
               permName(perm) + u") · 수락하면 구성원으로 보임"_s;
    return verbatim(login) + u" 의 "_s + verbatim(shortRepo(repo, me)) + u" 권한을 "_s +
           permName(perm) + u" 로 맞춤"_s;
}

// Intersects two lists: a login in a/x and b/y, with the user administering b/y and c/z, gives
// just b/y.
QList<SharedRepo> sharedRepos(const Opt<Feed>& feed, const QString& login) {
    const QStringList adminList = adminRepos(feed);
    const QSet<QString> admin(adminList.cbegin(), adminList.cend());
    const QMap<QString, QString> mine = memberRepos(feed, login);
    QStringList names;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        if (admin.contains(it.key())) names.append(it.key());
    // QMap orders its keys by UTF-16 unit, which differs from code point order outside the basic
    // plane, hence the separate sort.
    sortByScalars(names);
    QList<SharedRepo> out;
    out.reserve(names.size());
    for (const QString& repo : names)
        out.append({repo, mine.value(repo)});
    return out;
}

QStringList repoNames(const QList<SharedRepo>& shared) {
    QStringList out;
    for (const SharedRepo& s : shared)
        out.append(s.repo);
    return out;
}

QString permLines(const QList<SharedRepo>& shared, const QString& me) {
    QStringList lines;
    for (const SharedRepo& s : shared)
        lines.append(verbatim(shortRepo(s.repo, me)) + u" · 지금 "_s + permName(s.perm));
    return lines.join(u'\n');
}

// Both sides are compared through permName, so a word spelled differently from a choice still
// finds it when the two share a name.
int permIndex(const Opt<QString>& word) {
    const QString name = permName(word);
    const QList<PermChoice>& choices = permChoices();
    for (int i = 0; i < choices.size(); ++i)
        if (permName(choices[i].perm) == name) return i;
    return defaultPermIndex;
}

QString permChangedMessage(const QString& login, const QString& repo, const QString& perm,
                           const QString& me) {
    return verbatim(login) + u" · "_s + verbatim(shortRepo(repo, me)) + u" 권한을 "_s +
           permName(perm) + u" 로 바꿈"_s;
}

QStringList removeArgs(const QString& repo, const QString& login) {
    return {u"api"_s, u"-X"_s, u"DELETE"_s, u"repos/"_s + repo + u"/collaborators/"_s + login};
}

QString removedMessage(const QString& login, const QString& repo, const QString& me) {
    return verbatim(login) + u" 을 "_s + verbatim(shortRepo(repo, me)) + u" 에서 내보냄"_s;
}

// The id at the end keeps two invitations to the same repository with the same permission apart.
// An unknown expiry is shown as not expired.
QString inviteLine(const Invite& invite, const QString& me) {
    // Pieces are translated one by one: the pop-up shows the line as it
    // stands, and the choice is read back by its position.
    return shortRepo(invite.repo, me) + u" · "_s + T(permName(invite.perm)) +
           (invite.expired.value_or(false) ? T(u" · 만료"_s) : QString()) + u" (#"_s +
           QString::number(invite.id) + u')';
}

// An invitation is addressed by its number, not by the login.
QStringList cancelArgs(const Invite& invite) {
    return {u"api"_s, u"-X"_s, u"DELETE"_s,
            u"repos/"_s + invite.repo + u"/invitations/"_s + QString::number(invite.id)};
}

QString cancelledMessage(const QString& login, const QString& repo, const QString& me) {
    return verbatim(login) + u" 의 "_s + verbatim(shortRepo(repo, me)) + u" 초대를 취소함"_s;
}

} // namespace quill

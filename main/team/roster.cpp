/*
 * Reads the feed's optional lists and returns filtered copies, so callers never change the feed
 * itself. A missing feed or list gives an empty result, which callers cannot tell from a list with
 * nothing usable in it. Repositories are tested with threadRefRepoOK and the logins of people with
 * validLogin.
 */
#include "roster.h"

#include "feed/threadref.h"
#include "foundation/app.h"
#include "foundation/process.h"

#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

QStringList adminRepos(const Opt<Feed>& feed) {
    QStringList out;
    if (!feed || !feed->admin_repos) return out;
    for (const QString& repo : *feed->admin_repos)
        if (threadRefRepoOK(repo)) out.append(repo);
    return out;
}

QMap<QString, QString> memberRepos(const Opt<Feed>& feed, const QString& login) {
    QMap<QString, QString> out;
    if (!feed || !feed->member_repos) return out;
    const auto it = feed->member_repos->constFind(login);
    if (it == feed->member_repos->constEnd()) return out;
    for (auto r = it->cbegin(); r != it->cend(); ++r)
        if (threadRefRepoOK(r.key())) out.insert(r.key(), r.value());
    return out;
}

QList<Invite> invitesOf(const Opt<Feed>& feed, const QString& login) {
    QList<Invite> out;
    if (!feed || !feed->invites) return out;
    for (const Invite& inv : *feed->invites)
        if (inv.login == login && threadRefRepoOK(inv.repo)) out.append(inv);
    return out;
}

QStringList people(const Opt<Feed>& feed, const QString& me) {
    QStringList members = feed && feed->members ? *feed->members : QStringList();
    sortByScalars(members);
    QStringList out;
    // The user's login goes through the same test as the members', so while it is still empty the
    // list starts with the members.
    for (const QString& login : QStringList{me} + members)
        if (validLogin(login)) out.append(login);
    return out;
}

bool sameLogin(const QString& a, const QString& b) {
    return a.toLower() == b.toLower();
}

void sortByScalars(QStringList& list) {
    // Comparing QStrings directly would go by UTF-16 units, where U+1F600 starts with the
    // surrogate D83D and sorts before U+FF21; as UCS-4 it sorts after.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
}

} // namespace quill

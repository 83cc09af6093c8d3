/*
 * Counts feed items, sessions, commits and agents into one record per project. projectStats makes
 * one pass per source, and each pass goes through StatTally::bump, which creates the record on
 * first use and keeps its newest date. The order of the passes matters: sessions overwrite a
 * folder found earlier, local commits only fill a missing one, and agents come last because they
 * look up which projects already exist.
 */
#include "stats.h"

#include "foundation/numbers.h"
#include "foundation/process.h"
#include "foundation/tally.h"
#include "foundation/text.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

class StatTally final {
public:
    // The one way a record changes: counted, and its latest date kept.
    template <class F> void bump(const QString& key, const Opt<QDateTime>& date, F&& update) {
        // Records that name no project are dropped here, which lets callers pass an empty key for
        // a missing repository.
        if (key.isEmpty()) return;
        ProjectStat& s = map_[key];
        update(s);
        // The date only moves forward. A missing or invalid date still counts the record but
        // leaves latest alone.
        if (date && date->isValid() && (!s.latest || *date > *s.latest)) s.latest = date;
    }
    // A date seen for a project already counted.
    void seen(const QString& key, const Opt<QDateTime>& date) {
        bump(key, date, [](ProjectStat&) {});
    }
    bool contains(const QString& key) const { return map_.contains(key); }
    // Moves the map out, so this has to be the last call on the tally.
    ProjectStats take() { return std::move(map_); }

private:
    ProjectStats map_;
};

} // namespace

ProjectStats projectStats(const Snapshots& snap, const QDateTime& now) {
    static const QList<Item> none;
    // Missing snapshots are read as empty lists. The references bind to lists that live at least
    // as long as this call, so nothing is copied.
    const QList<Item>& sent = snap.feed && snap.feed->sent ? *snap.feed->sent : none;
    const QList<Item>& team = snap.feed ? snap.feed->team : none;
    const QList<Session> noSessions;
    const QList<Commit> noCommits;
    const QList<AgentInfo> noAgents;
    const QList<Session>& sessions = snap.ops ? snap.ops->sessions : noSessions;
    const QList<Commit>& commits = snap.ops ? snap.ops->commits : noCommits;
    const QList<AgentInfo>& agents = snap.agents ? snap.agents->agents : noAgents;

    StatTally t;
    const QDateTime dayAgo = now.addSecs(-86400);

    // The unread list is the long one: it is counted once a feed.
    if (snap.feed) {
        const std::shared_ptr<const UnreadTally> tally = unreadTally(*snap.feed);
        for (auto it = tally->repos.cbegin(); it != tally->repos.cend(); ++it) {
            const RepoUnread& r = it.value();
            // Bumping a zero count would create a project with nothing to show.
            if (r.notif == 0) continue;
            t.bump(it.key(), r.latest, [&](ProjectStat& s) {
                s.notif = satAdd(s.notif, r.notif);
                if (!s.dir) s.dir = r.dir;
            });
        }
    }

    for (const Item& i : sent) {
        // Open and reply count for every kind of item, the progress counters only for PRs and
        // issues. An open PR with a reply adds 1 to openSent, replies, prTotal and prReply; once
        // closed it adds to replies, prTotal and prDone.
        const bool open = hasFlag(i, u"open"_s), reply = hasFlag(i, u"reply"_s);
        t.bump(i.repo, parseDate(i.time), [&](ProjectStat& s) {
            if (open) s.openSent = satAdd(s.openSent, 1);
            if (reply) s.replies = satAdd(s.replies, 1);
            if (i.kind == u"PR"_s || i.kind == u"이슈"_s) {
                s.prTotal = satAdd(s.prTotal, 1);
                if (!open)
                    s.prDone = satAdd(s.prDone, 1);
                else if (reply || hasFlag(i, u"attention"_s))
                    s.prReply = satAdd(s.prReply, 1);
            }
        });
    }

    for (const Item& i : team) {
        const Opt<QDateTime> d = parseDate(i.time);
        // An item exactly 24 hours old is already outside the window, and one without a readable
        // date is skipped.
        if (!d || *d <= dayAgo) continue;
        t.bump(i.repo, d, [](ProjectStat& s) { s.team = satAdd(s.team, 1); });
    }

    // A session's folder always wins, so the last session of a project names it.
    for (const Session& x : sessions) {
        const QString key = x.repo ? *x.repo : lastComponent(x.cwd);
        const Opt<QDateTime> d =
            x.updated ? Opt<QDateTime>(dateFromEpoch(*x.updated)) : std::nullopt;
        t.bump(key, d, [&](ProjectStat& s) {
            s.sessions = satAdd(s.sessions, 1);
            if (x.status == u"busy"_s) s.busy = satAdd(s.busy, 1);
            s.dirty = satAdd(s.dirty, x.dirty.value_or(0));
            s.dir = x.cwd;
        });
    }

    // Both commit passes date every commit; read each stamp once.
    QList<Opt<QDateTime>> commitDates;
    // Filled in the order of the commits, so index i below means the same commit in both lists.
    commitDates.reserve(commits.size());
    for (const Commit& c : commits)
        commitDates.append(parseDate(c.time));

    for (qsizetype i = 0; i < commits.size(); ++i) {
        const Commit& c = commits[i];
        if (c.state != u"local"_s) continue;
        t.bump(c.repo.value_or(QString()), commitDates[i], [&](ProjectStat& s) {
            s.local = satAdd(s.local, 1);
            if (!s.dir) s.dir = c.dir;
        });
    }

    const QDateTime weekAgo = now.addSecs(-604800);
    // Independent of the pass above: an unpushed commit from this week adds to both local and
    // commits7.
    for (qsizetype i = 0; i < commits.size(); ++i) {
        const Opt<QDateTime>& d = commitDates[i];
        if (!d || *d <= weekAgo) continue;
        t.bump(commits[i].repo.value_or(QString()), d,
               [](ProjectStat& s) { s.commits7 = satAdd(s.commits7, 1); });
    }

    // An agent adds to a project that exists, or names a repository; it never
    // makes a local-folder project of its own.
    for (const AgentInfo& a : agents) {
        // A week that is not finite becomes 0 and is skipped, so it cannot spoil the sum in tok7.
        const double week = finiteOr0(a.week.value_or(0));
        if (!(week > 0)) continue;
        const QString key = a.repo.value_or(QString());
        // Has to come before bump, which would create the project.
        if (!t.contains(key) && !key.contains(u'/')) continue;
        const Opt<QDateTime> d = a.last ? Opt<QDateTime>(dateFromEpoch(*a.last)) : std::nullopt;
        t.bump(key, d, [week](ProjectStat& s) { s.tok7 += week; });
    }

    return t.take();
}

} // namespace quill

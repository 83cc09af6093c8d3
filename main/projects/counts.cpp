/*
 * Turns the held snapshots into the tab bar's counts and dots, the tray title and the summary
 * line. Both public functions wrap the project in a Scope and pass a record's repository through
 * it before counting. Unread numbers are summed from the per-repository tally that unreadTally
 * returns, while the others come from walking the record lists. A snapshot that is absent is
 * skipped, so what it would have supplied stays at zero.
 */
#include "counts.h"

#include "foundation/harness.h"
#include "foundation/numbers.h"
#include "foundation/tally.h"
#include "foundation/text.h"
#include "projects/stats.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// The window's project scope over records; a record without a repository
// is outside every project.
struct Scope {
    // A reference, not a copy: a Scope must not outlive the optional it was built from, which
    // holds for the function-local ones here.
    const Opt<QString>& project;
    bool operator()(const QString& repo) const { return !project || repo == *project; }
    bool operator()(const Opt<QString>& repo) const {
        // A record without a repository compares as an empty string, so a named project rejects
        // it; with no project it passes like the rest.
        return !project || repo.value_or(QString()) == *project;
    }
};

const QList<Item>& noItems() {
    // One shared empty list lets callers bind a const reference in a conditional without copying
    // the real list or leaving the reference dangling.
    static const QList<Item> none;
    return none;
}

} // namespace

TabCounts tabCounts(const Snapshots& snap, const Opt<QString>& project) {
    const Scope in{project};
    TabCounts out;
    if (snap.feed) {
        // Held in a local so that the tally stays alive while the iterators below point into it.
        const std::shared_ptr<const UnreadTally> tally = unreadTally(*snap.feed);
        // Set before the scope is applied: with 5 unread in one repository and 3 in another, a
        // window scoped to the first gets counts[0] = 5 while unreadAll is 8.
        out.unreadAll = tally->notif;
        for (auto it = tally->repos.cbegin(); it != tally->repos.cend(); ++it) {
            if (!in(it.key())) continue;
            out.counts[0] += it->notif;
            if (it->fresh) out.alerts[0] = true;
        }
        for (const Item& i : snap.feed->sent.value_or(QList<Item>()))
            if (in(i.repo) && hasFlag(i, u"reply"_s)) out.counts[1] += 1;
        // Derived from the scoped count, so a reply in another project does not light this
        // window's dot.
        out.alerts[1] = out.counts[1] > 0;
        for (const Item& i : snap.feed->team)
            if (in(i.repo) && i.new_.value_or(false)) out.counts[2] += 1;
    }
    if (snap.ops) {
        for (const Session& s : snap.ops->sessions) {
            if (!in(s.repo)) continue;
            out.counts[3] += 1;
            if (s.status == u"busy"_s) out.alerts[3] = true;
        }
        for (const Commit& c : snap.ops->commits)
            if (in(c.repo) && c.state == u"local"_s) out.counts[4] += 1;
    }
    out.trayTitle = out.unreadAll > 0 ? u" "_s + QString::number(out.unreadAll) : QString();
    return out;
}

// Each case builds its own line and returns. Feed numbers go through n, while numbers from ops and
// agents are printed directly because they do not wait for the feed.
QString summaryText(Tab tab, const Snapshots& snap, const Opt<QString>& project,
                    const QDateTime& now, bool feedComing) {
    const Scope in{project};
    const Feed* feed = snap.feed ? &*snap.feed : nullptr;
    // A count of the feed.
    const auto n = [feedComing](qint64 count) {
        // The dash wins over the number whatever the count is, so an already held feed shows
        // dashes too while feedComing is set.
        return feedComing ? u"–"_s : QString::number(count);
    };
    switch (tab) {
    case Tab::Inbox: {
        qint64 mine = 0, all = 0;
        if (feed) {
            const std::shared_ptr<const UnreadTally> tally = unreadTally(*feed);
            for (auto it = tally->repos.cbegin(); it != tally->repos.cend(); ++it) {
                if (!in(it.key())) continue;
                all += it->all;
                mine += it->notif;
            }
        }
        return u"나에게 "_s + n(mine) + u" · 안 읽은 것 "_s + n(all);
    }
    case Tab::Sent: {
        qint64 open = 0, reply = 0, waiting = 0;
        const QList<Item>& sent = feed && feed->sent ? *feed->sent : noItems();
        for (const Item& i : sent) {
            if (!in(i.repo)) continue;
            // The flags are tested independently: an item with both "open" and "reply" adds to
            // both numbers, so the three need not sum to the list's length.
            if (hasFlag(i, u"open"_s)) open += 1;
            if (hasFlag(i, u"reply"_s)) reply += 1;
            if (hasFlag(i, u"waiting"_s)) waiting += 1;
        }
        return u"열림 "_s + n(open) + u" · 답 옴 "_s + n(reply) + u" · 기다리는 중 "_s + n(waiting);
    }
    case Tab::Team: {
        // 604800 is 7 × 86400, a rolling window of elapsed seconds and not the calendar days of
        // the charts. At 15:00 UTC it reaches back to 15:00 UTC seven days earlier.
        const QDateTime since = now.addSecs(-604800);
        qint64 recent = 0;
        QSet<QString> people;
        for (const Item& i : feed ? feed->team : noItems()) {
            if (!in(i.repo)) continue;
            const Opt<QDateTime> d = parseDate(i.time);
            // An item exactly on the boundary is out, and so is one whose time does not parse.
            if (!d || *d <= since) continue;
            recent += 1;
            // The set counts a person once, and an item without a name still counts as activity:
            // two items by one person and one nameless item give 1 person and 3 items.
            if (i.who) people.insert(*i.who);
        }
        qint64 running = 0;
        if (snap.agents)
            for (const AgentInfo& a : snap.agents->agents)
                if (in(a.repo) && a.status != u"ended"_s) running += 1;
        return u"최근 7일 "_s + n(people.size()) + u"명 활동 "_s + n(recent) +
               u"건 · 실행 중 에이전트 "_s + QString::number(running);
    }
    case Tab::Agents: {
        if (snap.agents) {
            qint64 all = 0, running = 0;
            double today = 0;
            for (const AgentInfo& a : snap.agents->agents) {
                if (!in(a.repo)) continue;
                all += 1;
                if (a.status != u"ended"_s) running += 1;
                // A single NaN would turn the whole sum into NaN, hence finiteOr0 on each value
                // before adding.
                today += finiteOr0(a.today.value_or(0));
            }
            return u"에이전트 "_s + QString::number(all) + u" · 실행 중 "_s +
                   QString::number(running) + u" · 오늘 "_s + fmtTok(today) + u" 토큰"_s;
        }
        qint64 all = 0, busy = 0, dirty = 0;
        if (snap.ops)
            for (const Session& s : snap.ops->sessions) {
                if (!in(s.repo)) continue;
                all += 1;
                if (s.status == u"busy"_s) busy += 1;
                // A session counts once whether it has dirty files, commits ahead or both: 3 and 0
                // adds one, and so does 3 and 2.
                if (satAdd(s.dirty.value_or(0), s.ahead.value_or(0)) > 0) dirty += 1;
            }
        return u"세션 "_s + QString::number(all) + u" · 작업 중 "_s + QString::number(busy) +
               u" · 정리 필요 "_s + QString::number(dirty);
    }
    case Tab::Commits: {
        qint64 all = 0, local = 0;
        if (snap.ops)
            for (const Commit& c : snap.ops->commits) {
                if (!in(c.repo)) continue;
                all += 1;
                if (c.state == u"local"_s) local += 1;
            }
        // The whole list as the scanner wrote it, without a date test: the
        // chart above counts the last seven calendar days only.
        return u"목록에 커밋 "_s + QString::number(all) + u"건 · 안 올림 "_s +
               QString::number(local);
    }
    case Tab::Projects:
        // Leaves the switch for the shared return below, which also gives a result for a tab value
        // without a case. That line counts projects regardless of the scope.
        break;
    }
    // Projects are found in the feed too.
    return u"프로젝트 "_s + n(projectStats(snap, now).size()) + u"개 · 누르면 그 프로젝트만 보기"_s;
}

} // namespace quill

/*
 * Pins down how projectStats turns one Snapshots value and a clock reading into a map of
 * per-project records. A test fills in the parts it needs, mostly through withFeed and withOps,
 * and looks records up by project key. Since value() gives a blank record for a key that is not
 * there, tests about absence also ask contains() or size(). Ages are counted back from now() with
 * ago and agoEpoch, and the exact comparisons need now() to name the same instant at each call.
 * The last test mixes all sources and checks relations between the counters instead of exact
 * numbers.
 */
#include "builders.h"
#include "fake_host.h"
#include "foundation/text.h"
#include "projects/stats.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::ago;
using test::agoEpoch;
using test::item;
using test::now;

// Leaves ops and agents unset. The sent list is present even when the caller passes none: it is
// then an empty list, which differs from an absent one.
Snapshots withFeed(QList<Item> unread, QList<Item> sent = {}, QList<Item> team = {}) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->unread = std::move(unread);
    s.feed->sent = std::move(sent);
    s.feed->team = std::move(team);
    return s;
}

// The counterpart of withFeed for local work: the feed and the agents stay unset, so whatever is
// counted comes from these sessions and commits.
Snapshots withOps(QList<Session> sessions, QList<Commit> commits = {}) {
    Snapshots s;
    s.ops = Ops{};
    s.ops->sessions = std::move(sessions);
    s.ops->commits = std::move(commits);
    return s;
}

// Empty has two forms here: no part loaded at all, and each part loaded but holding nothing. In
// the second the sent list is reset by hand, so projectStats must cope with a feed that has no
// sent list.
TEST(ProjectStats, NothingLoadedIsEmpty) {
    EXPECT_TRUE(projectStats(Snapshots{}, now()).isEmpty());
    Snapshots s = withFeed({});
    s.feed->sent.reset();
    s.ops = Ops{};
    s.agents = AgentsFile{};
    EXPECT_TRUE(projectStats(s, now()).isEmpty());
}

TEST(ProjectStats, NotificationsSkipQuietOnes) {
    // The fifth value marks an item quiet. Of the three o/a items one is quiet, one is marked
    // false and one leaves the mark out, and the last two count, which gives 2.
    const auto st = projectStats(
        withFeed({item({u"o/a"_s, u"PR"_s, {}, {}, true}), item({u"o/a"_s, u"PR"_s, {}, {}, false}),
                  item({u"o/a"_s}), item({u"o/q"_s, u"PR"_s, {}, {}, true}), item({u""_s})}),
        now());
    EXPECT_EQ(st.value(u"o/a"_s).notif, 2);
    // A project whose items are all quiet gets no record, rather than a record with a zero.
    EXPECT_FALSE(st.contains(u"o/q"_s));
    // An item without a repository belongs to no project.
    EXPECT_FALSE(st.contains(QString()));
    EXPECT_EQ(st.size(), 1);
}

// The open and reply flags feed openSent and replies for any kind of item. The three pr counters
// take PR and 이슈 alone: an item without the open flag is done, an open one with reply or attention
// goes to prReply, and an open one that is merely waiting adds to prTotal and nothing else.
TEST(ProjectStats, SentItems) {
    struct Case {
        const char* name;
        QString kind;
        QStringList flags;
        qint64 openSent, replies, prTotal, prDone, prReply;
    } cases[] = {
        {"closed PR", u"PR"_s, {}, 0, 0, 1, 1, 0},
        {"open PR with a reply", u"PR"_s, {u"open"_s, u"reply"_s}, 1, 1, 1, 0, 1},
        {"open issue to check", u"이슈"_s, {u"open"_s, u"attention"_s}, 1, 0, 1, 0, 1},
        {"open PR waiting", u"PR"_s, {u"open"_s, u"waiting"_s}, 1, 0, 1, 0, 0},
        {"closed issue with a reply", u"이슈"_s, {u"reply"_s}, 0, 1, 1, 1, 0},
        {"another kind", u"댓글"_s, {u"open"_s, u"reply"_s}, 1, 1, 0, 0, 0},
        {"kind compared exactly", u"pr"_s, {}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto st = projectStats(withFeed({}, {item({u"o/a"_s, c.kind, c.flags})}), now());
        const ProjectStat s = st.value(u"o/a"_s);
        // The "pr" case leaves each checked counter at zero and still has a record, so a sent item
        // makes its project known whatever its kind.
        EXPECT_TRUE(st.contains(u"o/a"_s)) << c.name;
        EXPECT_EQ(s.openSent, c.openSent) << c.name;
        EXPECT_EQ(s.replies, c.replies) << c.name;
        EXPECT_EQ(s.prTotal, c.prTotal) << c.name;
        EXPECT_EQ(s.prDone, c.prDone) << c.name;
        EXPECT_EQ(s.prReply, c.prReply) << c.name;
    }
}

// The window is open at its far end: an age of 86399 seconds counts and 86400 does not. An item
// whose time is absent or cannot be read is treated as too old.
TEST(ProjectStats, TeamActivityOfTheLastDayOnly) {
    struct Case {
        const char* name;
        Opt<QString> time;
        bool counted;
    } cases[] = {
        {"a second inside", ago(86399), true},
        {"exactly a day old", ago(86400), false},
        {"older", ago(200000), false},
        {"fractional seconds", now().addMSecs(-1000).toUTC().toString(Qt::ISODateWithMs), true},
        {"unparsable", u"yesterday"_s, false},
        {"absent", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto st =
            projectStats(withFeed({}, {}, {item({u"o/t"_s, u"푸시"_s, {}, c.time})}), now());
        // Without this check a record made before the age test would go unnoticed, since its team
        // count would be zero as well.
        EXPECT_EQ(st.contains(u"o/t"_s), c.counted) << c.name;
        EXPECT_EQ(st.value(u"o/t"_s).team, c.counted ? 1 : 0) << c.name;
    }
}

// A session without a repository goes under the last part of its folder, so the paths with and
// without a closing slash both land on "tool". A repository that is an empty string does not fall
// back to the folder, and "/" has no last part, so those two sessions are dropped.
TEST(ProjectStats, SessionsByRepositoryOrFolder) {
    const auto st =
        projectStats(withOps({
                         test::session({std::nullopt, u"/Users/a/work/tool"_s, u"busy"_s, {}, 3}),
                         test::session({std::nullopt, u"/Users/a/work/tool/"_s, u"idle"_s}),
                         test::session({u""_s, u"/Users/a/work/empty"_s, u"busy"_s}),
                         test::session({u"o/r"_s, u"/src/one"_s, u"Busy"_s, {}, {}, 4}),
                         test::session({u"o/r"_s, u"/src/two"_s, u"busy"_s, {}, 2}),
                         test::session({std::nullopt, u"/"_s}),
                     }),
                     now());
    EXPECT_EQ(st.keys().size(), 2) << st.keys().join(u',').toStdString();
    const ProjectStat tool = st.value(u"tool"_s);
    EXPECT_EQ(tool.sessions, 2);
    // The state is compared exactly: "Busy" in the o/r group is not busy, which leaves one for
    // each project.
    EXPECT_EQ(tool.busy, 1);
    EXPECT_EQ(tool.dirty, 3);
    const ProjectStat repo = st.value(u"o/r"_s);
    EXPECT_EQ(repo.sessions, 2);
    EXPECT_EQ(repo.busy, 1);
    // `ahead` is no change in the working tree.
    EXPECT_EQ(repo.dirty, 2);
    // Both o/r sessions name a folder and the later one in the list wins.
    EXPECT_EQ(repo.dir, u"/src/two"_s);
}

// A folder can come from three sources with different rules, so each key below isolates one
// meeting of them. Changing the order in which projectStats goes through the sources would change
// which folder stays.
TEST(ProjectStats, FolderPrecedence) {
    Snapshots s =
        withFeed({item({u"o/n"_s, u"PR"_s, {}, {}, {}, {}, {}, u"/from/notif"_s}),
                  item({u"o/n"_s, u"PR"_s, {}, {}, {}, {}, {}, u"/later/notif"_s}),
                  item({u"o/s"_s, u"PR"_s, {}, {}, {}, {}, {}, u"/from/notif"_s}), item({u"o/c"_s}),
                  item({u"o/x"_s, u"PR"_s, {}, {}, {}, {}, {}, u"/n"_s})});
    s.ops = Ops{};
    s.ops->sessions = {test::session({u"o/s"_s, u"/from/session"_s})};
    // The commits are all 60 seconds old and thus recent. What separates them is the state, and
    // whether a notification has already set a folder.
    s.ops->commits = {test::commit(u"o/c"_s, u"local"_s, ago(60), u"/from/commit"_s),
                      test::commit(u"o/x"_s, u"local"_s, ago(60), u"/x/commit"_s),
                      test::commit(u"o/p"_s, u"pushed"_s, ago(60), u"/pushed"_s)};
    const auto st = projectStats(s, now());
    struct Case {
        QString key;
        Opt<QString> dir;
    } cases[] = {
        {u"o/n"_s, u"/from/notif"_s},   // the first notification's folder stays
        {u"o/s"_s, u"/from/session"_s}, // a session's folder replaces it
        {u"o/c"_s, u"/from/commit"_s},  // a local commit fills a missing one
        {u"o/x"_s, u"/n"_s},            // but does not replace one
        {u"o/p"_s, std::nullopt},       // recent commits never set it
    };
    for (const Case& c : cases)
        EXPECT_EQ(st.value(c.key).dir, c.dir) << c.key.toStdString();
}

// The two counters are independent. A local commit counts at any age, even with an unreadable
// time; commits7 takes any state but needs an age below 604800 seconds. A local commit made a
// minute ago therefore adds to both.
TEST(ProjectStats, LocalAndRecentCommits) {
    struct Case {
        const char* name;
        Opt<QString> repo;
        QString state;
        QString time;
        qint64 local, commits7;
    } cases[] = {
        {"pushed three days ago", u"o/r"_s, u"pushed"_s, ago(3 * 86400), 0, 1},
        {"local ten days ago", u"o/r"_s, u"local"_s, ago(10 * 86400), 1, 0},
        {"local today", u"o/r"_s, u"local"_s, ago(60), 1, 1},
        {"exactly a week old", u"o/r"_s, u"pushed"_s, ago(604800), 0, 0},
        {"unparsable time", u"o/r"_s, u"local"_s, u"now"_s, 1, 0},
        {"no repository", std::nullopt, u"local"_s, ago(60), 0, 0},
    };
    for (const Case& c : cases) {
        const auto st = projectStats(withOps({}, {test::commit(c.repo, c.state, c.time)}), now());
        EXPECT_EQ(st.value(u"o/r"_s).local, c.local) << c.name;
        EXPECT_EQ(st.value(u"o/r"_s).commits7, c.commits7) << c.name;
        // A commit that adds to neither counter, such as a pushed one exactly a week old, must not
        // leave a record behind.
        EXPECT_EQ(st.size(), c.local + c.commits7 > 0 ? 1 : 0) << c.name;
    }
}

// Tokens decide whether an agent counts: zero, absent and NaN are all skipped. A bare folder name
// is accepted when a session has already made that project, so "tool" counts and "other" does not,
// while o/new gets a record of its own.
TEST(ProjectStats, AgentsOnlyWithTokensThisWeek) {
    Snapshots s = withOps({test::session({std::nullopt, u"/w/tool"_s})});
    s.agents = AgentsFile{};
    s.agents->agents = {
        test::agent(u"o/new"_s, u"busy"_s, 1000.0),
        test::agent(u"o/zero"_s, u"busy"_s, 0.0),
        test::agent(u"o/none"_s, u"busy"_s),
        test::agent(u"tool"_s, u"busy"_s, 50.0),
        test::agent(u"tool"_s, u"ended"_s, 25.0),
        test::agent(u"other"_s, u"busy"_s, 70.0),
        test::agent(std::nullopt, u"busy"_s, 70.0),
        test::agent(u"o/nan"_s, u"busy"_s, std::nan("")),
    };
    const auto st = projectStats(s, now());
    EXPECT_EQ(st.value(u"o/new"_s).tok7, 1000.0);
    // Both "tool" agents add up, 50 + 25, so an ended agent still counts for the week.
    EXPECT_EQ(st.value(u"tool"_s).tok7, 75.0);
    for (const QString& k : {u"o/zero"_s, u"o/none"_s, u"other"_s, u"o/nan"_s})
        EXPECT_FALSE(st.contains(k)) << k.toStdString();
    EXPECT_EQ(st.size(), 2);
}

// Each source gives o/r a different age: 5000, 4000 and 9000 seconds in the feed, 3000 for the
// session, 7000 for the commit and 100 for the agent. Text stamps and epoch seconds have to be
// compared as the same kind of date.
TEST(ProjectStats, LatestIsTheNewestCountedDate) {
    Snapshots s = withFeed({item({u"o/r"_s, u"PR"_s, {}, ago(5000)}), item({u"o/r"_s})},
                           {item({u"o/r"_s, u"PR"_s, {}, ago(4000)})},
                           {item({u"o/r"_s, u"푸시"_s, {}, ago(9000)})});
    s.ops = Ops{};
    s.ops->sessions = {test::session({u"o/r"_s, u"/s"_s, u"idle"_s, agoEpoch(3000)})};
    s.ops->commits = {test::commit(u"o/r"_s, u"local"_s, ago(7000))};
    s.agents = AgentsFile{};
    s.agents->agents = {test::agent(u"o/r"_s, u"busy"_s, 5.0, {}, agoEpoch(100)),
                        test::agent(u"o/undated"_s, u"busy"_s, 5.0)};
    const auto st = projectStats(s, now());
    EXPECT_EQ(st.value(u"o/r"_s).latest, now().addSecs(-100));
    // Counted, without a date.
    EXPECT_TRUE(st.contains(u"o/undated"_s));
    EXPECT_EQ(st.value(u"o/undated"_s).latest, std::nullopt);

    // With the agent gone the session at 3000 seconds is the newest, ahead of the sent item at
    // 4000.
    s.agents.reset();
    EXPECT_EQ(projectStats(s, now()).value(u"o/r"_s).latest, now().addSecs(-3000));
}

// The unread list's latest date, whatever forms its stamps take, is the one
// reading every stamp gives; a quiet item's stamp never counts.
TEST(ProjectStats, UnreadLatestOverStampForms) {
    // t0 and d0 are the same instant as text and as a date, so expected values can be written as
    // distances from d0.
    const QString t0 = u"2026-12-16T05:36:00Z"_s;
    const QDateTime d0 = QDateTime(QDate(2026, 12, 16), QTime(5, 36), Qt::UTC);
    struct Case {
        const char* name;
        // Comparing these stamps as text would go wrong. "06:00:00+01:00" is 05:00 UTC and lies
        // before 05:36 though it sorts after it; "06:00:00-01:00" is 07:00 UTC, 84 minutes later.
        // ".500Z" sorts before "Z" though it is later, and a 13th month sorts last without being a
        // date.
        QList<Opt<QString>> stamps;
        Opt<QDateTime> latest;
        Opt<QString> quietStamp = {};
    } cases[] = {
        {"plain ones", {t0, u"2026-12-16T05:35:59Z"_s, u"2025-12-31T23:59:59Z"_s}, d0},
        {"fractions later", {t0, u"2026-12-16T05:36:00.500Z"_s}, d0.addMSecs(500)},
        {"an offset earlier", {t0, u"2026-12-16T06:00:00+01:00"_s}, d0},
        {"an offset later", {t0, u"2026-12-16T06:00:00-01:00"_s}, d0.addSecs(24 * 60 + 3600)},
        {"a 13th month", {t0, u"2026-13-01T00:00:00Z"_s, u"2026-12-16T05:00:00Z"_s}, d0},
        {"only bad dates", {u"2026-13-01T00:00:00Z"_s, u"2026-02-30T00:00:00Z"_s}, {}},
        {"none", {Opt<QString>(), u""_s}, {}},
        {"a quiet later one", {t0}, d0, u"2027-01-01T00:00:00Z"_s},
    };
    for (const Case& c : cases) {
        QList<Item> unread;
        for (const Opt<QString>& t : c.stamps)
            unread.append(item({u"o/r"_s, u"PR"_s, {}, t}));
        if (c.quietStamp) unread.append(item({u"o/r"_s, u"PR"_s, {}, c.quietStamp, true}));
        const ProjectStat p = projectStats(withFeed(unread), now()).value(u"o/r"_s);
        // Items with a bad or absent stamp still count as notifications; they just have no say in
        // the latest date.
        EXPECT_EQ(p.notif, c.stamps.size()) << c.name;
        EXPECT_EQ(p.latest, c.latest) << c.name;
    }
}

// Every record counted from a mixed set keeps the record's promises.
TEST(ProjectStats, Invariants) {
    const QStringList repos{u"o/a"_s, u"o/b"_s, u"me/c"_s};
    const QStringList flagSets[] = {{},
                                    {u"open"_s},
                                    {u"reply"_s},
                                    {u"open"_s, u"reply"_s},
                                    {u"open"_s, u"attention"_s},
                                    {u"attention"_s}};
    Snapshots s = withFeed({}, {}, {});
    s.ops = Ops{};
    s.agents = AgentsFile{};
    // The test's own record of the newest sent or session stamp per project, kept apart from
    // projectStats so that it can serve as a lower bound.
    QMap<QString, QDateTime> newest;
    auto seen = [&newest](const QString& key, const QDateTime& d) {
        if (!newest.contains(key) || d > newest[key]) newest[key] = d;
    };
    // Each repository gets 20 rounds. The ages climb from 500 to 467721 seconds, so the records
    // fall on both sides of the one-day limit.
    for (int i = 0; i < 60; ++i) {
        const QString repo = repos[i % 3];
        const qint64 age = 500 + qint64(i) * 7919 % 900000;
        const QString kind = i % 4 == 0 ? u"댓글"_s : (i % 2 ? u"PR"_s : u"이슈"_s);
        s.feed->sent->append(item({repo, kind, flagSets[i % 6], ago(age)}));
        s.feed->unread.append(item({repo, kind, {}, ago(age + 11), i % 5 == 0}));
        s.feed->team.append(item({repo, u"푸시"_s, {}, ago(age / 3)}));
        // The repository is picked by i % 3 too, so the sessions of o/a are all idle and those of
        // the other two all busy. That covers both ends of busy <= sessions.
        s.ops->sessions.append(test::session(
            {repo, u"/s"_s, i % 3 ? u"busy"_s : u"idle"_s, agoEpoch(age + 5), i % 4}));
        s.ops->commits.append(test::commit(repo, i % 2 ? u"local"_s : u"pushed"_s, ago(age * 2)));
        seen(repo, now().addSecs(-age));
        seen(repo, now().addSecs(-age - 5));
    }
    const auto st = projectStats(s, now());
    ASSERT_EQ(st.size(), 3);
    for (auto it = st.begin(); it != st.end(); ++it) {
        const ProjectStat& p = it.value();
        // An item is done or wants a reply, not both, and an open one may be neither, so the sum
        // can stay below the total.
        EXPECT_LE(p.prDone + p.prReply, p.prTotal) << it.key().toStdString();
        EXPECT_LE(p.busy, p.sessions) << it.key().toStdString();
        // Asserted rather than expected, because the next check dereferences it.
        ASSERT_TRUE(p.latest) << it.key().toStdString();
        // At least as new, not equal: team items use age / 3 and are not noted in newest. In round
        // 0 the sent item is 500 seconds old and the team item 166.
        EXPECT_GE(*p.latest, newest[it.key()]) << it.key().toStdString();
    }
}

} // namespace
} // namespace quill

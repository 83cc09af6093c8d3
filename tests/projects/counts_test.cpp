/*
 * Checks the numbers and lines of text shown for each tab. tabCounts turns a Snapshots value and
 * an optional project into counts, alert marks and a tray title, while summaryText builds the line
 * for one tab. The larger tests start from mixed(), whose records are chosen so that the expected
 * numbers differ between scopes; the others fill a small snapshot by hand. Summaries come out in
 * Korean and T() turns them into English. The language is shared by the whole program, so a test
 * that switches it has to switch it back.
 */
#include "builders.h"
#include "fake_host.h"
#include "foundation/i18n.h"
#include "projects/counts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::ago;
using test::item;
using test::now;

// Two projects with a bit of everything; o/b holds the quiet and the old.
Snapshots mixed() {
    Snapshots s;
    s.feed = Feed{};
    // The fifth value marks an item as quiet, the sixth is the one that can raise the inbox alert.
    // Three of the four are not quiet, so the inbox counts 3 while 4 are unread. In o/b the item
    // with the sixth value true is also quiet, so that scope counts 1 and has no alert.
    s.feed->unread = {
        item({u"o/a"_s, u"PR"_s, {}, ago(60), {}, true}),
        item({u"o/a"_s, u"PR"_s, {}, ago(60), false}),
        item({u"o/b"_s, u"PR"_s, {}, ago(60), true, true}),
        item({u"o/b"_s, u"PR"_s, {}, ago(60), {}, false}),
    };
    // The tab's count follows the replies, not the open threads. Both are 2 over all projects, and
    // o/b tells them apart: its item has a reply but is not open, and the tab still counts 1.
    s.feed->sent = QList<Item>{
        item({u"o/a"_s, u"PR"_s, {u"open"_s, u"reply"_s}}),
        item({u"o/a"_s, u"이슈"_s, {u"open"_s, u"waiting"_s}}),
        item({u"o/b"_s, u"PR"_s, {u"reply"_s}}),
    };
    // 604800 seconds are exactly seven days, so bob's item is outside the week that the summary
    // covers. tabCounts does not look at the age: it counts the items whose sixth value is true, 2
    // in all and 1 in o/b, even though that one is quiet.
    s.feed->team = {
        item({u"o/a"_s, u"푸시"_s, {}, ago(3600), {}, true, u"ann"_s}),
        item({u"o/a"_s, u"푸시"_s, {}, ago(7200), {}, {}, u"ann"_s}),
        item({u"o/b"_s, u"푸시"_s, {}, ago(604800), true, true, u"bob"_s}),
    };
    s.ops = Ops{};
    // The first session is busy with `dirty` 1, the second idle with `ahead` 2. The third has a
    // folder but no repository, so it counts over all projects and drops out as soon as a
    // repository is the scope.
    s.ops->sessions = {
        test::session({u"o/a"_s, u"/a"_s, u"busy"_s, {}, 1}),
        test::session({u"o/b"_s, u"/b"_s, u"idle"_s, {}, {}, 2}),
        test::session({std::nullopt, u"/w/tool"_s, u"idle"_s}),
    };
    // Two commits are local, one of them without a repository. The tab counts only what is not
    // pushed: 2 in all, 0 for o/b.
    s.ops->commits = {
        test::commit(u"o/a"_s, u"local"_s, ago(60)),
        test::commit(u"o/b"_s, u"pushed"_s, ago(60)),
        test::commit(std::nullopt, u"local"_s, ago(60)),
    };
    return s;
}

// Counts and alerts run in tab order: inbox, sent, team, agents, commits, projects. A scope
// narrows them but leaves unreadAll and the tray title alone, so with o/b the inbox says 1 while
// the tray still says 3.
TEST(TabCounts, CountsAlertsAndTheTray) {
    struct Case {
        const char* name;
        Snapshots snap;
        Opt<QString> project;
        QList<qint64> counts;
        QList<bool> alerts;
        qint64 unreadAll;
        QString tray;
    } cases[] = {
        {"nothing loaded",
         Snapshots{},
         std::nullopt,
         {0, 0, 0, 0, 0, 0},
         {false, false, false, false, false, false},
         0,
         u""_s},
        {"every project",
         mixed(),
         std::nullopt,
         {3, 2, 2, 3, 2, 0},
         {true, true, false, true, false, false},
         3,
         u" 3"_s},
        {"scoped to o/b",
         mixed(),
         u"o/b"_s,
         {1, 1, 1, 1, 0, 0},
         {false, true, false, false, false, false},
         3,
         u" 3"_s},
        {"scoped to a project without records",
         mixed(),
         u"x/y"_s,
         {0, 0, 0, 0, 0, 0},
         {false, false, false, false, false, false},
         3,
         u" 3"_s},
    };
    for (const Case& c : cases) {
        const TabCounts t = tabCounts(c.snap, c.project);
        EXPECT_EQ(t.counts, c.counts) << c.name;
        EXPECT_EQ(t.alerts, c.alerts) << c.name;
        EXPECT_EQ(t.unreadAll, c.unreadAll) << c.name;
        EXPECT_EQ(t.trayTitle, c.tray) << c.name;
    }
}

TEST(TabCounts, OnlyQuietItemsLeaveTheTrayEmpty) {
    Snapshots s;
    s.feed = Feed{};
    // The item is quiet and also has the value that would raise an alert. Quiet wins: it is not
    // counted, there is no alert, and the tray shows no number at all instead of a 0.
    s.feed->unread = {item({u"o/a"_s, u"PR"_s, {}, {}, true, true})};
    const TabCounts t = tabCounts(s, std::nullopt);
    EXPECT_EQ(t.counts[0], 0);
    EXPECT_FALSE(t.alerts[0]);
    EXPECT_EQ(t.trayTitle, QString());
}

TEST(SummaryText, EveryTab) {
    // Busy and idle agents both count as running, an ended one does not: 2 of these 3. The ended
    // one's tokens still belong to the day, so 1200000 + 300000 shows as 1.5M.
    Snapshots agents = mixed();
    agents.agents = AgentsFile{};
    agents.agents->agents = {
        test::agent(u"o/a"_s, u"busy"_s, {}, 1200000.0),
        test::agent(u"o/a"_s, u"ended"_s, {}, 300000.0),
        test::agent(u"o/b"_s, u"idle"_s),
    };
    // An agents file that is there but empty is not the same as none. It keeps the agents wording
    // with zeros, while a missing file makes the tab describe the sessions instead.
    Snapshots noAgents = mixed();
    noAgents.agents = AgentsFile{};

    // mixed() names only o/a and o/b as repositories, so the third project in the last case has to
    // come from the records that name none.
    struct Case {
        const char* name;
        Tab tab;
        Snapshots snap;
        Opt<QString> project;
        QString want;
    } cases[] = {
        {"no feed", Tab::Inbox, Snapshots{}, std::nullopt, u"나에게 0 · 안 읽은 것 0"_s},
        {"quiet items count as unread only", Tab::Inbox, mixed(), std::nullopt,
         u"나에게 3 · 안 읽은 것 4"_s},
        {"scoped", Tab::Inbox, mixed(), u"o/b"_s, u"나에게 1 · 안 읽은 것 2"_s},
        {"sent", Tab::Sent, mixed(), std::nullopt, u"열림 2 · 답 옴 2 · 기다리는 중 1"_s},
        {"no sent list", Tab::Sent, Snapshots{}, std::nullopt,
         u"열림 0 · 답 옴 0 · 기다리는 중 0"_s},
        {"team: a week old is out, one person twice", Tab::Team, mixed(), std::nullopt,
         u"최근 7일 1명 활동 2건 · 실행 중 에이전트 0"_s},
        {"team with running agents", Tab::Team, agents, std::nullopt,
         u"최근 7일 1명 활동 2건 · 실행 중 에이전트 2"_s},
        {"agents", Tab::Agents, agents, std::nullopt, u"에이전트 3 · 실행 중 2 · 오늘 1.5M 토큰"_s},
        {"agents scoped", Tab::Agents, agents, u"o/b"_s, u"에이전트 1 · 실행 중 1 · 오늘 0 토큰"_s},
        {"an agents file without agents", Tab::Agents, noAgents, std::nullopt,
         u"에이전트 0 · 실행 중 0 · 오늘 0 토큰"_s},
        // `dirty` absent with `ahead` 2 needs clean-up too.
        {"sessions without an agents file", Tab::Agents, mixed(), std::nullopt,
         u"세션 3 · 작업 중 1 · 정리 필요 2"_s},
        {"commits", Tab::Commits, mixed(), std::nullopt, u"목록에 커밋 3건 · 안 올림 2"_s},
        {"commits scoped", Tab::Commits, mixed(), u"o/a"_s, u"목록에 커밋 1건 · 안 올림 1"_s},
        {"projects ignore the scope", Tab::Projects, mixed(), u"o/a"_s,
         u"프로젝트 3개 · 누르면 그 프로젝트만 보기"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summaryText(c.tab, c.snap, c.project, now()), c.want) << c.name;
    // The list, not a week: the chart above counts the last seven days.
    I18n::reset(true, std::nullopt);
    EXPECT_EQ(T(summaryText(Tab::Commits, mixed(), std::nullopt, now())),
              u"3 commits listed · Not pushed 2"_s);
    // A failed EXPECT does not leave the test, so this line is reached either way and later tests
    // in the same program start in Korean again.
    I18n::reset(false, std::nullopt);
}

// While the feed is still read, what it counts is not known yet: a dash in
// its place, in both languages; the other files' counts show as they are.
TEST(SummaryText, AFeedStillReadCountsNothingOfIt) {
    // Only the feed is taken away. The ops data stays, so commits keep their numbers, and the team
    // line is split: dashes for people and activity, a real 1 for the running agent.
    Snapshots s = mixed();
    s.feed.reset();
    s.agents = AgentsFile{};
    s.agents->agents = {test::agent(u"o/a"_s, u"busy"_s)};
    struct Case {
        Tab tab;
        QString ko;
        QString en;
    } cases[] = {
        {Tab::Inbox, u"나에게 – · 안 읽은 것 –"_s, u"To me – · Unread –"_s},
        {Tab::Sent, u"열림 – · 답 옴 – · 기다리는 중 –"_s, u"Open – · Replied – · Waiting –"_s},
        {Tab::Team, u"최근 7일 –명 활동 –건 · 실행 중 에이전트 1"_s,
         u"– people · – in 7 days · 1 running"_s},
        {Tab::Projects, u"프로젝트 –개 · 누르면 그 프로젝트만 보기"_s,
         u"– projects · Click one to filter by it"_s},
        {Tab::Agents, u"에이전트 1 · 실행 중 1 · 오늘 0 토큰"_s, u"Agents 1 · Live 1 · Today 0"_s},
        {Tab::Commits, u"목록에 커밋 3건 · 안 올림 2"_s, u"3 commits listed · Not pushed 2"_s},
    };
    for (const Case& c : cases) {
        // The last argument says that the feed is still being read. Without it a missing feed
        // counts as 0, as the "no feed" case above expects.
        const QString text = summaryText(c.tab, s, std::nullopt, now(), true);
        EXPECT_EQ(text, c.ko) << tabIndex(c.tab);
        I18n::reset(true, std::nullopt);
        // T() gets the finished Korean line, so the translation has to accept a dash where a
        // number usually stands. The dash takes the plural, as in "– people".
        EXPECT_EQ(T(text), c.en) << tabIndex(c.tab);
        I18n::reset(false, std::nullopt);
    }
    // Once it is there, an empty feed counts 0.
    s.feed = Feed{};
    EXPECT_EQ(summaryText(Tab::Inbox, s, std::nullopt, now(), false), u"나에게 0 · 안 읽은 것 0"_s);
}

// An item must be younger than 604800 seconds to count: at 604799 it is in, at 604800 it is out.
// One without an author adds to the activity but not to the people, hence 2 and 1. One whose time
// can't be read adds to neither.
TEST(SummaryText, TeamWeekBorderAndAuthors) {
    struct Case {
        const char* name;
        QList<Item> team;
        QString want;
    } cases[] = {
        {"exactly seven days old",
         {item({u"o/a"_s, u"푸시"_s, {}, ago(604800), {}, {}, u"ann"_s})},
         u"최근 7일 0명 활동 0건 · 실행 중 에이전트 0"_s},
        {"a second later",
         {item({u"o/a"_s, u"푸시"_s, {}, ago(604799), {}, {}, u"ann"_s})},
         u"최근 7일 1명 활동 1건 · 실행 중 에이전트 0"_s},
        {"without an author",
         {item({u"o/a"_s, u"푸시"_s, {}, ago(60)}),
          item({u"o/a"_s, u"푸시"_s, {}, ago(60), {}, {}, u"bob"_s})},
         u"최근 7일 1명 활동 2건 · 실행 중 에이전트 0"_s},
        {"unparsable time",
         {item({u"o/a"_s, u"푸시"_s, {}, u"soon"_s, {}, {}, u"ann"_s})},
         u"최근 7일 0명 활동 0건 · 실행 중 에이전트 0"_s},
    };
    for (const Case& c : cases) {
        Snapshots s;
        s.feed = Feed{};
        s.feed->team = c.team;
        EXPECT_EQ(summaryText(Tab::Team, s, std::nullopt, now()), c.want) << c.name;
    }
}

// From 1000 on a thousands separator would show. These items carry just a repository and none is
// quiet, so both inbox numbers and the tray are 1234.
TEST(SummaryText, NumbersAreNotGrouped) {
    Snapshots s;
    s.feed = Feed{};
    for (int i = 0; i < 1234; ++i)
        s.feed->unread.append(item({u"o/a"_s}));
    EXPECT_EQ(summaryText(Tab::Inbox, s, std::nullopt, now()), u"나에게 1234 · 안 읽은 것 1234"_s);
    EXPECT_EQ(tabCounts(s, std::nullopt).trayTitle, u" 1234"_s);
}

} // namespace
} // namespace quill

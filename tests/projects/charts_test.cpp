/*
 * Checks which chart cards each tab gets and the numbers, legends, colours and notes on them. The
 * helpers at the top build snapshots that hold just one kind of record; a test passes them through
 * chartData() with a fixed clock in UTC, picks the card type it wants with only<T>() and compares
 * plain data. Just one test goes on to build widgets, through chartPanels(). Most expected texts
 * are Korean, so the tests rely on Korean being the active language, and the one that switches it
 * switches it back.
 */
#include "builders.h"
#include "fake_host.h"
#include "feed/folds.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/text.h"
#include "kit/charts.h"
#include "support.h"
#include "widget/charts.h"
#include "widget/chartviews.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::item;

// Snapshot times relative to test::now(), 12:00 UTC, counted in UTC days.
ChartInput input(const Opt<QString>& project = std::nullopt) {
    // Without a project the charts cover all projects; with one, the tabs that follow the project
    // window narrow to it. The user is "me", which also decides how repositories under "me/" are
    // labelled.
    ChartInput in;
    in.project = project;
    in.me = u"me"_s;
    in.now = test::now();
    in.tz = QTimeZone::utc();
    return in;
}

QString at(const char* iso) {
    return QString::fromLatin1(iso);
}

// The default time is one minute before now, 11:59 UTC, so an item lands in today's column unless
// a test dates it otherwise. Passing nullopt makes an item without a time, which differs from
// passing an empty text.
Item sentItem(const QString& kind, const QStringList& flags = {},
              const Opt<QString>& time = test::ago(60), const QString& repo = u"me/app"_s) {
    return item({repo, kind, flags, time});
}

Item teamItem(const QString& who, const Opt<QString>& time = test::ago(60),
              const QString& repo = u"me/app"_s) {
    // Filled by position: repo, kind, flags, time, quiet, isNew, who. The two empty braces before
    // the author keep quiet and isNew unset.
    return item({repo, u"push"_s, {}, time, {}, {}, who});
}

// The weekly total and the seven daily values are set independently and need not agree. The tests
// use this to show which of the two a card reads.
AgentInfo agentOf(const QString& id, const QString& harness, const QString& name,
                  const Opt<double>& week, const Opt<QList<double>>& d7 = std::nullopt,
                  const Opt<QString>& repo = u"me/app"_s) {
    AgentInfo a;
    a.id = id;
    a.harness = harness;
    a.name = name;
    a.status = u"ended"_s;
    a.week = week;
    a.d7 = d7;
    a.repo = repo;
    return a;
}

// Ops and agents stay unset, so a card that needs them sees a missing file and not an empty one.
Snapshots withSent(const QList<Item>& sent) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->sent = sent;
    return s;
}

Snapshots withTeam(const QList<Item>& team) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->team = team;
    return s;
}

Snapshots withAgents(const QList<AgentInfo>& agents) {
    Snapshots s;
    s.agents = AgentsFile{};
    s.agents->agents = agents;
    return s;
}

Snapshots withCommits(const QList<Commit>& commits) {
    Snapshots s;
    s.ops = Ops{};
    s.ops->commits = commits;
    return s;
}

// Copies the cards of one type in the order they were drawn up. Tests that call first() on the
// result count on at least one such card; where a card may be missing, they check the size
// beforehand.
template <class T> QList<T> only(const QList<ChartData>& charts) {
    QList<T> out;
    for (const ChartData& c : charts)
        if (const T* t = std::get_if<T>(&c)) out.append(*t);
    return out;
}

// The sums of each legend column over the week.
QList<double> columnSums(const BarData& b) {
    // A chart without a legend still has one column of values, hence the minimum of one. No row
    // may be longer than the legend, since each value is added at its own column index.
    QList<double> out(b.legend.isEmpty() ? 1 : b.legend.size(), 0.0);
    for (const QList<double>& row : b.values)
        for (qsizetype k = 0; k < row.size(); ++k)
            out[k] += row[k];
    return out;
}

QStringList names(const QList<LegendEntry>& legend) {
    QStringList out;
    for (const LegendEntry& e : legend)
        out << e.name;
    return out;
}

QStringList titlesOf(const QList<ChartData>& charts) {
    QStringList out;
    for (const ChartData& c : charts)
        out << chartTitle(c);
    return out;
}

TEST(Charts, WhichCardsEachTabGets) {
    // Every source has one record, so an empty list of titles for this snapshot comes from the tab
    // or the switch and not from missing data. The cases with Snapshots{} then show which cards
    // appear with nothing to count: the bars of the sent, team and commits tabs do, while
    // progress, agents and projects do not.
    Snapshots full = withSent({sentItem(u"PR"_s)});
    full.feed->team = {teamItem(u"ann"_s)};
    full.ops = Ops{};
    full.ops->commits = {test::commit(u"me/app"_s, u"local"_s, test::ago(60))};
    full.agents = AgentsFile{};
    full.agents->agents = {agentOf(u"a1"_s, u"claude"_s, u"x"_s, 10.0)};

    struct Case {
        const char* name;
        Tab tab;
        bool show;
        Snapshots snap;
        QStringList titles;
    } cases[] = {
        {"never on the inbox", Tab::Inbox, true, full, {}},
        {"charts off", Tab::Sent, false, full, {}},
        {"charts off, team", Tab::Team, false, full, {}},
        {"sent", Tab::Sent, true, full, {u"내 PR·이슈 진행"_s, u"내가 보낸 것 · 7일"_s}},
        {"team", Tab::Team, true, full, {u"업무 완료율 · 30일"_s, u"팀원별 활동 · 7일"_s}},
        {"agents",
         Tab::Agents,
         true,
         full,
         {u"에이전트 토큰 · 7일"_s, u"토큰 많이 쓴 에이전트 · 7일"_s}},
        {"commits", Tab::Commits, true, full, {u"AI 커밋 · 7일"_s}},
        {"projects", Tab::Projects, true, full, {u"프로젝트별 활동 · 7일"_s}},
        {"sent without feed", Tab::Sent, true, Snapshots{}, {u"내가 보낸 것 · 7일"_s}},
        {"team without feed",
         Tab::Team,
         true,
         Snapshots{},
         {u"업무 완료율 · 30일"_s, u"팀원별 활동 · 7일"_s}},
        {"agents without their file", Tab::Agents, true, Snapshots{}, {}},
        {"commits without ops", Tab::Commits, true, Snapshots{}, {u"AI 커밋 · 7일"_s}},
        {"projects without anything", Tab::Projects, true, Snapshots{}, {}},
    };
    for (const Case& c : cases) {
        // The titles are compared as a list, so the order of the cards is checked along with their
        // presence.
        ChartInput in = input();
        in.showCharts = c.show;
        EXPECT_EQ(titlesOf(chartData(c.tab, c.snap, in)), c.titles) << c.name;
    }
}

// Only pull requests and issues count here, and each falls into exactly one of four states. A
// reply or attention flag beats waiting, waiting beats plain open, and an item with none of these
// flags is done. The note is the done share with its fraction dropped: 2 of 3 is 66.67, shown as
// 66.
TEST(Charts, SentProgress) {
    const QStringList open{u"open"_s};
    struct Case {
        const char* name;
        QList<Item> sent;
        // done, replied, waiting, open; none: no card.
        Opt<QList<qint64>> counts;
        QString note;
    } cases[] = {
        {"reviews and comments only", {sentItem(u"리뷰"_s), sentItem(u"댓글"_s)}, {}, {}},
        {"a lower-case pr is no pull request", {sentItem(u"pr"_s)}, {}, {}},
        {"a pull request without flags is done",
         {sentItem(u"PR"_s)},
         QList<qint64>{1, 0, 0, 0},
         u"100% 마무리"_s},
        {"reply wins over waiting",
         {sentItem(u"PR"_s, {u"open"_s, u"reply"_s, u"waiting"_s})},
         QList<qint64>{0, 1, 0, 0},
         u"0% 마무리"_s},
        {"attention is a reply",
         {sentItem(u"이슈"_s, {u"open"_s, u"attention"_s})},
         QList<qint64>{0, 1, 0, 0},
         u"0% 마무리"_s},
        {"waiting",
         {sentItem(u"이슈"_s, {u"open"_s, u"waiting"_s})},
         QList<qint64>{0, 0, 1, 0},
         u"0% 마무리"_s},
        {"plain open", {sentItem(u"PR"_s, open)}, QList<qint64>{0, 0, 0, 1}, u"0% 마무리"_s},
        {"two of three done is 66, truncated",
         {sentItem(u"PR"_s), sentItem(u"이슈"_s), sentItem(u"PR"_s, open), sentItem(u"댓글"_s)},
         QList<qint64>{2, 0, 0, 1},
         u"66% 마무리"_s},
        {"undated items count too",
         {sentItem(u"PR"_s, {}, std::nullopt)},
         QList<qint64>{1, 0, 0, 0},
         u"100% 마무리"_s},
    };
    for (const Case& c : cases) {
        const QList<ProgressData> p =
            only<ProgressData>(chartData(Tab::Sent, withSent(c.sent), input()));
        // Unset counts mean that the card must be absent, which is not the same as a card with
        // four zeros. The loop skips the rest of such a case because there is no p[0] to read.
        ASSERT_EQ(p.size(), c.counts ? 1 : 0) << c.name;
        if (!c.counts) continue;
        EXPECT_EQ(p[0].note, c.note) << c.name;
        // All four segments are expected even at zero, in this order and with these colours, so a
        // missing state does not shift the others.
        const QList<ProgressSeg> want{{u"마무리"_s, (*c.counts)[0], Tint(SysColor::Purple)},
                                      {u"답 옴"_s, (*c.counts)[1], Tint(SysColor::Blue)},
                                      {u"기다리는 중"_s, (*c.counts)[2], Tint(SysColor::Orange)},
                                      {u"열림"_s, (*c.counts)[3], Tint(SysColor::Green, 0.6)}};
        EXPECT_EQ(p[0].segs, want) << c.name;
    }
}

// The window is seven calendar days, today included: 9 May is day 0, 12 May is day 3 and 15 May is
// day 6. An item from 23:59 on 8 May is only about six and a half days old at noon on the 15th and
// still falls outside, while one from later today, after now, is counted.
TEST(Charts, SentPerDayAndKind) {
    struct Case {
        const char* name;
        Item sent;
        // Column of the legend, and day; none: counted nowhere.
        Opt<int> column;
        int day = 6;
    } cases[] = {
        {"PR", sentItem(u"PR"_s), 0},
        {"review", sentItem(u"리뷰"_s), 1},
        {"comment", sentItem(u"댓글"_s), 2},
        {"issue", sentItem(u"이슈"_s), 3},
        {"other kind", sentItem(u"push"_s), 4},
        {"lower-case pr is other", sentItem(u"pr"_s), 4},
        {"later today", sentItem(u"PR"_s, {}, at("2024-05-15T23:59:00Z")), 0, 6},
        {"six days back at midnight", sentItem(u"PR"_s, {}, at("2024-05-09T00:00:00Z")), 0, 0},
        {"fractional seconds", sentItem(u"PR"_s, {}, at("2024-05-12T08:00:00.250Z")), 0, 3},
        {"seven calendar days back, late in the day",
         sentItem(u"PR"_s, {}, at("2024-05-08T23:59:00Z")), std::nullopt},
        {"tomorrow", sentItem(u"PR"_s, {}, at("2024-05-16T00:00:00Z")), std::nullopt},
        {"empty time", sentItem(u"PR"_s, {}, u""_s), std::nullopt},
        {"no time", sentItem(u"PR"_s, {}, std::nullopt), std::nullopt},
        {"unparsable time", sentItem(u"PR"_s, {}, u"yesterday"_s), std::nullopt},
    };
    for (const Case& c : cases) {
        const QList<BarData> bars =
            only<BarData>(chartData(Tab::Sent, withSent({c.sent}), input()));
        // The bar card is there even when its only item is counted nowhere; it then shows zeros.
        ASSERT_EQ(bars.size(), 1) << c.name;
        const BarData& b = bars[0];
        EXPECT_EQ(names(b.legend),
                  (QStringList{u"PR"_s, u"리뷰"_s, u"댓글"_s, u"이슈"_s, u"기타"_s}));
        ASSERT_EQ(b.values.size(), 7) << c.name;
        // The whole grid of 7 days by 5 kinds is compared, so an item counted twice or in a second
        // cell fails as well as one that is missing.
        QList<QList<double>> want(7, QList<double>(5, 0.0));
        if (c.column) want[c.day][*c.column] = 1;
        EXPECT_EQ(b.values, want) << c.name;
        EXPECT_EQ(b.note, c.column ? u"1건"_s : u"0건"_s) << c.name;
        EXPECT_EQ(b.format, ChartFormat::Count);
    }
}

TEST(Charts, DayLabelsFollowTheLanguage) {
    for (bool english : {false, true}) {
        ChartInput in = input();
        in.english = english;
        // An empty snapshot is enough, since the day labels come from the clock, the time zone and
        // the language and not from the items.
        const BarData b = only<BarData>(chartData(Tab::Sent, Snapshots{}, in)).first();
        ASSERT_EQ(b.labels.size(), 7);
        // 2024-05-15 is a Wednesday: the first column is Thursday.
        EXPECT_EQ(b.labels.first(), english ? u"Thu"_s : u"목"_s);
        EXPECT_EQ(b.labels.last(), english ? u"Today"_s : u"오늘"_s);
    }
}

TEST(Charts, TeamActivityPerMember) {
    QList<Item> team;
    // Six members with 6..1 items, a bot with many, an item without author.
    const QStringList logins{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
    // The n-th pass gives n items to logins[6 - n]: "f" gets 1 and "a" gets 6. The list is thus
    // built from the least active member up, and the descending order in the legend has to come
    // from sorting.
    for (int n = 1; n <= 6; ++n)
        for (int i = 0; i < n; ++i)
            team.append(teamItem(logins[6 - n]));
    // Nine items would put the bot ahead of "a" with its six, so a bot that is counted shows up at
    // once in the legend.
    for (int i = 0; i < 9; ++i)
        team.append(teamItem(u"dependabot[bot]"_s));
    // The empty time falls on no day, so "a" stays at 6.
    team.append(teamItem(u"a"_s, u""_s));
    // The author is cleared but the time stays valid, which leaves the missing author as the only
    // reason to drop the item.
    Item anon = teamItem(u"x"_s);
    anon.who.reset();
    team.append(anon);

    const QList<BarData> bars = only<BarData>(chartData(Tab::Team, withTeam(team), input()));
    ASSERT_EQ(bars.size(), 1);
    const BarData& b = bars[0];
    EXPECT_EQ(b.title, u"팀원별 활동 · 7일"_s);
    const QList<LegendEntry> legend{{u"a"_s, Tint(SysColor::Blue)},
                                    {u"b"_s, Tint(SysColor::Green)},
                                    {u"c"_s, Tint(SysColor::Orange)},
                                    {u"d"_s, Tint(SysColor::Pink)},
                                    {u"그 외"_s, Tint(SysColor::Gray)}};
    EXPECT_EQ(b.legend, legend);
    // The four most active members get columns of their own; "e" with 2 and "f" with 1 share the
    // last one. The total is 6 + 5 + 4 + 3 + 3 = 21, with no part from the bot, the undated item
    // or the one without an author.
    EXPECT_EQ(columnSums(b), (QList<double>{6, 5, 4, 3, 2 + 1}));
    EXPECT_EQ(b.note, u"21건"_s);

    // Bots only: nobody gets a column, and the bots are not "everyone else".
    const BarData bots =
        only<BarData>(chartData(Tab::Team, withTeam({teamItem(u"renovate[bot]"_s)}), input()))
            .first();
    EXPECT_EQ(b.labels.size(), 7);
    EXPECT_EQ(names(bots.legend), QStringList{u"그 외"_s});
    EXPECT_EQ(bots.note, u"0건"_s);
    // Only the exact suffix marks a bot.
    const BarData upper =
        only<BarData>(chartData(Tab::Team, withTeam({teamItem(u"tool[Bot]"_s)}), input())).first();
    EXPECT_EQ(names(upper.legend), (QStringList{u"tool[Bot]"_s, u"그 외"_s}));
}

TEST(Charts, TeamWorkCardComesFirstAlways) {
    // Nothing at all is loaded, yet both cards come back: the work summary without lines or a
    // note, then the activity bars with only the column for everyone else.
    const QList<ChartData> none = chartData(Tab::Team, Snapshots{}, input());
    ASSERT_EQ(none.size(), 2);
    const WorkSummary* w = std::get_if<WorkSummary>(&none[0]);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->lines.isEmpty());
    EXPECT_EQ(w->note, QString());
    EXPECT_EQ(names(std::get<BarData>(none[1]).legend), QStringList{u"그 외"_s});
}

TEST(Charts, AgentTokensPerHarness) {
    test::TempHome home;
    // The values run from the oldest day to today, so the last one, 7, is today's and the sum is
    // 28. Two agents with this list make 14 today and 56 over the week.
    const QList<double> d7{1, 2, 3, 4, 5, 6, 7};
    struct Case {
        const char* name;
        QList<AgentInfo> agents;
        // Harnesses expected in the legend, in order. An agent whose daily list does not have
        // seven values still puts its harness here but adds no tokens.
        QStringList harnesses;
        QList<double> sums;
        QString note;
    } cases[] = {
        {"copilot only: no legend, one zero column",
         {agentOf(u"a"_s, u"copilot"_s, u"x"_s, 5.0, d7)},
         {},
         {0},
         u"오늘 0 · 7일 0"_s},
        {"fixed harness order, others left out",
         {agentOf(u"a"_s, u"gemini"_s, u"x"_s, 1.0, d7),
          agentOf(u"b"_s, u"aider"_s, u"y"_s, 1.0, d7),
          agentOf(u"c"_s, u"claude"_s, u"z"_s, 1.0, d7)},
         {u"claude"_s, u"gemini"_s},
         {28, 28},
         u"오늘 14 · 7일 56"_s},
        {"a d7 of another length adds nothing",
         {agentOf(u"a"_s, u"codex"_s, u"x"_s, 1.0, QList<double>{1, 2, 3}),
          agentOf(u"b"_s, u"codex"_s, u"y"_s, 1.0)},
         {u"codex"_s},
         {0},
         u"오늘 0 · 7일 0"_s},
        {"token format",
         {agentOf(u"a"_s, u"claude"_s, u"x"_s, 1.0, QList<double>{0, 0, 0, 0, 0, 1e6, 2.5e6})},
         {u"claude"_s},
         {3.5e6},
         u"오늘 2.5M · 7일 3.5M"_s},
    };
    for (const Case& c : cases) {
        const QList<BarData> bars =
            only<BarData>(chartData(Tab::Agents, withAgents(c.agents), input()));
        ASSERT_EQ(bars.size(), 1) << c.name;
        // The expected names and colours are looked up from the harness tables, so a restyled
        // harness does not break this test; only the choice and the order are fixed here.
        QList<LegendEntry> legend;
        for (const QString& id : c.harnesses)
            legend.append({harnessName(id), Tint(harnessStyle(id).color)});
        EXPECT_EQ(bars[0].legend, legend) << c.name;
        EXPECT_EQ(columnSums(bars[0]), c.sums) << c.name;
        EXPECT_EQ(bars[0].note, c.note) << c.name;
        EXPECT_EQ(bars[0].format, ChartFormat::Tokens) << c.name;
        // Each day needs a value for every column, also when there is no legend and the single
        // column is zero.
        for (const QList<double>& row : bars[0].values)
            EXPECT_EQ(row.size(), c.sums.size()) << c.name;
    }
}

// This card goes by the weekly total alone: an agent with a total of 0 is left out although its
// daily values add up to 7. At most five rows are kept. In the tie case 30 comes first, the three
// agents with 10 follow in file order, then 5, and the agent with 1 is dropped.
TEST(Charts, AgentsByWeeklyTokens) {
    struct Case {
        const char* name;
        QList<AgentInfo> agents;
        QStringList rows;
    } cases[] = {
        {"none used tokens: no card",
         {agentOf(u"a"_s, u"claude"_s, u"zero"_s, 0.0, QList<double>{1, 1, 1, 1, 1, 1, 1}),
          agentOf(u"b"_s, u"claude"_s, u"absent"_s, std::nullopt)},
         {}},
        {"ties keep file order, fewest left out",
         {agentOf(u"1"_s, u"claude"_s, u"one"_s, 10.0), agentOf(u"2"_s, u"codex"_s, u"two"_s, 30.0),
          agentOf(u"3"_s, u"gemini"_s, u"three"_s, 10.0),
          agentOf(u"4"_s, u"claude"_s, u"four"_s, 5.0),
          agentOf(u"5"_s, u"claude"_s, u"five"_s, 10.0),
          agentOf(u"6"_s, u"claude"_s, u"six"_s, 1.0)},
         {u"two"_s, u"one"_s, u"three"_s, u"five"_s, u"four"_s}},
        {"not a finite count", {agentOf(u"a"_s, u"claude"_s, u"inf"_s, qInf())}, {}},
    };
    for (const Case& c : cases) {
        const QList<HBarData> h =
            only<HBarData>(chartData(Tab::Agents, withAgents(c.agents), input()));
        // No rows to expect means no card, not an empty one.
        ASSERT_EQ(h.size(), c.rows.isEmpty() ? 0 : 1) << c.name;
        if (h.isEmpty()) continue;
        QStringList got;
        for (const HBarRow& r : h[0].rows)
            got << r.label;
        EXPECT_EQ(got, c.rows) << c.name;
        EXPECT_TRUE(h[0].legend.isEmpty());
        EXPECT_EQ(h[0].note, QString());
        EXPECT_EQ(h[0].format, ChartFormat::Tokens);
    }
    // Copilot gets no column in the tokens per harness, but an agent of it with a weekly total is
    // ranked here like the others.
    const HBarData copilot =
        only<HBarData>(chartData(Tab::Agents,
                                 withAgents({agentOf(u"a"_s, u"copilot"_s, u"pilot"_s, 7.0)}),
                                 input()))
            .first();
    EXPECT_EQ(copilot.rows, (QList<HBarRow>{{u"pilot"_s, Tint(SysColor::Indigo), {7.0}}}));
}

// Only the exact text "local" means not pushed. A missing state, another case or a trailing space
// all count as pushed, and a commit without a repository is counted when no project is chosen.
TEST(Charts, CommitsPushedOrNot) {
    struct Case {
        const char* name;
        Opt<QString> state;
        Opt<QString> repo;
        int column;
    } cases[] = {
        {"local", u"local"_s, u"me/app"_s, 1},
        {"absent state", std::nullopt, u"me/app"_s, 0},
        {"pushed", u"pushed"_s, u"me/app"_s, 0},
        {"other case", u"Local"_s, u"me/app"_s, 0},
        {"padded", u"local "_s, u"me/app"_s, 0},
        {"without repository", u"local"_s, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        Commit k = test::commit(c.repo, QString(), test::ago(60));
        // Set after building, because the builder takes a plain string and could not leave the
        // state absent.
        k.state = c.state;
        const BarData b = only<BarData>(chartData(Tab::Commits, withCommits({k}), input())).first();
        QList<double> want{0, 0};
        want[c.column] = 1;
        EXPECT_EQ(columnSums(b), want) << c.name;
        EXPECT_EQ(b.note, u"1건"_s) << c.name;
        EXPECT_EQ(b.legend, (QList<LegendEntry>{{u"올림"_s, Tint(SysColor::Indigo)},
                                                {u"안 올림"_s, Tint(SysColor::Orange)}}));
    }
}

TEST(Charts, ActivityPerProject) {
    Snapshots s;
    s.feed = Feed{};
    // Bots count towards a project, unlike in the card per member: me/a gets 2 from the team, one
    // of them by the bot. The item from 8 May is outside the week, so org/old gets no row, and
    // neither does the item with an empty repository.
    s.feed->team = {teamItem(u"ann"_s, test::ago(60), u"me/a"_s),
                    teamItem(u"ci[bot]"_s, test::ago(60), u"me/a"_s),
                    teamItem(u"ann"_s, test::ago(60), u"org/b"_s),
                    teamItem(u"ann"_s, at("2024-05-08T23:59:00Z"), u"org/old"_s),
                    teamItem(u"ann"_s, test::ago(60), u""_s)};
    s.feed->sent = QList<Item>{sentItem(u"PR"_s, {}, test::ago(60), u"me/a"_s),
                               sentItem(u"PR"_s, {}, test::ago(60), u"me/c"_s)};
    s.ops = Ops{};
    s.ops->commits = {test::commit(u"org/b"_s, u"local"_s, test::ago(60)),
                      test::commit(u"org/b"_s, u"pushed"_s, test::ago(60)),
                      test::commit(std::nullopt, u"local"_s, test::ago(60))};

    // A project window still counts every project here.
    for (const Opt<QString>& project : {Opt<QString>(), Opt<QString>(u"me/c"_s)}) {
        const QList<HBarData> h = only<HBarData>(chartData(Tab::Projects, s, input(project)));
        ASSERT_EQ(h.size(), 1);
        // The columns are team, the user and AI commits. me/a has 2 + 1 and org/b has 1 + 2, a tie
        // at 3 that leaves me/a first; me/c follows with 1. Repositories of the user lose their
        // "me/" in the label, others keep the owner, and the colour goes by the full name.
        const QList<HBarRow> want{
            {u"a"_s, Tint(projectColor(u"me/a"_s)), {2, 1, 0}},
            {u"org/b"_s, Tint(projectColor(u"org/b"_s)), {1, 0, 2}},
            {u"c"_s, Tint(projectColor(u"me/c"_s)), {0, 1, 0}},
        };
        EXPECT_EQ(h[0].rows, want);
        EXPECT_EQ(names(h[0].legend), (QStringList{u"팀원"_s, u"나"_s, u"AI 커밋"_s}));
        EXPECT_EQ(h[0].note, QString());
    }

    // Seven projects: the six largest.
    Snapshots seven;
    seven.feed = Feed{};
    // Project p gets p items, so the sizes all differ and o/p1 with its single item is the one
    // left out. They are added smallest first, the reverse of the expected order.
    for (int p = 1; p <= 7; ++p)
        for (int i = 0; i < p; ++i)
            seven.feed->team.append(
                teamItem(u"ann"_s, test::ago(60), u"o/p"_s + QString::number(p)));
    const HBarData h = only<HBarData>(chartData(Tab::Projects, seven, input())).first();
    QStringList labels;
    for (const HBarRow& r : h.rows)
        labels << r.label;
    EXPECT_EQ(labels,
              (QStringList{u"o/p7"_s, u"o/p6"_s, u"o/p5"_s, u"o/p4"_s, u"o/p3"_s, u"o/p2"_s}));
}

// Each source holds one record inside me/a and at least one outside it, so a tab that ignores the
// project shows a higher count or an extra entry. The agents outside also have larger weekly
// totals than the one inside.
TEST(Charts, ProjectWindowScopesTabsOneToFour) {
    Snapshots s;
    s.feed = Feed{};
    s.feed->sent = QList<Item>{sentItem(u"PR"_s, {}, test::ago(60), u"me/a"_s),
                               sentItem(u"리뷰"_s, {}, test::ago(60), u"me/b"_s)};
    s.feed->team = {teamItem(u"ann"_s, test::ago(60), u"me/a"_s),
                    teamItem(u"bob"_s, test::ago(60), u"me/b"_s)};
    s.ops = Ops{};
    s.ops->commits = {test::commit(u"me/a"_s, u"local"_s, test::ago(60)),
                      test::commit(u"me/b"_s, u"local"_s, test::ago(60)),
                      test::commit(std::nullopt, u"local"_s, test::ago(60))};
    s.agents = AgentsFile{};
    s.agents->agents = {
        agentOf(u"1"_s, u"claude"_s, u"in"_s, 5.0, QList<double>(7, 1.0), u"me/a"_s),
        agentOf(u"2"_s, u"claude"_s, u"out"_s, 9.0, QList<double>(7, 1.0), u"me/b"_s),
        agentOf(u"3"_s, u"codex"_s, u"none"_s, 9.0, QList<double>(7, 1.0), std::nullopt)};

    const ChartInput a = input(u"me/a"_s);
    // Tab 1: one PR in view, the review elsewhere.
    const QList<ChartData> sent = chartData(Tab::Sent, s, a);
    // The first segment is the done share: the pull request in me/a has no flags and so counts as
    // done.
    EXPECT_EQ(only<ProgressData>(sent).first().segs.first().count, 1);
    EXPECT_EQ(only<BarData>(sent).first().note, u"1건"_s);
    // No PR or issue of the user in the project: no progress card.
    EXPECT_TRUE(only<ProgressData>(chartData(Tab::Sent, s, input(u"me/b"_s))).isEmpty());
    // Tab 2.
    EXPECT_EQ(names(only<BarData>(chartData(Tab::Team, s, a)).first().legend),
              (QStringList{u"ann"_s, u"그 외"_s}));
    // Tab 3: only the project's agent, so only its harness.
    const QList<ChartData> agents = chartData(Tab::Agents, s, a);
    // Two claude agents and a codex one are in the file, but one legend entry remains because
    // harnesses without an agent in the project are left out. Its seven daily values of 1 give the
    // note 1 today and 7 for the week.
    EXPECT_EQ(only<BarData>(agents).first().legend.size(), 1);
    EXPECT_EQ(only<BarData>(agents).first().note, u"오늘 1 · 7일 7"_s);
    EXPECT_EQ(only<HBarData>(agents).first().rows.size(), 1);
    // Tab 4: a commit without repository is outside every project...
    EXPECT_EQ(only<BarData>(chartData(Tab::Commits, s, a)).first().note, u"1건"_s);
    // ...but counts with none chosen.
    EXPECT_EQ(only<BarData>(chartData(Tab::Commits, s, input())).first().note, u"3건"_s);
}

// Counts drop their fraction towards zero, so 2.9 is 2 and -2.9 is -2, and a value that is not a
// number reads as 0. Token counts are rounded instead: 1500 becomes 2K.
TEST(Charts, Formats) {
    struct Case {
        ChartFormat format;
        double value;
        QString text;
    } cases[] = {
        {ChartFormat::Count, 0, u"0"_s},         {ChartFormat::Count, 2.9, u"2"_s},
        {ChartFormat::Count, -2.9, u"-2"_s},     {ChartFormat::Count, qQNaN(), u"0"_s},
        {ChartFormat::Tokens, 999, u"999"_s},    {ChartFormat::Tokens, 1500, u"2K"_s},
        {ChartFormat::Tokens, 2.5e6, u"2.5M"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.format, c.value), c.text) << c.value;
    // The values of all rows go into one total: 1.5 + 2 + 3 is 6.5, shown as 6. No rows at all
    // give 0 and not an empty note.
    EXPECT_EQ(countNote({{1.5, 2}, {3}}), u"6건"_s);
    EXPECT_EQ(countNote({}), u"0건"_s);
}

// The render folds a chart under its title as the card shows it, so the
// stored keys differ between the languages.
TEST(Charts, FoldKeysFollowTheLanguage) {
    Snapshots s = withSent({sentItem(u"PR"_s)});
    // Indexed by the language flag: 0 holds the Korean keys, 1 the English ones.
    QStringList keys[2];
    for (bool english : {false, true}) {
        // The language is set in two places, here for the shared translations and below in the
        // chart input, and the two have to agree.
        I18n::reset(english, std::nullopt);
        ChartInput in = input();
        in.english = english;
        for (const PanelSource& p : chartPanels(Tab::Sent, s, in, nullptr))
            keys[english] << panelFoldKey(Tab::Sent, p.title);
        // The card a panel makes carries the same title and note.
        for (const PanelSource& p : chartPanels(Tab::Sent, s, in, nullptr)) {
            // The panel hands over a new widget without a parent, so the pointer must delete it at
            // the end of each pass.
            std::unique_ptr<QWidget> view(p.make(300));
            auto* card = qobject_cast<ChartCard*>(view.get());
            ASSERT_TRUE(card);
            EXPECT_EQ(card->width(), 300);
            EXPECT_EQ(card->title(), p.title);
            EXPECT_EQ(card->note(), p.note);
        }
    }
    // The setting outlives this test, so it goes back to Korean for the tests that compare Korean
    // titles.
    I18n::reset(false, std::nullopt);
    // A key is the tab's number, a bar and the title as shown, so a change to a title also changes
    // the key under which its fold is stored.
    EXPECT_EQ(keys[0], (QStringList{u"1|내 PR·이슈 진행"_s, u"1|내가 보낸 것 · 7일"_s}));
    EXPECT_EQ(keys[1], (QStringList{u"1|My PRs and issues"_s, u"1|What I sent · 7 days"_s}));
}

// topPanels() puts the member grid in front of the chart cards on the team tab. Switching the
// charts off removes the cards but leaves the grid, and a tab without a grid ends up with no
// panels.
TEST(Charts, TopPanelsOfEachTab) {
    test::TempHome home;
    const Snapshots s = withSent({sentItem(u"PR"_s)});
    GridInput grid;
    grid.me = u"me"_s;
    grid.now = test::now();
    struct Case {
        Tab tab;
        bool show;
        QStringList titles;
    } cases[] = {
        {Tab::Inbox, true, {}},
        {Tab::Sent, true, {u"내 PR·이슈 진행"_s, u"내가 보낸 것 · 7일"_s}},
        {Tab::Team, true, {u"구성원"_s, u"업무 완료율 · 30일"_s, u"팀원별 활동 · 7일"_s}},
        // The member grid does not belong to the charts.
        {Tab::Team, false, {u"구성원"_s}},
        {Tab::Commits, false, {}},
    };
    for (const Case& c : cases) {
        ChartInput in = input();
        in.showCharts = c.show;
        QStringList titles;
        // Only the titles are read and no panel is asked to make its widget, so no grid host is
        // passed.
        for (const PanelSource& p : topPanels(c.tab, s, in, grid, nullptr))
            titles << p.title;
        EXPECT_EQ(titles, c.titles) << c.tab << c.show;
    }
}

} // namespace
} // namespace quill

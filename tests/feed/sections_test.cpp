/*
 * Checks how feed rows are split into titled sections and ordered for a tab and a sort number, and
 * how a date is given its group. The tests describe rows as small Fields values, which row() and
 * make() turn into shared rows, and pass them to sections() with the context held by the fixture.
 * shape() flattens the result to one string, so a single expected literal covers section titles,
 * membership and order at once. The context fixes the clock, zone, user and collation, so no
 * result depends on the machine running the tests.
 */
#include "feed/sections.h"

#include "foundation/text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The parse result is dereferenced unchecked, so the text must be a date that parseDate accepts.
QDateTime at(const QString& iso) {
    return *parseDate(iso);
}

// What a test may vary about a row. Many call sites fill it by position as key, time, flags, and
// the others use designated initializers, which must follow declaration order, so reordering these
// fields breaks them.
struct Fields {
    QString key;
    // Left empty, the row gets no date and counts as undated.
    Opt<QString> time{};
    QStringList flags{};
    QString project = u"me/tool"_s;
    QString title{};
    qint64 weight = 0;
    // Null means the row gets no kind facet at all; a string that is empty but not null is still
    // stored.
    QString kind{};
};

RowRef row(const Fields& s) {
    auto r = std::make_shared<Row>(s.key, s.project, Leading::Letter{u"x"_s, SysColor::Gray},
                                   QString(), s.title);
    if (s.time) r->date = at(*s.time);
    for (const QString& f : s.flags)
        r->flags.insert(f);
    r->weight = s.weight;
    if (!s.kind.isNull()) r->facets.insert(u"kind"_s, s.kind);
    return r;
}

// Keeps the order of the list, which matters because rows that tie in a sort are expected in input
// order.
QList<RowRef> make(std::initializer_list<Fields> list) {
    QList<RowRef> out;
    for (const Fields& s : list)
        out.append(row(s));
    return out;
}

// "title: key key | title: key"
QString shape(const QList<Section>& sections) {
    QStringList parts;
    for (const Section& s : sections) {
        QStringList keys;
        for (const RowRef& r : s.rows)
            keys << r->key;
        // A section without rows ends at the colon with no space after it. So ":" is one untitled,
        // empty section, while an empty string means there were no sections.
        parts << s.title + u":"_s + (keys.isEmpty() ? QString() : u" "_s + keys.join(u' '));
    }
    return parts.join(u" | "_s);
}

class SectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Noon in Seoul, which keeps no summer time.
        ctx.now = at(u"2024-05-15T03:00:00Z"_s);
        // Seoul is nine hours ahead of UTC, so today runs from 2024-05-14T15:00:00Z up to, but not
        // including, 2024-05-15T15:00:00Z.
        ctx.zone = QTimeZone("Asia/Seoul");
        ctx.me = u"me"_s;
        ctx.locale = collationLocale(false);
    }
    // Tests change this freely: googletest builds a new fixture for each test, so nothing carries
    // over to the next one.
    SectionContext ctx;
};

// Today and yesterday go by calendar day, but the week goes by elapsed time. 14:59:59Z on the 14th
// is only about twelve hours old yet is yesterday in Seoul, while a date exactly seven days before
// now already falls in the oldest group. Days after today, even a year ahead, join the week group.
TEST_F(SectionsTest, DateGroupBorders) {
    struct Case {
        const char* name;
        Opt<QString> time;
        QString group;
    } cases[] = {
        {"no date", std::nullopt, u"날짜 없음"_s},
        {"midnight today", u"2024-05-14T15:00:00Z"_s, u"오늘"_s},
        {"later today", u"2024-05-15T14:59:59Z"_s, u"오늘"_s},
        {"yesterday evening, under a day old", u"2024-05-14T14:59:59Z"_s, u"어제"_s},
        {"yesterday's first second", u"2024-05-13T15:00:00Z"_s, u"어제"_s},
        {"the day before yesterday", u"2024-05-13T14:59:59Z"_s, u"이번 주"_s},
        {"one second under a week", u"2024-05-08T03:00:01Z"_s, u"이번 주"_s},
        {"exactly a week", u"2024-05-08T03:00:00Z"_s, u"이전"_s},
        {"tomorrow", u"2024-05-15T15:00:00Z"_s, u"이번 주"_s},
        {"next year", u"2025-05-15T03:00:00Z"_s, u"이번 주"_s},
        {"long ago", u"2001-01-01T00:00:00Z"_s, u"이전"_s},
    };
    for (const Case& c : cases) {
        // The explicit optional gives both branches one type; a bare QDateTime and nullopt have
        // none in common.
        const Opt<QDateTime> d = c.time ? Opt<QDateTime>(at(*c.time)) : std::nullopt;
        EXPECT_EQ(dateGroup(d, ctx.now, ctx.zone), c.group) << c.name;
    }
    // The calendar day is the zone's: 01:00 in Seoul is still yesterday in UTC.
    EXPECT_EQ(dateGroup(at(u"2024-05-14T16:00:00Z"_s), ctx.now, ctx.zone), u"오늘"_s);
    EXPECT_EQ(dateGroup(at(u"2024-05-14T16:00:00Z"_s), ctx.now, QTimeZone::utc()), u"어제"_s);
}

TEST_F(SectionsTest, DayBordersFollowSummerTime) {
    // The night the clocks went back in Berlin, 2024-10-27: that day has 25 hours.
    const QTimeZone berlin("Europe/Berlin");
    // This is 11:00 on the 28th in Berlin, so yesterday runs from 22:00Z on the 26th to 23:00Z on
    // the 27th. Taking 24 hours off today's midnight would give 23:00Z on the 26th and push
    // yesterday's first hour into the week group.
    const QDateTime now = at(u"2024-10-28T10:00:00Z"_s);
    EXPECT_EQ(dateGroup(at(u"2024-10-26T22:00:00Z"_s), now, berlin), u"어제"_s); // 00:00 CEST
    EXPECT_EQ(dateGroup(at(u"2024-10-26T21:59:59Z"_s), now, berlin), u"이번 주"_s);
    EXPECT_EQ(dateGroup(at(u"2024-10-27T22:59:59Z"_s), now, berlin), u"어제"_s); // 23:59 CET
    EXPECT_EQ(dateGroup(at(u"2024-10-27T23:00:00Z"_s), now, berlin), u"오늘"_s);
}

// Groups made from rows vanish when there are none, but the agent sorts 1 and 3 and the project
// sorts tried here still return one section with an empty row list.
TEST_F(SectionsTest, EveryTabWithNoRows) {
    struct Case {
        Tab tab;
        qint64 sort;
        QString shape;
    } cases[] = {
        {Tab::Inbox, 0, u""_s},     {Tab::Sent, 1, u""_s},
        {Tab::Team, 2, u""_s},      {Tab::Commits, 0, u""_s},
        {Tab::Agents, 0, u""_s},    {Tab::Agents, 2, u""_s},
        {Tab::Agents, 1, u":"_s},   {Tab::Agents, 3, u"최근 7일 토큰 많은 순:"_s},
        {Tab::Projects, 0, u":"_s}, {Tab::Projects, 2, u":"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(sections({}, c.tab, c.sort, ctx)), c.shape) << c.tab << " " << c.sort;
}

// Oldest first reverses the dated groups but not everything: today and today2 share a time and
// keep their input order, and the undated group stays last both ways.
TEST_F(SectionsTest, DateGroupsInBothOrders) {
    const QList<RowRef> rows = make({
        {u"old"_s, u"2024-01-01T00:00:00Z"_s},
        {u"none1"_s},
        {u"today"_s, u"2024-05-15T01:00:00Z"_s},
        {u"week"_s, u"2024-05-11T01:00:00Z"_s},
        {u"yest"_s, u"2024-05-14T01:00:00Z"_s},
        {u"today2"_s, u"2024-05-15T01:00:00Z"_s},
        {u"none2"_s},
    });
    const QString newest =
        u"오늘: today today2 | 어제: yest | 이번 주: week | 이전: old | 날짜 없음: none1 none2"_s;
    const QString oldest =
        u"이전: old | 이번 주: week | 어제: yest | 오늘: today today2 | 날짜 없음: none1 none2"_s;
    struct Case {
        Tab tab;
        qint64 sort;
        QString shape;
    } cases[] = {
        {Tab::Sent, 0, newest},
        {Tab::Sent, 1, oldest},
        {Tab::Commits, 0, newest},
        {Tab::Inbox, 1, oldest},
        // Sorts beyond the tab's list behave as the first.
        {Tab::Sent, 3, newest},
        {Tab::Team, 7, newest},
        {Tab::Commits, -1, newest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(sections(rows, c.tab, c.sort, ctx)), c.shape) << c.tab << " " << c.sort;
}

// Sections stand in the order their first row is met after sorting, not in a fixed order of
// groups. The row of the 20th sorts first and opens the week group; the row of the 11th then joins
// that group, although today's row sorts between them.
TEST_F(SectionsTest, AFutureRowLeadsNewestFirst) {
    const QList<RowRef> rows = make({
        {u"today"_s, u"2024-05-15T01:00:00Z"_s},
        {u"future"_s, u"2024-05-20T01:00:00Z"_s},
        {u"week"_s, u"2024-05-11T01:00:00Z"_s},
    });
    EXPECT_EQ(shape(sections(rows, Tab::Sent, 0, ctx)), u"이번 주: future week | 오늘: today"_s);
}

TEST_F(SectionsTest, PinnedRowsComeFirstInPinOrder) {
    // The pinned flag decides which rows go under the pins, and this list only orders them. That
    // order also overrides the date sort: with oldest first, p3 has the earliest date and still
    // comes last.
    ctx.pinKeys = {u"p2"_s, u"p1"_s, u"p3"_s};
    const QList<RowRef> rows = make({
        {u"a"_s, u"2024-05-15T01:00:00Z"_s},
        {u"p1"_s, u"2024-05-15T02:00:00Z"_s, {u"pinned"_s}},
        {u"p3"_s, u"2024-01-01T00:00:00Z"_s, {u"pinned"_s}},
        {u"b"_s, std::nullopt},
        {u"p2"_s, std::nullopt, {u"pinned"_s}},
        // Pinned but missing from the list: with the latest pin, input order between them.
        {u"px"_s, std::nullopt, {u"pinned"_s}},
    });
    for (const Tab tab : {Tab::Inbox, Tab::Team}) {
        EXPECT_EQ(shape(sections(rows, tab, 1, ctx)),
                  u"고정: p2 px p1 p3 | 오늘: a | 날짜 없음: b"_s)
            << tab;
    }
    // Other tabs know no pins.
    EXPECT_EQ(shape(sections(rows, Tab::Sent, 0, ctx)),
              u"오늘: p1 a | 이전: p3 | 날짜 없음: b p2 px"_s);
    // When every row is pinned, no empty section follows the pins.
    const QList<RowRef> onlyPinned = {row({u"p1"_s, std::nullopt, {u"pinned"_s}})};
    EXPECT_EQ(shape(sections(onlyPinned, Tab::Inbox, 0, ctx)), u"고정: p1"_s);
}

// Sort 2 makes one section per project, placed by its newest row: bob/lib has the 12th, me/tool
// the 11th, and the undated local-dir comes last. The counts in the title are per kind, here two
// from x2 and x3 and one from x1.
TEST_F(SectionsTest, ProjectGroups) {
    const QList<RowRef> rows = make({
        {.key = u"x1"_s,
         .time = u"2024-05-10T00:00:00Z"_s,
         .project = u"me/tool"_s,
         .kind = u"댓글"_s},
        {.key = u"y1"_s, .time = u"2024-05-12T00:00:00Z"_s, .project = u"bob/lib"_s, .kind = u""_s},
        {.key = u"x2"_s,
         .time = u"2024-05-11T00:00:00Z"_s,
         .project = u"me/tool"_s,
         .kind = u"리뷰 요청"_s},
        {.key = u"z1"_s, .project = u"local-dir"_s},
        {.key = u"x3"_s,
         .time = u"2024-05-09T00:00:00Z"_s,
         .project = u"me/tool"_s,
         .kind = u"리뷰 요청"_s},
    });
    const QList<Section> s = sections(rows, Tab::Sent, 2, ctx);
    EXPECT_EQ(shape(s), u"bob/lib: y1 | tool    리뷰 요청 2 · 댓글 1: x2 x1 x3 | local-dir: z1"_s);
    // The subtitle holds the full project name even where the title shortens it, as with me/tool
    // below.
    EXPECT_EQ(s[0].subtitle, u"bob/lib"_s);
    EXPECT_EQ(s[1].subtitle, u"me/tool"_s);
    EXPECT_EQ(s[2].subtitle, u"local-dir"_s);
    // The grouped cards lose their project chip; the rows given, kept for
    // the next render, are left as they were.
    for (const Section& g : s)
        for (const RowRef& r : g.rows)
            EXPECT_FALSE(r->showProject) << qPrintable(r->key);
    // Rows are held by shared pointer, so clearing the flag in place would show up here too; the
    // grouped rows have to be copies.
    for (const RowRef& r : rows)
        EXPECT_TRUE(r->showProject) << qPrintable(r->key);

    // The short name depends on who is signed in.
    struct Case {
        QString me;
        QString title;
    } cases[] = {{u"me"_s, u"tool"_s}, {u""_s, u"tool"_s}, {u"bob"_s, u"me/tool"_s}};
    // The owner is dropped from the title when it is the signed-in user: me/tool reads tool for
    // me, but stays me/tool for bob.
    for (const Case& c : cases) {
        ctx.me = c.me;
        const QList<RowRef> one = {row({.key = u"k"_s, .project = u"me/tool"_s})};
        EXPECT_EQ(sections(one, Tab::Commits, 2, ctx).first().title, c.title) << qPrintable(c.me);
    }
    // Dates sort the rows, the date-less project last; the first sort is kept.
    EXPECT_EQ(shape(sections({row({.key = u"a"_s, .project = u""_s})}, Tab::Commits, 2, ctx)),
              u": a"_s);
}

TEST_F(SectionsTest, AnUntitledGroupAfterThePinsIsTheRest) {
    ctx.pinKeys = {u"p"_s};
    const QList<RowRef> rows = make({
        {.key = u"p"_s, .flags = {u"pinned"_s}},
        {.key = u"a"_s, .project = u""_s},
    });
    EXPECT_EQ(shape(sections(rows, Tab::Inbox, 2, ctx)), u"고정: p | 나머지: a"_s);
    // The pin key is still in the context, but no pinned row is left. The title for the rest
    // depends on a pinned section actually standing before it.
    EXPECT_EQ(shape(sections(rows.mid(1), Tab::Inbox, 2, ctx)), u": a"_s);
}

// Sort 1 must not be made by reversing the result of sort 0, which would give c b a here.
TEST_F(SectionsTest, EqualDatesKeepTheirOrder) {
    const QList<RowRef> rows = make({
        {u"a"_s, u"2024-05-15T01:00:00Z"_s},
        {u"n1"_s},
        {u"b"_s, u"2024-05-15T01:00:00Z"_s},
        {u"n2"_s},
        {u"c"_s, u"2024-05-15T01:00:00Z"_s},
    });
    EXPECT_EQ(shape(sections(rows, Tab::Sent, 0, ctx)), u"오늘: a b c | 날짜 없음: n1 n2"_s);
    EXPECT_EQ(shape(sections(rows, Tab::Sent, 1, ctx)), u"오늘: a b c | 날짜 없음: n1 n2"_s);
}

// Ordering a large list asks the stop check as it goes: once told, it ends
// with no sections; never told, it gives what an ordering without a check
// gives, undated rows and equal times in their order.
TEST_F(SectionsTest, AStopCheckEndsTheOrderingOfALargeList) {
    QList<RowRef> rows;
    for (int i = 0; i < 20000; ++i) {
        // Every seventh row stays undated. The others share 120 distinct times, on 24 days and at
        // five hours, so ties are plentiful; row 9, for example, gets 2024-05-10T04:00:00Z.
        Fields f{u"r"_s + QString::number(i)};
        // Many equal times, some undated, spread over two months.
        if (i % 7)
            f.time = u"2024-05-%1T0%2:00:00Z"_s.arg(1 + i % 28, 2, 10, QChar(u'0')).arg(i % 5);
        // Three projects give sort 2 several groups to build.
        f.project = u"me/p"_s + QString::number(i % 3);
        rows.append(row(f));
    }
    for (const qint64 sort : {0, 1, 2}) {
        SCOPED_TRACE(sort);
        const QString plain = shape(sections(rows, Tab::Inbox, sort, ctx));
        int whole = 0;
        SectionContext asking = ctx;
        // Counts the questions and never says stop, since the counter only climbs from zero.
        asking.stop = [&] { return ++whole < 0; };
        EXPECT_EQ(shape(sections(rows, Tab::Inbox, sort, asking)), plain);
        // At least five questions in a full run means that stopping at the fourth, below, really
        // cuts the work short.
        EXPECT_GE(whole, 5);
        for (const int at : {1, 4}) {
            int asked = 0;
            // Says stop from the given question onward, so a count equal to that number shows that
            // nothing was asked again after the first yes. The lambda refers to this pass's
            // counter, hence it is set anew before each call.
            asking.stop = [&] { return ++asked >= at; };
            EXPECT_TRUE(sections(rows, Tab::Inbox, sort, asking).isEmpty()) << at;
            EXPECT_EQ(asked, at) << "stopped when told";
        }
    }
}

TEST_F(SectionsTest, AgentsTab) {
    // Row c is both ended and busy, so sort 0 lists it in two sections. Row d has none of the
    // busy, idle or ended flags and appears in no section there, though the other sorts do show
    // it.
    const QList<RowRef> rows = make({
        {.key = u"a"_s,
         .time = u"2024-05-15T01:00:00Z"_s,
         .flags = {u"idle"_s},
         .title = u"agent 10"_s,
         .weight = 5},
        {.key = u"b"_s,
         .time = u"2024-05-15T02:00:00Z"_s,
         .flags = {u"busy"_s, u"dirty"_s},
         .title = u"Agent 2"_s,
         .weight = 9},
        {.key = u"c"_s,
         .time = u"2024-05-14T02:00:00Z"_s,
         .flags = {u"ended"_s, u"busy"_s},
         .title = u"beta"_s,
         .weight = 5},
        {.key = u"d"_s, .flags = {u"dirty"_s}, .title = u"alpha"_s, .weight = 1},
    });
    // Sort 1 goes by name, ignoring case and reading digits as numbers, so "Agent 2" precedes
    // "agent 10". Sort 2 splits on the dirty flag, and sort 3 puts the largest weight first.
    struct Case {
        qint64 sort;
        QString shape;
    } cases[] = {
        {0, u"작업 중: b c | 대기: a | 최근 종료 · 7일: c"_s},
        {7, u"작업 중: b c | 대기: a | 최근 종료 · 7일: c"_s},
        {1, u": b a d c"_s},
        {2, u"정리 필요: b d | 정리됨: a c"_s},
        // Equal weights keep their input order whatever their dates.
        {3, u"최근 7일 토큰 많은 순: b a c d"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape(sections(rows, Tab::Agents, c.sort, ctx)), c.shape) << c.sort;
    }
}

TEST_F(SectionsTest, ProjectsTab) {
    const QList<RowRef> rows = make({
        {.key = u"p:b"_s, .time = u"2024-05-10T00:00:00Z"_s, .title = u"b"_s, .weight = 2},
        {.key = u"p:a"_s,
         .time = u"2024-05-12T00:00:00Z"_s,
         .flags = {u"pinned"_s},
         .title = u"a"_s,
         .weight = 2},
        {.key = u"p:c"_s, .title = u"c"_s, .weight = 7},
        {.key = u"p:d"_s,
         .time = u"2024-05-11T00:00:00Z"_s,
         .flags = {u"pinned"_s},
         .title = u"d"_s,
         .weight = 1},
    });
    // The reverse of the order expected below: on this tab the pin list does not order the pinned
    // rows, unlike on Inbox and Team.
    ctx.pinKeys = {u"p:d"_s, u"p:a"_s};
    // The sorts tell in the unpinned rows: sort 1 puts weight 7 before 2, giving p:c p:b, while
    // the others give p:b p:c. Sort 3 behaves as sort 0.
    struct Case {
        qint64 sort;
        QString shape;
    } cases[] = {
        {0, u"고정한 프로젝트: p:a p:d | 나머지: p:b p:c"_s},
        {3, u"고정한 프로젝트: p:a p:d | 나머지: p:b p:c"_s},
        {1, u"고정한 프로젝트: p:a p:d | 나머지: p:c p:b"_s},
        {2, u"고정한 프로젝트: p:a p:d | 나머지: p:b p:c"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(sections(rows, Tab::Projects, c.sort, ctx)), c.shape) << c.sort;
    // Without pinned rows the single section has no title; with only pinned rows, as further down,
    // no section for the rest is added.
    const QList<RowRef> unpinned = {rows[0], rows[2]};
    EXPECT_EQ(shape(sections(unpinned, Tab::Projects, 1, ctx)), u": p:c p:b"_s);
    const QList<RowRef> allPinned = {rows[1], rows[3]};
    EXPECT_EQ(shape(sections(allPinned, Tab::Projects, 0, ctx)), u"고정한 프로젝트: p:a p:d"_s);
}

// Runs of digits compare by value, so 9 comes before 10 and 10 before 100, and case is ignored.
TEST_F(SectionsTest, NamesCompareLikeAFileManager) {
    struct Case {
        bool english;
        QStringList in;
        QStringList want;
    } cases[] = {
        {false,
         {u"item 10"_s, u"Item 9"_s, u"item 100"_s, u"apple"_s},
         {u"apple"_s, u"Item 9"_s, u"item 10"_s, u"item 100"_s}},
        {true, {u"b2"_s, u"B10"_s, u"a"_s, u"B1"_s}, {u"a"_s, u"B1"_s, u"b2"_s, u"B10"_s}},
        // Equal under the comparison: the input order stays.
        {false, {u"Same"_s, u"same"_s, u"SAME"_s}, {u"Same"_s, u"same"_s, u"SAME"_s}},
    };
    for (const Case& c : cases) {
        ctx.locale = collationLocale(c.english);
        QList<RowRef> rows;
        for (const QString& t : c.in)
            rows.append(row({.key = t, .title = t}));
        QStringList got;
        // Held in a variable so the sections outlive the loop over their rows; looping over a
        // member of a temporary would leave it dangling before C++23. This sort returns one
        // section even for no rows, so first() has something to return.
        const QList<Section> sorted = sections(rows, Tab::Agents, 1, ctx);
        for (const RowRef& r : sorted.first().rows)
            got << r->title;
        EXPECT_EQ(got, c.want) << c.english;
    }
}

} // namespace
} // namespace quill

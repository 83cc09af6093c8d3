/*
 * Checks the chart cards and the profile tile: their heights, header texts, drawing plans, colours
 * and mouse handling. Much of the geometry comes from static functions such as heightFor, plan and
 * lineAt, which are compared with numbers worked out by hand without painting anything. Widgets
 * are built where the texts, the final geometry or the reaction to events matter, and the helpers
 * in test:: send them those events. Sizes depend on the global metrics M, so a test that changes
 * the font scale does it through a Scale object, which restores the default when it goes out of
 * scope.
 */
#include "events.h"
#include "foundation/harness.h"
#include "foundation/prefs.h"
#include "kit/charts.h"
#include "support.h"

#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::click;
using test::enter;
using test::leave;
using test::press;
using test::release;

// The order matters to the tests that use it: values are matched to series by index, and the first
// series is the bottom of a stacked bar.
const QList<ChartSeries> twoSeries{{u"완료"_s, Tint(SysColor::Green)},
                                   {u"진행"_s, Tint(SysColor::Blue)}};

// The number format handed to the charts. The cast drops the fraction, so 2.9 becomes "2".
QString count(double v) {
    return QString::number(qint64(v));
}

// Font scale for one test; the default comes back afterwards.
struct Scale {
    // Changes just the font scale, while the destructor replaces the whole of M. The scale goes
    // back to the default, not to the value it had before.
    explicit Scale(double fs) { M.fs = fs; }
    ~Scale() { M = Metrics{}; }
};

// ---- Heights

TEST(ChartHeights, FollowTheArgumentsAndTheFontScale) {
    struct Case {
        const char* name;
        double fs;
        // Kept as functions, not as results, because they have to run after the case's font scale
        // is set; computed in the table they would use the scale in force while the table is
        // built.
        std::function<double()> formula;
        // Empty where just the formula is checked.
        std::function<std::unique_ptr<QWidget>()> build;
        double want;
    };
    const QStringList days{u"월"_s, u"화"_s, u"수"_s};
    const QList<HBarChart::Row> three{{u"a"_s, Tint(SysColor::Red), {1}},
                                      {u"b"_s, Tint(SysColor::Red), {2}},
                                      {u"c"_s, Tint(SysColor::Red), {3}}};
    const QList<WorkCard::Line> four{
        {u"a"_s, 1, 2}, {u"b"_s, 1, 2}, {u"c"_s, 1, 2}, {u"d"_s, 1, 2}};
    // At scale 1 the head takes 33 points, or 51 with a legend. Bars add 96: 51 + 96 = 147.
    // Horizontal rows add 4, then 20 for each row, then 8: 51 + 4 + 60 + 8 = 123. The work card
    // adds 26 for each line and 8, but keeps the room of one line when it has none: 33 + 26 + 8 =
    // 67.
    const Case cases[] = {
        {"head without legend", 1, [] { return ChartCard::headH(false); }, nullptr, 33},
        {"head with legend", 1, [] { return ChartCard::headH(true); }, nullptr, 51},
        {"bars with series", 1, [] { return BarChart::heightFor(true); },
         [&] {
             return std::make_unique<BarChart>(320, u"t"_s, u""_s, twoSeries, days,
                                               QList<QList<double>>{}, count);
         },
         147},
        {"bars without series", 1, [] { return BarChart::heightFor(false); },
         [&] {
             return std::make_unique<BarChart>(320, u"t"_s, u""_s, QList<ChartSeries>{}, days,
                                               QList<QList<double>>{}, count);
         },
         129},
        {"three rows with series", 1, [] { return HBarChart::heightFor(true, 3); },
         [&] { return std::make_unique<HBarChart>(300, u"t"_s, u""_s, twoSeries, three, count); },
         123},
        {"no rows", 1, [] { return HBarChart::heightFor(false, 0); },
         [&] {
             return std::make_unique<HBarChart>(300, u"t"_s, u""_s, QList<ChartSeries>{},
                                                QList<HBarChart::Row>{}, count);
         },
         45},
        {"work card without lines", 1, [] { return WorkCard::heightFor(0); },
         [&] { return std::make_unique<WorkCard>(320, QList<WorkCard::Line>{}, u""_s); }, 67},
        {"work card with four lines", 1, [] { return WorkCard::heightFor(4); },
         [&] { return std::make_unique<WorkCard>(320, four, u""_s); }, 145},
        {"progress without segments", 1, [] { return ProgressCard::heightFor(); },
         [&] {
             return std::make_unique<ProgressCard>(320, u"t"_s, u""_s, QList<ProgressCard::Seg>{});
         },
         69},
        {"progress with segments", 1, [] { return ProgressCard::heightFor(); },
         [&] {
             // The segment with a count of 0 is there to show that the height does not depend on
             // the segments.
             return std::make_unique<ProgressCard>(
                 320, u"t"_s, u""_s,
                 QList<ProgressCard::Seg>{{u"a"_s, 3, Tint(SysColor::Green)},
                                          {u"b"_s, 0, Tint(SysColor::Gray)}});
         },
         69},
        // 17 + 10 + 16 + 4 + 8, and the plot ceil(105.6).
        {"head with legend at 1.1", 1.1, [] { return ChartCard::headH(true); }, nullptr, 55},
        {"bars at 1.1", 1.1, [] { return BarChart::heightFor(true); }, nullptr, 161},
        {"rows at 1.1", 1.1, [] { return HBarChart::heightFor(false, 2); }, nullptr,
         35 + 4 + 44 + 8},
        // Work lines keep 26 points at every scale.
        {"work lines at 1.1", 1.1, [] { return WorkCard::heightFor(2); }, nullptr, 52 + 35 + 8},
    };
    for (const Case& c : cases) {
        // Lives until the end of this round, so the widget built below is measured at the same
        // scale as the formula.
        Scale scale(c.fs);
        EXPECT_EQ(c.formula(), c.want) << c.name;
        if (!c.build) continue;
        auto view = c.build();
        // A card sizes itself in its constructor: it sits at the origin, and its height has to
        // agree with the static formula that callers can use before a card exists.
        EXPECT_EQ(view->geometry(), QRect(0, 0, view->width(), int(c.want))) << c.name;
    }
}

// The rows of the horizontal bar chart do grow with the font, 20 × 1.2 = 24, which sets them apart
// from the fixed lines of the work card.
TEST(ChartHeights, WorkLinesAreNotScaled) {
    EXPECT_EQ(WorkCard::rowH, 26);
    Scale scale(1.2);
    EXPECT_EQ(HBarChart::rowH(), 24);
}

// ---- Header texts

TEST(ChartCard, TranslatesTitleNoteAndSeriesOnce) {
    // The translations stand in for the real table while this object lives, so the cards have to
    // be built after it.
    test::English en(R"({"주간 활동":"Weekly activity","완료":"Done","진행":"Open",
        "업무 완료율 · 30일":"Work done · 30 days","남음":"Left"})");
    BarChart bars(320, u"주간 활동"_s, u"완료"_s, twoSeries, {}, {}, count);
    EXPECT_EQ(bars.title(), u"Weekly activity"_s);
    EXPECT_EQ(bars.note(), u"Done"_s);
    EXPECT_EQ(bars.series(), (QList<ChartSeries>{{u"Done"_s, Tint(SysColor::Green)},
                                                 {u"Open"_s, Tint(SysColor::Blue)}}));

    // The caller passes no title: the work card brings its own, which is why its Korean text is in
    // the table above. The third argument is the note.
    WorkCard work(320, {}, u"3명"_s);
    EXPECT_EQ(work.title(), u"Work done · 30 days"_s);
    EXPECT_TRUE(work.series().isEmpty());

    // The count is part of the name and survives the translation.
    ProgressCard progress(320, u"진행"_s, u""_s, {{u"완료"_s, 3, Tint(SysColor::Green)}});
    // The table has an entry for the bare label but none for the label with its count.
    EXPECT_EQ(progress.series().at(0).name, u"Done 3"_s);
}

// A segment with a count of 0 keeps its legend entry, although the plan draws no piece of the
// track for it.
TEST(ProgressCard, OneLegendEntryPerSegmentWithItsCount) {
    const QList<ProgressCard::Seg> segs{{u"A"_s, 3, Tint(SysColor::Green)},
                                        {u"대기"_s, 0, Tint(SysColor::Gray)},
                                        {u"B"_s, 12, Tint(SysColor::Orange)}};
    EXPECT_EQ(ProgressCard::seriesOf(segs),
              (QList<ChartSeries>{{u"A 3"_s, Tint(SysColor::Green)},
                                  {u"대기 0"_s, Tint(SysColor::Gray)},
                                  {u"B 12"_s, Tint(SysColor::Orange)}}));
    ProgressCard card(320, u"t"_s, u""_s, segs);
    EXPECT_EQ(card.series().size(), 3);
}

// ---- Vertical bars

TEST(BarChart, SevenDaysOnA320PointCard) {
    const double top = ChartCard::headH(true);
    // Seven days of two zeros; just the first and the last day are given values below, so the days
    // between show what happens to an empty bar.
    QList<QList<double>> values(7, QList<double>{0, 0});
    values[0] = {1, 2};
    values[6] = {4, 2};
    const auto pl = BarChart::plan(320, 147, top, 7, values, twoSeries);
    // The card keeps 14 points free on either side, so the slots share 320 - 28 = 292 points.
    EXPECT_DOUBLE_EQ(pl.slot, 292.0 / 7);
    EXPECT_NEAR(pl.barW, 21.7, 0.01);
    // The base of the bars lies above the bottom margin of 8 and the labels' 14 points: 147 - 22 =
    // 125. The plot reaches from there up to 12 points below the head, which leaves 62.
    EXPECT_EQ(pl.baseY, 147 - 8 - 14);
    EXPECT_EQ(pl.plotH, 125 - (51 + 12));
    // The scale comes from the largest stacked sum, 4 + 2 on the last day, not from the largest
    // single value.
    EXPECT_EQ(pl.maxV, 6);
    ASSERT_EQ(pl.bars.size(), 7);

    const auto& first = pl.bars[0];
    // A bar is centred in its slot: 0.5 × 41.71 + 14 is about 34.86.
    EXPECT_DOUBLE_EQ(first.cx, 0.5 * pl.slot + 14);
    // The first day adds up to 3 of 6, so it takes half of the 62 points.
    EXPECT_DOUBLE_EQ(first.height, 31);
    EXPECT_TRUE(first.shown);
    EXPECT_EQ(first.rect, QRectF(first.cx - pl.barW / 2, 125 - 31, pl.barW, 31));
    // The first series sits at the bottom.
    ASSERT_EQ(first.segments.size(), 2);
    // The height of one unit. The green piece is one unit high and ends on the base line; the blue
    // one is two units high and sits on top of it, so its top is three units up.
    const double one = 62.0 / 6;
    EXPECT_EQ(first.segments[0].color, Tint(SysColor::Green));
    EXPECT_DOUBLE_EQ(first.segments[0].rect.top(), 125 - one);
    EXPECT_DOUBLE_EQ(first.segments[0].rect.height(), one);
    EXPECT_EQ(first.segments[1].color, Tint(SysColor::Blue));
    EXPECT_DOUBLE_EQ(first.segments[1].rect.top(), 125 - 3 * one);
    EXPECT_DOUBLE_EQ(first.segments[1].rect.height(), 2 * one);

    // Today's bar is the tallest and fills the plot.
    EXPECT_DOUBLE_EQ(pl.bars[6].cx, 6.5 * pl.slot + 14);
    EXPECT_DOUBLE_EQ(pl.bars[6].height, pl.plotH);
    // A day without values still has its entry in the list, so the bars after it keep their
    // places.
    EXPECT_FALSE(pl.bars[3].shown);
    EXPECT_TRUE(pl.bars[3].segments.isEmpty());
}

TEST(BarChart, OnlyTheLastLabelStandsOut) {
    for (qsizetype i = 0; i < 7; ++i) {
        const ChartText style = BarChart::labelStyle(i, 7);
        EXPECT_EQ(style.size, 10);
        if (i == 6) {
            EXPECT_EQ(style.weight, Weight::Semibold);
            EXPECT_EQ(style.color, Tint(SysColor::Label));
        } else {
            EXPECT_EQ(style.weight, Weight::Regular) << i;
            EXPECT_EQ(style.color, Tint(SysColor::TertiaryLabel)) << i;
        }
    }
}

TEST(BarChart, EdgeCases) {
    const double top = ChartCard::headH(true);
    struct Case {
        const char* name;
        qsizetype labels;
        QList<QList<double>> values;
        QList<ChartSeries> series;
        // The maximum counts values that have no series, as 1 + 2 + 3 = 6 shows, but not the days
        // past the last label, where the 50 is ignored. With nothing but zeros it is 1, which
        // keeps the division by it valid.
        double maxV;
        // One entry for each bar in the plan, so the length of the list also checks how many bars
        // there are. With no values the list is empty even though there are seven labels.
        QList<bool> shown;
        QList<int> segments;
    } cases[] = {
        {"all zero keeps maxV at 1",
         3,
         {{0, 0}, {0}, {}},
         twoSeries,
         1,
         {false, false, false},
         {0, 0, 0}},
        {"no values at all", 7, {}, twoSeries, 1, {}, {}},
        // 1/128 x 64 = 0.5: not more than half a point.
        {"half a point is too low", 2, {{128}, {1}}, twoSeries, 128, {true, false}, {1, 0}},
        {"just over half a point shows", 2, {{128}, {1.01}}, twoSeries, 128, {true, true}, {1, 1}},
        {"a value without a series is skipped", 1, {{1, 2, 3}}, twoSeries, 6, {true}, {2}},
        {"a zero value adds no segment", 1, {{0, 2}}, twoSeries, 2, {true}, {1}},
        {"no labels still leaves one slot", 0, {{2}}, twoSeries, 2, {true}, {1}},
        {"values past the last label are not drawn",
         2,
         {{1}, {1}, {50}},
         twoSeries,
         1,
         {true, true},
         {1, 1}},
        {"no series draws no segments", 1, {{3}}, {}, 3, {true}, {0}},
    };
    for (const Case& c : cases) {
        // A plot of 64 points.
        const auto pl = BarChart::plan(320, 149, top, c.labels, c.values, c.series);
        // The height of 149 gives the plot its 64 points: 149 - 22 = 127 is the base, and 51 + 12
        // = 63 is the top.
        EXPECT_EQ(pl.maxV, c.maxV) << c.name;
        QList<bool> shown;
        QList<int> segments;
        for (const auto& b : pl.bars) {
            shown << b.shown;
            segments << int(b.segments.size());
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(segments, c.segments) << c.name;
    }
}

TEST(BarChart, ShortCardKeepsAMinimumPlot) {
    // By the usual sum the base would be at 60 - 22 = 38, above the plot's top at 63. The height
    // would be negative, so the plot falls back to 10 points.
    const auto pl = BarChart::plan(320, 60, 51, 1, {{1}}, twoSeries);
    EXPECT_EQ(pl.plotH, 10);
    EXPECT_EQ(pl.bars[0].height, 10);
}

TEST(BarChart, WideSlotsCapTheBarAt30) {
    // Two slots share 400 points, 200 each; without the cap the bars would be far wider than 30.
    const auto pl = BarChart::plan(428, 147, 51, 2, {{1}, {1}}, twoSeries);
    EXPECT_EQ(pl.barW, 30);
}

// ---- Horizontal bars

TEST(HBarChart, RowsOnA300PointCard) {
    const QList<HBarChart::Row> rows{{u"quill"_s, Tint(SysColor::Purple), {3, 1}},
                                     {u"empty"_s, Tint(SysColor::Teal), {0, 0}},
                                     {u"extra"_s, Tint(SysColor::Pink), {1, 0, 2}}};
    // One series for rows with two or three values, so the later values have no series to take
    // their colour from.
    const QList<ChartSeries> one{{u"완료"_s, Tint(SysColor::Green)}};
    const double top = ChartCard::headH(true);
    const auto pl = HBarChart::plan(300, top, rows, one);
    EXPECT_EQ(pl.labelW, 90);
    // The bar starts 22 points after the label's width, 90 + 22 = 112, and stops 48 before the
    // card's right edge: 300 - 112 - 48 = 140.
    EXPECT_EQ(pl.barX, 112);
    EXPECT_EQ(pl.barMaxW, 140);
    // The largest row sum, 3 + 1, fills the 140 points, so one unit is 35 points wide.
    EXPECT_EQ(pl.maxV, 4);
    ASSERT_EQ(pl.rows.size(), 3);

    const auto& r0 = pl.rows[0];
    EXPECT_EQ(r0.y, top + 4);
    // The dot and the track are centred in the row of 20 points: (20 - 7) / 2 = 6.5 for the dot
    // and (20 - 8) / 2 = 6 for the track.
    EXPECT_EQ(r0.dot, QRectF(14, top + 4 + 6.5, 7, 7));
    EXPECT_EQ(r0.label, QRectF(26, top + 4 + 3, 78, 15));
    EXPECT_EQ(r0.track, QRectF(112, top + 4 + 6, 140, 8));
    EXPECT_EQ(r0.fill, QRectF(112, top + 10, 140, 8));
    // A value past the series takes the row's colour.
    EXPECT_EQ(r0.segments, (QList<ChartSegment>{{QRectF(112, top + 10, 105, 8), one[0].color},
                                                {QRectF(217, top + 10, 35, 8), rows[0].color}}));

    // Rows follow each other every 20 points. A row that adds up to zero keeps its place but has
    // nothing to fill.
    EXPECT_EQ(pl.rows[1].y, top + 24);
    EXPECT_FALSE(pl.rows[1].shown);
    EXPECT_TRUE(pl.rows[1].segments.isEmpty());

    // Zero values leave no gap.
    EXPECT_EQ(pl.rows[2].segments,
              (QList<ChartSegment>{{QRectF(112, top + 50, 35, 8), one[0].color},
                                   {QRectF(147, top + 50, 70, 8), rows[2].color}}));
}

TEST(HBarChart, LabelWidthIsCappedAt130) {
    // Without rows the plan still gives the columns, and the maximum stays at 1 as it does for the
    // vertical bars.
    const auto pl = HBarChart::plan(500, 33, {}, {});
    EXPECT_EQ(pl.labelW, 130);
    EXPECT_EQ(pl.barX, 152);
    EXPECT_EQ(pl.barMaxW, 500 - 152 - 48);
    EXPECT_TRUE(pl.rows.isEmpty());
    EXPECT_EQ(pl.maxV, 1);
}

// ---- Work card

TEST(WorkCard, RatioColourAndBar) {
    test::TempHome home;
    struct Case {
        WorkCard::Line line;
        Tint color;
        // A share above zero is at least 7 points wide: 1 of 1000 would be 0.1 point. A share of
        // exactly zero stays at 0, so no dot suggests progress where there is none.
        double fill; // on a 100-point track
        QString text;
    } cases[] = {
        {{u"a"_s, 4, 5}, Tint(SysColor::Green), 80, u"4/5 · 80%"_s},
        {{u"a"_s, 5, 5}, Tint(SysColor::Green), 100, u"5/5 · 100%"_s},
        {{u"a"_s, 1, 2}, accentColor(), 50, u"1/2 · 50%"_s},
        {{u"a"_s, 49, 100}, Tint(SysColor::Orange), 49, u"49/100 · 49%"_s},
        {{u"a"_s, 3, 4}, accentColor(), 75, u"3/4 · 75%"_s},
        // A tiny share still shows a round dot.
        {{u"a"_s, 1, 1000}, Tint(SysColor::Orange), 7, u"1/1000 · 0%"_s},
        // Halves round away from zero.
        {{u"a"_s, 1, 8}, Tint(SysColor::Orange), 12.5, u"1/8 · 13%"_s},
        {{u"a"_s, 0, 0}, Tint(SysColor::Orange), 0, u"0/0 · 0%"_s},
        {{u"a"_s, 0, 3}, Tint(SysColor::Orange), 0, u"0/3 · 0%"_s},
    };
    for (const Case& c : cases) {
        // The colour and the width both follow from this ratio. It has to be 0 for a line with a
        // total of 0, where a plain division would give no number. The cases put 80% in green, 50%
        // and 75% in the accent colour, and 49% in orange.
        const double r = WorkCard::ratio(c.line);
        EXPECT_EQ(WorkCard::fillColor(r), c.color) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(WorkCard::fillWidth(100, r), c.fill) << c.text.toStdString();
        EXPECT_EQ(WorkCard::countText(c.line), c.text);
    }
}

// The other columns take 220 points, so a card of 320 leaves 100 and a card of 240 leaves exactly
// the least of 20. A card of 100 would leave less than nothing and still gets 20.
TEST(WorkCard, TrackKeepsTwentyPoints) {
    EXPECT_EQ(WorkCard::trackWidth(320), 100);
    EXPECT_EQ(WorkCard::trackWidth(240), 20);
    EXPECT_EQ(WorkCard::trackWidth(100), 20);
}

// Lines begin below y = 33 and are 26 high. The point 33 itself belongs to the header, while 59 =
// 33 + 26 already belongs to the second line. Four lines end at 33 + 104 = 137, which is outside.
// With no lines the answer is -1 even where the card keeps the room of one.
TEST(WorkCard, LineUnderThePointer) {
    struct Case {
        double y;
        qsizetype lines;
        int want;
    } cases[] = {
        {10, 4, -1},   {33, 4, -1}, // the header, up to its last point
        {33.5, 4, 0},  {58.9, 4, 0}, {59, 4, 1},
        {136.9, 4, 3}, {137, 4, -1}, {200, 4, -1}, // below the last line
        {40, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkCard::lineAt(c.y, c.lines), c.want) << c.y << " with " << c.lines;
    // The area reaches from the header to the card's bottom edge, 145 - 33 = 112. On a card
    // shorter than the header the height stops at 0 instead of turning negative.
    EXPECT_EQ(WorkCard::cursorRect(320, 145), QRectF(0, 33, 320, 112));
    EXPECT_EQ(WorkCard::cursorRect(320, 20), QRectF(0, 33, 320, 0));
}

// A card with three lines that records the logins it reports. The callback refers to the fixture,
// which owns the card and the list, so both live as long as it can be called.
struct WorkFixture : ::testing::Test {
    WorkCard card{320, {{u"mina"_s, 3, 4}, {u"joon"_s, 1, 5}, {u"ara"_s, 0, 0}}, u"3명"_s};
    QStringList picked;
    void SetUp() override {
        card.onPick = [this](const QString& login) { picked << login; };
    }
};

TEST_F(WorkFixture, ClickOnALinePicksItsLogin) {
    // 31 points below the header is in the second line, and the next click, 77 points below it, is
    // in the third. That one is also 5 points from the left edge, so the whole width of a line
    // reacts, not just its text.
    click(&card, {200, 33 + 26 + 5});
    click(&card, {5, 33 + 52 + 25});
    EXPECT_EQ(picked, (QStringList{u"joon"_s, u"ara"_s}));
}

TEST_F(WorkFixture, HeaderAndBelowTheLinesDoNothing) {
    click(&card, {100, 12});
    // The header's last point, where a wrong comparison would pick the first line.
    click(&card, {100, 33});
    // The card is 119 high; its bottom margin lies below the third line.
    click(&card, {100, 33 + 78 + 2});
    EXPECT_TRUE(picked.isEmpty());
    card.onPick = nullptr;
    // On the first line but with no callback set: the click has to pass without a call to the
    // empty function.
    click(&card, {100, 40});
}

// Qt sends the release to the widget that accepted the press. If the card ignored the press, its
// parent would get the release and no line would be picked.
TEST_F(WorkFixture, TakesThePressSoTheReleaseComesBack) {
    EXPECT_TRUE(test::mouse(&card, QEvent::MouseButtonPress, {100, 40}));
}

TEST_F(WorkFixture, PointingHandOnlyOverTheLines) {
    test::moveTo(&card, {100, 10});
    EXPECT_NE(card.cursor().shape(), Qt::PointingHandCursor);
    test::moveTo(&card, {100, 40});
    EXPECT_EQ(card.cursor().shape(), Qt::PointingHandCursor);
    // Coming back into the header has to take the hand away again; setting it on the way in is not
    // enough.
    test::moveTo(&card, {100, 32});
    EXPECT_NE(card.cursor().shape(), Qt::PointingHandCursor);
}

// These cards have nothing to click, so they leave mouse events unaccepted and Qt passes them on
// to the parent. The point (50, 50) lies inside all three, the lowest of which is 65 points high.
TEST(ChartCards, OtherCardsLeaveTheMouseToTheirParent) {
    BarChart bars(320, u"t"_s, u""_s, twoSeries, {u"월"_s}, {{1, 1}}, count);
    HBarChart rows(320, u"t"_s, u""_s, {}, {{u"a"_s, Tint(SysColor::Red), {1}}}, count);
    ProgressCard progress(320, u"t"_s, u""_s, {{u"a"_s, 1, Tint(SysColor::Red)}});
    for (QWidget* w : QList<QWidget*>{&bars, &rows, &progress}) {
        EXPECT_FALSE(test::mouse(w, QEvent::MouseButtonPress, {50, 50}));
        EXPECT_FALSE(test::mouse(w, QEvent::MouseButtonRelease, {50, 50}));
        EXPECT_NE(w->cursor().shape(), Qt::PointingHandCursor);
    }
}

// ---- Progress

TEST(ProgressCard, SegmentsShareTheTrack) {
    const double top = ChartCard::headH(true);
    EXPECT_EQ(ProgressCard::track(320, top), QRectF(14, top, 292, 8));
    struct Case {
        const char* name;
        QList<ProgressCard::Seg> segs;
        // The counts add up to 4, so one unit is 292 / 4 = 73 points: the first piece ends at 14 +
        // 73 = 87 and the last takes 3 × 73 = 219. The zero between them leaves neither a piece
        // nor a gap. A sum of zero gives an empty plan, so nothing is divided by it.
        QList<ChartSegment> want;
    } cases[] = {
        {"counts split the width",
         {{u"a"_s, 1, Tint(SysColor::Green)},
          {u"b"_s, 0, Tint(SysColor::Gray)},
          {u"c"_s, 3, Tint(SysColor::Orange)}},
         {{QRectF(14, top, 73, 8), Tint(SysColor::Green)},
          {QRectF(87, top, 219, 8), Tint(SysColor::Orange)}}},
        {"all zero draws only the track", {{u"a"_s, 0, Tint(SysColor::Green)}}, {}},
        {"no segments", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressCard::plan(320, top, c.segs), c.want) << c.name;
}

// ---- Profile tile

struct TileFixture : ::testing::Test {
    // Made for each test and deleted with its contents afterwards.
    QTemporaryDir dir;
    // Paints a small portrait of 48 × 48 pixels, saves it in the temporary folder and returns its
    // path, so that the tests need no image file of their own.
    QString pngPath() {
        QImage img(48, 48, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels until it is filled.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 48, 48);
        g.setColorAt(0, QColor(0xF2, 0x9B, 0x6C));
        g.setColorAt(1, QColor(0xC2, 0x4E, 0x8A));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QRectF(16, 9, 16, 16));
        // Reaches down to 58 and is cut off by the image's lower edge at 48.
        p.drawEllipse(QRectF(8, 28, 32, 30));
        // The painter has to let go of the image before it is saved.
        p.end();
        const QString path = dir.filePath(u"mina.png"_s);
        img.save(path);
        return path;
    }
};

TEST_F(TileFixture, LayoutWithoutAvatar) {
    // No avatar is given, so the tile has to draw the named symbol in the tint passed after it.
    ProfileTile tile(QRectF(20, 30, 200, ProfileTile::tileHeight), std::nullopt, u"person.fill"_s,
                     Tint(SysColor::Purple), u"mina"_s, u"구성원"_s);
    EXPECT_EQ(tile.geometry(), QRect(20, 30, 200, 52));
    EXPECT_EQ(tile.cornerRadius(), 9);
    EXPECT_EQ(tile.background(), Tint(SysColor::Label, 0.045));
    EXPECT_EQ(tile.alpha(), 1);
    EXPECT_EQ(tile.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(tile.toolTip(), u"mina\n구성원"_s);

    ImageView* av = tile.av();
    // The avatar of 32 points is centred in the height of 52, (52 - 32) / 2 = 10, and its radius
    // of half its size makes it a circle.
    EXPECT_EQ(av->geometry(), QRect(10, 10, 32, 32));
    EXPECT_EQ(av->cornerRadius(), 16);
    EXPECT_EQ(av->tint(), Tint(SysColor::Purple));
    EXPECT_EQ(av->background(), Tint(SysColor::Purple, 0.15));
    // Equal cache keys mean the same shared image, not just the same pixels. This holds as long as
    // symbolImage hands out one image for equal arguments.
    EXPECT_EQ(av->image().cacheKey(),
              symbolImage(u"person.fill"_s, 14, Weight::Semibold).cacheKey());

    // The text starts 10 points after the avatar, at 10 + 32 + 10 = 52, and ends 10 before the
    // tile's edge, which leaves 200 - 62 = 138.
    EXPECT_EQ(tile.nameL()->geometry(), QRect(52, 8, 138, 17));
    EXPECT_EQ(tile.subL()->geometry(), QRect(52, 26, 138, 15));
    EXPECT_EQ(tile.nameL()->font(), font(12.5, Weight::Semibold));
    EXPECT_EQ(tile.subL()->font(), font(11));
    EXPECT_EQ(tile.nameL()->color(), Tint(SysColor::Label));
    EXPECT_EQ(tile.subL()->color(), Tint(SysColor::SecondaryLabel));
    // The name and the second line wrap in a tile the grid made taller.
    EXPECT_EQ(tile.nameL()->lines(), 3);
    EXPECT_EQ(tile.subL()->lines(), 3);
}

TEST_F(TileFixture, AvatarImageReplacesTheSymbol) {
    const QString path = pngPath();
    ProfileTile tile(QRectF(0, 0, 180, 52), QImage(path), u"person.fill"_s, Tint(SysColor::Purple),
                     u"mina"_s, u"구성원"_s, Tint(SysColor::Green), true);
    ImageView* av = tile.av();
    EXPECT_EQ(av->image().size(), QSize(48, 48));
    // A photo needs neither the tint nor the pale disc behind it, so both are absent and not
    // merely transparent.
    EXPECT_FALSE(av->tint());
    EXPECT_FALSE(av->background());
    EXPECT_EQ(tile.subL()->color(), Tint(SysColor::Green));
    // The last constructor argument dims the tile.
    EXPECT_EQ(tile.alpha(), 0.62);

    // An image that did not load falls back to the symbol.
    ProfileTile missing(QRectF(0, 0, 180, 52), QImage(dir.filePath(u"nobody.png"_s)), u"cpu"_s,
                        Tint(SysColor::Teal), u"bot"_s, u"에이전트"_s);
    // The optional does hold a QImage here, but a null one, so the tile has to look at the image
    // itself and not just at whether one was passed.
    EXPECT_EQ(missing.av()->tint(), Tint(SysColor::Teal));
}

TEST_F(TileFixture, NarrowTileKeepsTwentyPointsOfText) {
    EXPECT_EQ(ProfileTile::textWidth(200), 138);
    // 70 - 62 would leave 8 points, so the least of 20 applies.
    EXPECT_EQ(ProfileTile::textWidth(70), 20);
    ProfileTile tile(QRectF(0, 0, 60, 52), std::nullopt, u"person.fill"_s, Tint(SysColor::Blue),
                     u"a-very-long-login-name"_s, u"구성원"_s);
    EXPECT_EQ(tile.nameL()->width(), 20);
    // Past its three lines the name is cut.
    EXPECT_EQ(tile.nameL()->shownLines().size(), 3);
    EXPECT_TRUE(tile.nameL()->shownLines().last().endsWith(u'…'));
}

TEST_F(TileFixture, ClickHoverAndDim) {
    // A dimmed tile differs in its opacity alone: clicks and hover have to work the same way in
    // both rounds.
    for (bool dim : {false, true}) {
        ProfileTile tile(QRectF(0, 0, 200, 52), std::nullopt, u"person.fill"_s,
                         Tint(SysColor::Blue), u"mina"_s, u"구성원"_s,
                         Tint(SysColor::SecondaryLabel), dim);
        click(&tile, {100, 26}); // nothing set yet
        int clicks = 0;
        tile.onClick = [&] { ++clicks; };
        click(&tile, {100, 26});
        // The last point inside the tile. The release at x = 200 further down is one past it and
        // counts as outside.
        click(&tile, {199, 51});
        EXPECT_EQ(clicks, 2) << dim;
        // Released outside: no click.
        press(&tile, {100, 26});
        release(&tile, {100, 60});
        release(&tile, {-1, 20});
        release(&tile, {200, 20});
        EXPECT_EQ(clicks, 2) << dim;

        enter(&tile);
        // Hovering doubles the background's opacity, and leaving has to bring the first value
        // back.
        EXPECT_EQ(tile.background(), Tint(SysColor::Label, 0.09)) << dim;
        leave(&tile);
        EXPECT_EQ(tile.background(), Tint(SysColor::Label, 0.045)) << dim;
        EXPECT_EQ(tile.alpha(), dim ? 0.62 : 1.0);
    }
}

// Sends a press of the right button straight to the widget and tells whether it was accepted.
// sendEvent runs at once and does not take the event over, so it can live on the stack and be read
// afterwards.
bool rightPress(QWidget* w, QPointF at) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

TEST_F(TileFixture, RightClickPopsTheMenuAtThePointer) {
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* tile = new ProfileTile(QRectF(20, 30, 200, 52), std::nullopt, u"person.fill"_s,
                                 Tint(SysColor::Blue), u"mina"_s, u"구성원"_s);
    // The window now owns the tile and deletes it, so the plain new needs no delete. A child added
    // before show() appears together with its window.
    tile->setParent(&window);
    window.show();

    EXPECT_FALSE(rightPress(tile, {30, 20})) << "without a menu the parent gets it";
    EXPECT_TRUE(window.findChildren<QMenu*>().isEmpty());

    int asked = 0, ran = 0, clicks = 0;
    tile->onClick = [&] { ++clicks; };
    // The menu is asked for at the moment of the click, not when the tile is built, so it can
    // reflect the state at that time; asked counts the requests.
    tile->onMenu = [&] {
        ++asked;
        return Menu{menuItem(u"업무 맡기기"_s, u"plus"_s, false, true, [&] { ++ran; }),
                    menuItem(u"프로필 열기"_s)};
    };
    EXPECT_TRUE(rightPress(tile, {30, 20}));
    EXPECT_EQ(asked, 1);
    // The window's, so a redraw that takes the tile leaves it.
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    ASSERT_EQ(menus.size(), 1);
    QMenu* menu = menus[0];
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), u"업무 맡기기"_s);
    // With the window at (100, 100) and the tile at (20, 30) in it, this is (150, 150) on the
    // screen.
    EXPECT_EQ(menu->pos(), tile->mapToGlobal(QPoint(30, 20)));
    menu->actions().at(0)->trigger();
    // Delivers what is waiting in the event queue, so an action that runs through the queue is
    // counted as well.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(clicks, 0) << "a right click is not a click";
    menu->close();
    // An object given to deleteLater goes away when its DeferredDelete event is handled. No event
    // loop runs here, and a plain sendPostedEvents() would leave such events waiting, so they are
    // asked for by type. Afterwards the closed menu must be gone, or menus would pile up in the
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QMenu*>().isEmpty());
}

} // namespace
} // namespace quill

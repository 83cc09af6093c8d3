/*
 * Checks a tab bar from its arithmetic up to its pixels. The static helpers for cells, hits and
 * badges are fed plain numbers first; then real bars are pressed, hovered and rendered to show
 * that the same rules hold in a widget. Cells run from left to right and fill the whole width, and
 * presses, hover and the place of a badge all depend on them. The text scale in M is shared, so it
 * is set before a bar is built and put back afterwards.
 */
#include "events.h"
#include "foundation/app.h"
#include "kit/tabbar.h"
#include "render.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::leave;
using test::press;

TEST(TabBar, CellLayout) {
    // The three lists hold the width each title needs at 11.5, 10.5 and 9.5. The first size whose
    // sum fits the bar is taken, and 9.5 is taken even if it does not fit. Cells are equal if no
    // title needs more than its share; otherwise the width is split in proportion: needs of 150
    // and five times 50 add up to 400, so in 600 each grows by 1.5, to 225 and 75.
    const QList<double> six(6, 90);
    struct Case {
        const char* name;
        double width;
        QList<double> n115, n105, n95;
        double size;
        QList<TabCell> want;
    } cases[] = {
        {"equal when all fit the share",
         600,
         six,
         six,
         six,
         11.5,
         {{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}}},
        {"a wide title: proportional at 11.5",
         600,
         {150, 50, 50, 50, 50, 50},
         {140, 40, 40, 40, 40, 40},
         {130, 30, 30, 30, 30, 30},
         11.5,
         {{0, 225}, {225, 75}, {300, 75}, {375, 75}, {450, 75}, {525, 75}}},
        {"too wide at 11.5: 10.5",
         300,
         {200, 200},
         {100, 200},
         {50, 50},
         10.5,
         {{0, 100}, {100, 200}}},
        {"too wide at 10.5: 9.5, squeezed",
         100,
         {200, 200},
         {150, 150},
         {150, 50},
         9.5,
         {{0, 75}, {75, 25}}},
        {"exactly the width is not too wide",
         300,
         {100, 200},
         {1, 1},
         {1, 1},
         11.5,
         {{0, 100}, {100, 200}}},
        {"no titles", 300, {}, {}, {}, 11.5, {}},
    };
    for (const Case& c : cases) {
        const TabCells got = TabBar::layoutCells(c.width, c.n115, c.n105, c.n95);
        EXPECT_EQ(got.size, c.size) << c.name;
        // The loop below indexes the cells by the expected count, so a wrong count has to end the
        // test here.
        ASSERT_EQ(got.cells.size(), c.want.size()) << c.name;
        for (qsizetype i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(got.cells[i].x, c.want[i].x, 1e-9) << c.name << " cell " << i;
            EXPECT_NEAR(got.cells[i].width, c.want[i].width, 1e-9) << c.name << " cell " << i;
        }
        if (!got.cells.isEmpty()) {
            EXPECT_NEAR(got.cells.last().x + got.cells.last().width, c.width, 1e-9) << c.name;
        }
    }
}

TEST(TabBar, HitIndex) {
    const QList<TabCell> cells{{0, 50}, {50, 80}, {130, 40}};
    struct Case {
        // A cell owns its left edge but not its right: 49.9 is still in the first, 50 in the
        // second. Points outside go to the nearest end.
        double x;
        int want;
    } cases[] = {{-5, 0}, {0, 0}, {49.9, 0}, {50, 1}, {129, 1}, {130, 2}, {500, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TabBar::hitIndex(cells, c.x), c.want) << c.x;
    // With no cells the answer is still 0, so the index alone does not show that a tab exists.
    EXPECT_EQ(TabBar::hitIndex({}, 10), 0);
}

TEST(TabBar, Badges) {
    struct Case {
        qint64 count;
        QString text;
    } cases[] = {{100, u"99+"_s}, {12345, u"99+"_s}, {99, u"99"_s},
                 {1, u"1"_s},     {0, QString()},    {-4, QString()}};
    for (const Case& c : cases)
        EXPECT_EQ(TabBar::badgeText(c.count), c.text) << c.count;

    // Title + 4 + badge must fit the cell less 10.
    EXPECT_TRUE(TabBar::badgeFits(30, 16, 60));
    // 30 + 4 + 16 is exactly the 50 that a cell of 60 leaves and still fits; half a point more
    // does not.
    EXPECT_FALSE(TabBar::badgeFits(30.5, 16, 60));
    EXPECT_TRUE(TabBar::badgeFits(10, 20, 100));
}

TEST(TabBar, EveryCountKeepsItsBadgeInThePanel) {
    // The panel's bar at the default width, the demo's counts, each text size.
    struct Case {
        bool english;
        double fs;
        QList<qint64> counts;
    } cases[] = {
        {true, 1.0, {17, 3, 9, 4, 3, 6}},       {true, 1.1, {17, 3, 9, 4, 3, 6}},
        {false, 1.0, {17, 3, 9, 4, 3, 6}},      {false, 1.1, {17, 3, 9, 4, 3, 6}},
        {true, 1.1, {120, 99, 99, 99, 99, 99}}, {true, 0.92, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // The language comes before the bar, which has its titles as soon as it is built.
        test::Language lang(c.english, std::nullopt);
        M.fs = c.fs;
        TabBar bar(QRectF(0, 0, 428, 28));
        bar.counts = c.counts;
        for (int sel : {0, 4}) {
            bar.setSelected(sel);
            for (int i = 0; i < 6; ++i)
                EXPECT_TRUE(bar.countShown(i)) << (c.english ? "en" : "ko") << " fs " << c.fs
                                               << " tab " << i << " sel " << sel;
        }
    }
    M = Metrics{};
}

TEST(TabBar, StartsWithTheTabNames) {
    TabBar ko(QRectF(0, 0, 600, 30));
    EXPECT_EQ(ko.titles, tabNames());
    EXPECT_EQ(ko.counts, QList<qint64>(6, 0));
    EXPECT_EQ(ko.alerts, QList<bool>(6, false));
    EXPECT_EQ(ko.selected(), 0);
    EXPECT_EQ(ko.hover(), -1);
    // Short titles in a wide bar: equal cells at 11.5.
    const TabCells tc = ko.cells();
    EXPECT_EQ(tc.size, 11.5);
    ASSERT_EQ(tc.cells.size(), 6);
    // 600 over six tabs is 100 each, so the fourth begins at 300.
    EXPECT_EQ(tc.cells[3].x, 300);
    EXPECT_EQ(tc.cells[3].width, 100);

    test::English en("{}");
    TabBar enBar(QRectF(0, 0, 600, 30));
    EXPECT_EQ(enBar.titles, (QStringList{u"Inbox"_s, u"Sent"_s, u"Team"_s, u"Agents"_s,
                                         u"Commits"_s, u"Projects"_s}));
}

TEST(TabBar, ClicksSelectAndHoverFollowsThePointer) {
    TabBar bar(QRectF(0, 0, 300, 30));
    // Three titles of one letter share 300 equally, so the cells begin at 0, 100 and 200.
    bar.titles = {u"a"_s, u"b"_s, u"c"_s};
    QList<int> picked;
    bar.onSelect = [&](int i) { picked << i; };

    press(&bar, {299, 10}); // right of everything: the last tab
    press(&bar, {250, 10}); // the selected one again
    press(&bar, {105, 10});
    // Pressing the selected tab again is reported too, hence 2 twice.
    EXPECT_EQ(picked, (QList<int>{2, 2, 1}));
    EXPECT_EQ(bar.selected(), 1);

    test::moveTo(&bar, {10, 10});
    EXPECT_EQ(bar.hover(), 0);
    test::moveTo(&bar, {210, 10});
    EXPECT_EQ(bar.hover(), 2);
    // Dragging with a button down leaves the hover where it was.
    const QPointF at(110, 10);
    // A move event names no button of its own; the held one is in the button state. Without it, x
    // = 110 would hover the middle tab.
    QMouseEvent drag(QEvent::MouseMove, at, bar.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&bar, &drag);
    EXPECT_EQ(bar.hover(), 2);
    leave(&bar);
    EXPECT_EQ(bar.hover(), -1);
    // Without tracking, Qt sends moves only while a button is held, and the hover would not follow
    // a free pointer.
    EXPECT_TRUE(bar.hasMouseTracking());
}

// The colour at a point of a view drawn at twice the density.
QColor colorAt(QWidget* w, QPointF at) {
    const QImage img = test::render(w, false);
    return img.pixelColor((at * 2).toPoint());
}

bool bluish(const QColor& c) {
    // A grey or white pixel has as much red as blue, so it cannot pass both limits.
    return c.blue() > 200 && c.red() < 120;
}

TEST(TabBar, DroppedBadgeLeavesADotWhenAlerted) {
    // Two 30-point cells: a one-letter title and a 16-point badge need
    // more than the 20 points left, so the badge goes.
    TabBar bar(QRectF(0, 0, 60, 30));
    bar.titles = {u"a"_s, u"b"_s};
    bar.counts = {5, 5};
    bar.alerts = {true, false};
    // The dot: (cell right - 2 - 9, 2 + 4), 5 x 5.
    EXPECT_TRUE(bluish(colorAt(&bar, {21.5, 8.5})));
    // The same spot in the second cell, 60 - 11 + 2.5 = 51.5, stays free of blue because that tab
    // has no alert.
    EXPECT_FALSE(bluish(colorAt(&bar, {51.5, 8.5})));

    // Wide cells keep the badge, blue when alerted, and no dot.
    bar.resize(400, 30);
    const QImage img = test::render(&bar, false);
    EXPECT_FALSE(bluish(img.pixelColor(QPointF(200 - 11 + 2.5, 8.5).toPoint() * 2)));
    // Both count bluish pixels, one for each cell: the alerted badge must have some, the other
    // none.
    int blue = 0, grey = 0;
    for (int x = 0; x < img.width(); ++x) {
        // Row 30 of the image is 15 points down, the middle of the bar, and column 400 is where
        // the second cell begins.
        const QColor c = img.pixelColor(x, 30);
        if (x < 400 && bluish(c)) ++blue;
        if (x >= 400 && bluish(c)) ++grey;
    }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(grey, 0);
}

} // namespace
} // namespace quill

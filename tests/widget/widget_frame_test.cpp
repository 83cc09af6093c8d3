/*
 * These tests check where the widget puts its header controls and whether the position files in
 * the state folder match the windows on the screen. Most of them change a frame in some way, by
 * docking, content, a gesture or a shape, then call settle() and compare through
 * filesDescribeWindows(). The comparison has to come after settle(), because a re-layout may still
 * change a frame once the call that caused it has returned.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "kit/buttons.h"
#include "kit/tabbar.h"
#include "widget/store.h"
#include "widgettest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::filesDescribeWindows;
using test::hidden;
using test::readText;
using test::settle;
using test::WidgetTest;

// The expected numbers fit together: the tab bar has 10 points on either side of its 428, which
// makes the panel's 448. The refresh button starts 48 points after the title's width, both before
// and after a button is hidden.
TEST_F(WidgetTest, LayoutAtDefaultWidth) {
    trayIs(true);
    auto* w = new Widget();
    w->show();
    // layout() leaves no room for hidden buttons, so both are shown first to give the fuller row.
    for (IconButton* b : {test::probe(w).readAllBtn(), test::probe(w).envBtn()})
        b->show();
    w->layout();
    EXPECT_EQ(test::probe(w).panel()->width(), 448);
    EXPECT_EQ(test::probe(w).closeBtn()->x(), 410);
    EXPECT_EQ(test::probe(w).refreshBtn()->x(), 214);
    EXPECT_EQ(test::probe(w).tabBar()->geometry(), QRect(10, 52, 428, 28));
    EXPECT_EQ(test::probe(w).titleLabel()->width(), 166);

    // A button hidden for the tab leaves no gap.
    test::probe(w).envBtn()->hide();
    // The buttons to the left move right by 28, from 214 to 242, and the title gains the same 28,
    // from 166 to 194.
    w->layout();
    EXPECT_EQ(test::probe(w).refreshBtn()->x(), 242);
    EXPECT_EQ(test::probe(w).titleLabel()->width(), 194);
}

TEST_F(WidgetTest, WindowPositionFiles) {
    auto* primary = new Widget();
    primary->show();
    primary->openProjectWindow(u"a/b"_s, true);
    QFile wins(stateDir + u"/widget-wins"_s);
    ASSERT_TRUE(wins.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(wins.readAll()).split(u'\n');
    // One line for each window and no line end after the last, which would add an empty third
    // part. The primary window is named "-", a project window by its project.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"- "_s));
    EXPECT_TRUE(lines[1].startsWith(u"a/b "_s));
    QFile win(winPath);
    ASSERT_TRUE(win.open(QIODevice::ReadOnly));
    // Five fields with single spaces between them; a doubled or trailing space would raise the
    // count.
    EXPECT_EQ(QString::fromUtf8(win.readAll()).split(u' ').size(), 5);
}

TEST_F(WidgetTest, PositionFilesDescribeTheFramesTheWindowsEndWith) {
    // Set before the widget is built: a pinned widget is visible without a call to show().
    defaults().set(u"pinned"_s, true);
    auto* primary = new Widget();
    ASSERT_TRUE(primary->panelVisible());
    const double full = primary->panelFrame().height();
    settle();
    EXPECT_TRUE(filesDescribeWindows());

    // A second pinned window halves the column once the re-layout has run.
    Widget* proj = primary->openProjectWindow(u"a/b"_s, true);
    settle();
    // The extra point leaves room for rounding when the column is split in two.
    EXPECT_LT(primary->panelFrame().height(), full / 2 + 1);
    EXPECT_EQ(primary->panelFrame().height(), proj->panelFrame().height());
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();

    // Closing it gives the primary the whole column back.
    proj->closeWindow();
    settle();
    // Exactly the old height, with nothing left over from the split.
    EXPECT_EQ(primary->panelFrame().height(), full);
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();

    // Hiding writes nothing.
    const QString win = readText(winPath), wins = readText(stateDir + u"/widget-wins"_s);
    primary->hide();
    EXPECT_TRUE(hidden(primary));
    EXPECT_EQ(readText(winPath), win);
    EXPECT_EQ(readText(stateDir + u"/widget-wins"_s), wins);
}

// A height that follows the content: the files follow a feed that came
// after the window, as they follow a move.
TEST_F(WidgetTest, PositionFilesFollowAHeightTheContentSets) {
    auto* w = new Widget();
    // An empty feed gives a low panel to start from, so the thirty items below are sure to have
    // something to raise.
    test::probe(w).feed() = Feed{};
    w->show();
    // Rows are prepared in the background, so a height read before they are done could still
    // change.
    ASSERT_TRUE(test::waitFor([w] { return !w->preparingRows(); }));
    settle();
    const double before = w->panelFrame().height();
    Feed many;
    for (int i = 0; i < 30; ++i)
        many.unread << Item{.key = u"k"_s + QString::number(i),
                            .kind = u"댓글"_s,
                            .repo = u"team/app"_s,
                            .title = u"제목"_s,
                            .url = u"https://github.com/team/app/issues/1"_s,
                            .new_ = true};
    test::probe(w).feed() = many;
    // The feed was put in through the probe, so the signal has to be sent by hand for the widget
    // to take it up.
    Q_EMIT store().snapshotsChanged();
    ASSERT_TRUE(test::waitFor([w] { return !w->preparingRows(); }));
    settle();
    // Without a real change of height, files still holding the old frame would pass the next
    // check.
    ASSERT_GT(w->panelFrame().height(), before);
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();
}

// A frame set by hand, an edge dragged or the panel moved, or a shape
// chosen: the files tell the frame it ended with.
TEST_F(WidgetTest, PositionFilesFollowAResizeAMoveOrAShape) {
    enum class Gesture { Resize, Move, NarrowToIcon, ShortToBar, Icon };
    for (const Gesture g : {Gesture::Resize, Gesture::Move, Gesture::NarrowToIcon,
                            Gesture::ShortToBar, Gesture::Icon}) {
        SCOPED_TRACE(int(g));
        auto* w = new Widget();
        w->show();
        // Every gesture starts from the full panel, whatever shape the round before ended with.
        w->setShape(0);
        settle();
        ASSERT_TRUE(filesDescribeWindows());
        const QRectF f = w->panelFrame();
        switch (g) {
        case Gesture::Resize:
            // The left edge moves out by 120 and the width grows by as much, so the right edge
            // stays where it was.
            w->liveResize(QRectF(f.x() - 120, f.y(), f.width() + 120, f.height()));
            w->endResize(false);
            break;
        case Gesture::Move:
            // As y counts upwards, this moves the panel 80 to the left and 40 down.
            w->setPanelFrame(f.translated(-80, -40));
            w->endMove();
            break;
        case Gesture::NarrowToIcon:
            // Only 150 wide with the right edge held, narrow enough to become the icon when the
            // drag ends.
            w->liveResize(QRectF(f.right() - 150, f.y(), 150, f.height()));
            w->endResize(false);
            break;
        case Gesture::ShortToBar:
            // QRectF's bottom() is y plus height, which is the top edge on the screen here. The
            // panel keeps that edge and is cut to a height of 100. The flag passed to endResize()
            // is true for this change of height and false for the changes of width above.
            w->liveResize(QRectF(f.x(), f.bottom() - 100, f.width(), 100));
            w->endResize(true);
            break;
        case Gesture::Icon:
            w->setShape(2);
            break;
        }
        settle();
        // Guards the next check: had the gesture changed nothing, the files would match without
        // having been written again.
        ASSERT_NE(w->panelFrame(), f);
        EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();
        // Deleted before the next round, so that the files and the comparison deal with one window
        // at a time.
        delete w;
    }
}

} // namespace
} // namespace quill

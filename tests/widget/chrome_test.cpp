/*
 * Exercises moving and resizing the widget's window by mouse. Some tests call the header's
 * begin(), drag() and end() or the handles' resized() directly, in coordinates whose y grows
 * upward; others send Qt mouse events in screen pixels, whose y grows downward, so expected values
 * change sign between the two. Results are read from the panel's frame, from its mode (0 panel, 1
 * bar, 2 icon) and from the preferences stored under the window's own keys, which show whether a
 * gesture was kept.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "widget/chrome.h"
#include "widget/widget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using Edge = ResizeHandle::Edge;

class DragTest : public test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A project window: no timers or collector runs of its own.
        w = new Widget(u"team/app"_s);
        w->show();
    }
    // Setting the preference alone does not reshape the window; fitToTarget() then brings the
    // frame in line, so a test can measure it right away.
    void shape(int mode) {
        w->setPref(u"mode"_s, mode);
        w->fitToTarget();
    }
    // A button event (the left one unless told) at the current pointer.
    static void send(QWidget* to, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF global = QCursor::pos();
        // Qt tells apart the button that caused an event from those held during it: a move has no
        // causing button but a held one, and a release has a causing button but none held any
        // more.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent e(type, to->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        // Delivered synchronously, so the effects can be checked as soon as this returns.
        QApplication::sendEvent(to, &e);
    }
    // The same where the event happened, wherever the pointer is now.
    static void sendAt(QWidget* to, QEvent::Type type, const QPointF& global) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, to->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    static void click(QWidget* to) {
        send(to, QEvent::MouseButtonPress);
        send(to, QEvent::MouseButtonRelease);
    }
    // A stored posX is the sign that the window has a place of its own.
    bool hasPos() const { return defaults().has(w->windowKey(u"posX"_s)); }

    Widget* w = nullptr;
};

TEST_F(DragTest, HeaderDragThresholdLockAndClick) {
    const struct {
        const char* name;
        int mode;
        bool locked;
        // Points with y upward. The distance is the sum over both axes and counts as a drag from
        // 3: (2, 2) gives 4 and (0, -3) gives 3, while (1, 1) gives 2 and stays a click.
        QPointF by;
        bool moves;
        int modeAfter;
    } cases[] = {
        {"2+2 moves", 0, false, {2, 2}, true, 0},
        {"3 along one axis moves", 0, false, {0, -3}, true, 0},
        {"1+1 is a click: panel stays", 0, false, {1, 1}, false, 0},
        {"1+1 is a click: icon expands", 2, false, {1, -1}, false, 0},
        {"1+1 is a click: bar stays", 1, false, {-1, 1}, false, 1},
        {"icon dragged stays an icon", 2, false, {40, 0}, true, 2},
        {"locked: no move, no expansion", 2, true, {30, 30}, false, 2},
        {"locked panel stays", 0, true, {30, 30}, false, 0},
        {"locked icon still expands on a click", 2, true, {1, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shape(c.mode);
        w->setPref(u"locked"_s, c.locked);
        // An undefined value removes the stored place, so that hasPos() afterwards speaks for this
        // case alone.
        w->setPref(u"posX"_s, QJsonValue(QJsonValue::Undefined));
        const QRectF before = w->panelFrame();
        const QPointF at(600, 400);
        test::probe(w).header()->begin(at);
        EXPECT_EQ(test::probe(w).header()->startOrigin, before.topLeft());
        test::probe(w).header()->drag(at + c.by);
        EXPECT_EQ(test::probe(w).header()->moved, c.moves);
        // Set only when the lock stopped a real drag: (30, 30) on a locked window blocks, while
        // (1, 0) is below the threshold and remains a click, which is why the locked icon still
        // expands.
        EXPECT_EQ(test::probe(w).header()->blocked,
                  c.locked && !c.moves && c.by.manhattanLength() >= 3);
        EXPECT_EQ(w->panelFrame().topLeft(), before.topLeft() + (c.moves ? c.by : QPointF()));
        // The outcome is settled here: a move stores its place, and a click that was not blocked
        // expands the icon.
        test::probe(w).header()->end();
        EXPECT_EQ(w->mode(), c.modeAfter);
        EXPECT_EQ(hasPos(), c.moves) << "a move ends by storing the place";
    }
}

TEST_F(DragTest, DragAreaMovesTheWindowOnScreen) {
    shape(0);
    const QPoint before = test::probe(w).panel()->pos();
    // The press point need not lie on the header, since only the distance from it counts.
    test::probe(w).header()->begin({500, 500});
    test::probe(w).header()->drag({510, 480}); // y-up: 20 points down
    EXPECT_EQ(test::probe(w).panel()->pos(), before + QPoint(10, 20));
    // Each event is measured from the start, not from the last event.
    test::probe(w).header()->drag({505, 500});
    EXPECT_EQ(test::probe(w).panel()->pos(), before + QPoint(5, 0));
}

// The place is reset only if the window is a panel when the double click arrives. An icon
// qualifies because its first click has already turned it into one, while the bar stays a bar and
// keeps its place.
TEST_F(DragTest, DoubleClickResetsThePlaceOnlyInThePanel) {
    const struct {
        const char* name;
        int mode;
        bool resets;
        int modeAfter;
    } cases[] = {
        {"panel", 0, true, 0},
        {"bar: an ordinary press", 1, false, 1},
        {"icon: the first click expands, the second resets", 2, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shape(c.mode);
        // A stored place to lose; without it a reset could not be told from nothing happening.
        w->setPref(u"posX"_s, 300);
        w->setPref(u"posTop"_s, 700);
        click(test::probe(w).header());
        // Qt reports the second press of a double click as this event instead of another press, so
        // the full sequence is press, release, double click, release.
        send(test::probe(w).header(), QEvent::MouseButtonDblClick);
        send(test::probe(w).header(), QEvent::MouseButtonRelease);
        EXPECT_EQ(hasPos(), !c.resets);
        EXPECT_EQ(w->mode(), c.modeAfter);
    }
}

TEST_F(DragTest, LabelsStartADragButtonsKeepTheirClicks) {
    shape(0);
    for (QWidget* inside : {static_cast<QWidget*>(test::probe(w).titleLabel()),
                            static_cast<QWidget*>(test::probe(w).icon()),
                            static_cast<QWidget*>(test::probe(w).summary())}) {
        // Used as a probe: a press that reaches the header starts a new gesture and clears the
        // flag. A label passes the press on to it, while a button keeps the press and leaves the
        // flag set.
        test::probe(w).header()->blocked = true;
        send(inside, QEvent::MouseButtonPress);
        EXPECT_FALSE(test::probe(w).header()->blocked) << inside->metaObject()->className();
        send(inside, QEvent::MouseButtonRelease);
    }
    test::probe(w).header()->blocked = true;
    send(test::probe(w).pinBtn(), QEvent::MouseButtonPress);
    EXPECT_TRUE(test::probe(w).header()->blocked) << "the button took the press";
    send(test::probe(w).pinBtn(), QEvent::MouseButtonRelease);
}

TEST_F(DragTest, ResizedFrames) {
    // y-up; the start frame spans x 100..548, y 200..800.
    const QRectF sf(100, 200, 448, 600);
    // The side opposite the dragged edge stays put and the size is held to its limits. Dragging
    // the left edge keeps x at 548, so the minimum of 48 gives x 500 and the maximum of 820 gives
    // x -272. Dragging the bottom keeps the top at 800, so the minimum of 48 gives y 752. Travel
    // along the other axis is ignored for a plain edge.
    const struct {
        const char* name;
        Edge edge;
        double dx, dy;
        QRectF want;
    } cases[] = {
        {"left inward past the minimum", Edge::Left, 500, 0, {500, 200, 48, 600}},
        {"left outward past the maximum", Edge::Left, -1000, 0, {-272, 200, 820, 600}},
        {"left a little", Edge::Left, -20, 35, {80, 200, 468, 600}},
        {"right outward past the maximum", Edge::Right, 1000, 0, {100, 200, 820, 600}},
        {"right inward past the minimum", Edge::Right, -1000, 0, {100, 200, 48, 600}},
        {"bottom upward past the minimum", Edge::Bottom, 30, 1000, {100, 752, 448, 48}},
        {"bottom downward", Edge::Bottom, 0, -100, {100, 100, 448, 700}},
        {"bottom-left changes both", Edge::BottomLeft, 100, -50, {200, 150, 348, 650}},
        {"bottom-right changes both", Edge::BottomRight, 10, 10, {100, 210, 458, 590}},
        {"bottom-right never wider than 820", Edge::BottomRight, 900, 0, {100, 200, 820, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResizeHandle::resized(c.edge, sf, c.dx, c.dy), c.want) << c.name;
}

TEST_F(DragTest, ResizeGestureEndsInTheRightShape) {
    const struct {
        const char* name;
        int handle; // index in test::probe(w).handles()
        // Pointer travel in screen pixels (y down), as a share of the size.
        std::function<QPoint(const QRectF&)> travel;
        int modeAfter;
        bool widthStored, heightStored;
    } cases[] = {
        {"bottom up below 130: bar", 2,
         [](const QRectF& f) { return QPoint(0, -int(f.height() - 100)); }, 1, true, false},
        {"left in below 190: icon", 0,
         [](const QRectF& f) { return QPoint(int(f.width() - 150), 0); }, 2, false, false},
        {"right out: wider panel", 1, [](const QRectF&) { return QPoint(40, 0); }, 0, true, false},
        {"bottom-right out: both", 4, [](const QRectF&) { return QPoint(30, 50); }, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same width and without a stored height, as the earlier cases
        // may have left either behind.
        w->setPref(u"width"_s, 448);
        w->setPref(u"height"_s, QJsonValue(QJsonValue::Undefined));
        w->setPref(u"autoHeight"_s, QJsonValue(QJsonValue::Undefined));
        shape(0);
        const QRectF f = w->panelFrame();
        ResizeHandle* h = test::probe(w).handles()[c.handle];
        ASSERT_TRUE(h->isVisible());
        // send() reads the pointer's position, so the pointer has to be on the handle before the
        // press and at the end point before the move.
        QCursor::setPos(h->mapToGlobal(h->rect().center()));
        send(h, QEvent::MouseButtonPress);
        // The travel is worked out from the frame: the bottom case leaves 100 of the height, below
        // 130, and the left case leaves 150 of the width, below 190.
        QCursor::setPos(QCursor::pos() + c.travel(f));
        send(h, QEvent::MouseMove);
        send(h, QEvent::MouseButtonRelease);
        EXPECT_EQ(w->mode(), c.modeAfter);
        const QPoint t = c.travel(f);
        if (c.widthStored) {
            // Travel to the right widens from a right edge and narrows from the left one, and the
            // stored width is held between minW and maxW.
            EXPECT_EQ(defaults().number(w->windowKey(u"width"_s)),
                      std::clamp(f.width() + (c.handle == 0 ? -t.x() : t.x()), minW, maxW));
        }
        // A height is stored only when a bottom edge was dragged and the window is still a panel;
        // ending as a bar stores none.
        EXPECT_EQ(defaults().has(w->windowKey(u"height"_s)), c.heightStored);
        if (c.heightStored) {
            // Screen y grows downward, so pulling the bottom edge down by 50 adds 50 to the
            // height.
            EXPECT_EQ(defaults().number(w->windowKey(u"height"_s)), f.height() + t.y());
        }
    }
}

// A gesture the window handles late, after the pointer has moved on (a
// busy window, a fast drag), follows where each of its events happened.
TEST_F(DragTest, AGestureHandledLateFollowsItsEvents) {
    shape(0);
    const struct {
        const char* name;
        // Looked up through a function because the table is built without naming the test's own
        // widget.
        QWidget* (*target)(Widget*);
        QPoint travel; // screen pixels, y down
    } cases[] = {
        {"right edge", [](Widget* w) -> QWidget* { return test::probe(w).handles()[1]; }, {40, 0}},
        {"header", [](Widget* w) -> QWidget* { return test::probe(w).header(); }, {60, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* to = c.target(w);
        const QRectF before = w->panelFrame();
        // A point just inside the target's corner, turned into screen coordinates before the
        // window moves, since the same local point maps elsewhere afterwards.
        const QPointF start = to->mapToGlobal(QPointF(4, 4));
        const QPointF end = start + c.travel;
        // The pointer is at the end before the press is handled.
        QCursor::setPos(end.toPoint());
        // A handler that asked for the pointer's current place would take the end as its start and
        // see no travel, leaving the frame unchanged.
        sendAt(to, QEvent::MouseButtonPress, start);
        // The event halfway must not add to the total: the frame follows the distance from the
        // press, not the sum of the steps.
        sendAt(to, QEvent::MouseMove, start + c.travel / 2);
        sendAt(to, QEvent::MouseMove, end);
        sendAt(to, QEvent::MouseButtonRelease, end);
        const QRectF after = w->panelFrame();
        if (to == test::probe(w).header()) {
            // The frame's y grows upward, so 30 pixels down on the screen is -30 here.
            EXPECT_EQ(after.topLeft() - before.topLeft(), QPointF(c.travel.x(), -c.travel.y()));
        } else {
            EXPECT_EQ(after.width(), before.width() + c.travel.x());
        }
    }
}

TEST_F(DragTest, OnlyTheLeftButtonResizes) {
    shape(0);
    const QRectF before = w->panelFrame();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        for (ResizeHandle* h : test::probe(w).handles()) {
            SCOPED_TRACE(int(h->edge));
            ASSERT_TRUE(h->isVisible());
            QCursor::setPos(h->mapToGlobal(h->rect().center()));
            send(h, QEvent::MouseButtonPress, button);
            // With the left button this travel would change the frame at every handle, as each of
            // them reacts to at least one of the two axes.
            QCursor::setPos(QCursor::pos() + QPoint(-40, -40));
            send(h, QEvent::MouseMove, button);
            send(h, QEvent::MouseButtonRelease, button);
            EXPECT_EQ(w->panelFrame(), before);
            EXPECT_EQ(w->mode(), 0);
            // The frame staying put is not enough: a size or place written to the preferences
            // would show up at the next layout.
            for (const char16_t* key : {u"width", u"height", u"autoHeight", u"posX"})
                EXPECT_FALSE(defaults().has(w->windowKey(QString::fromUtf16(key))))
                    << QString::fromUtf16(key).toStdString();
        }
    }
}

TEST_F(DragTest, HandlesReportHeightChangesOnlyForBottomEdges) {
    const std::pair<Edge, bool> cases[] = {{Edge::Left, false},
                                           {Edge::Right, false},
                                           {Edge::Bottom, true},
                                           {Edge::BottomLeft, true},
                                           {Edge::BottomRight, true}};
    // Each handle is a temporary child of the window and is destroyed at the end of the statement,
    // which also takes it out of the window's children.
    for (const auto& [edge, changes] : cases)
        EXPECT_EQ(ResizeHandle(edge, w).changesHeight(), changes) << int(edge);
}

TEST_F(DragTest, WithoutItsWidgetTheHeaderStillMoves) {
    // Has no parent, so it is its own window and the drag moves the area itself.
    DragArea area;
    area.resize(200, 40);
    area.show();
    const QPointF origin = area.window() == &area ? QPointF(area.pos()) : QPointF();
    area.begin({100, 100});
    area.drag({110, 100});
    area.end(); // reports to nobody
    // 10 to the right and nothing along y, so the check holds whichever way y grows.
    EXPECT_EQ(QPointF(area.pos()), origin + QPointF(10, 0));
}

} // namespace
} // namespace quill

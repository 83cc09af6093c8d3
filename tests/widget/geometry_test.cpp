/*
 * Checks the arithmetic that places windows on screens and the parts inside a window. Stored
 * values are read into a WindowPrefs, targetFrame turns that and a FrameContext into a frame, and
 * endResizeAction and endMoveAction turn a finished drag back into values to store. Screen frames
 * have y growing upwards, so a window's top is its maxY, while layoutWindow counts y down from the
 * window's top. Mode 0 is the panel, 1 the bar and 2 the icon; side 0 is left and 1 is right.
 */
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "kit/style.h"
#include "projects/pickers.h"
#include "projects/tabstate.h"
#include "support.h"
#include "widget/geometry.h"

#include <QFontMetricsF>
#include <QJsonObject>
#include <QRegion>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using L = WindowLayout;

// ---- Keys and stored values ----

TEST(WindowKeys, PerWindowNamesArePrefixedOthersArePlain) {
    // A named window's id is its name behind "p:". The window without a name has an empty id, and
    // so uses the plain keys.
    const QString wid = windowId(u"a/b"_s);
    EXPECT_EQ(wid, u"p:a/b"_s);
    EXPECT_EQ(windowId(std::nullopt), QString());
    EXPECT_EQ(windowKeys().size(), 12);

    // Reading and writing may go to different keys. For p:a/b, mode uses p:a/b.mode both ways, but
    // bgOpacity is looked up under the prefixed key and written to the plain one, so that write is
    // not tied to one window.
    struct Case {
        QString wid, name, read, write;
    } cases[] = {
        {wid, u"mode"_s, u"p:a/b.mode"_s, u"p:a/b.mode"_s},
        {wid, u"iconRight"_s, u"p:a/b.iconRight"_s, u"p:a/b.iconRight"_s},
        {wid, u"bgOpacity"_s, u"p:a/b.bgOpacity"_s, u"bgOpacity"_s},
        {wid, u"tab"_s, u"p:a/b.tab"_s, u"tab"_s},
        {QString(), u"mode"_s, u"mode"_s, u"mode"_s},
        {QString(), u"bgOpacity"_s, u"bgOpacity"_s, u"bgOpacity"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowKey(c.wid, c.name), c.read) << c.name.toStdString();
        EXPECT_EQ(prefKeyFor(c.wid, c.name), c.write) << c.name.toStdString();
    }
}

// Makes a lookup over an object in memory, so that reading can be tested without the settings
// store. The object is captured by copy, and the returned function does not depend on the
// argument's lifetime.
PrefLookup lookupIn(const QJsonObject& o) {
    return [o](const QString& key) -> Opt<QJsonValue> {
        // An absent key has to come back as nullopt. QJsonObject::value would return an undefined
        // value for it, which is still a value inside the optional and would hide that nothing was
        // stored.
        if (!o.contains(key)) return std::nullopt;
        return o.value(key);
    };
}

TEST(WindowPrefsRead, AbsentKeysReadAsDefaults) {
    const WindowPrefs p = readWindowPrefs(u"p:a/b"_s, lookupIn({}));
    // This comparison alone would still pass if a default changed, so the checks after it pin the
    // numbers themselves.
    EXPECT_EQ(p, WindowPrefs{});
    EXPECT_EQ(p.panelWidth(), 448);
    EXPECT_EQ(p.dockSide, 1);
    EXPECT_TRUE(p.autoHeight);
    EXPECT_FALSE(p.ppos);
}

TEST(WindowPrefsRead, PerWindowValuesWinOverGlobalOnes) {
    // The stored types are mixed: the string "yes" reads as true, the string "300" as 300 and the
    // number 0 as false. Reading converts such values instead of asking for one exact JSON type.
    const QJsonObject store{
        {u"dockSide"_s, 0},
        {u"dockScreen"_s, u"DP-1"_s},
        {u"mode"_s, 1},
        {u"p:a/b.dockSide"_s, 1},
        {u"p:a/b.mode"_s, 7},
        {u"p:a/b.anchor"_s, 9},
        {u"p:a/b.posX"_s, 120.5},
        {u"p:a/b.pinned"_s, u"yes"_s},
        {u"p:a/b.autoHeight"_s, false},
        {u"p:a/b.height"_s, u"300"_s},
        {u"p:a/b.iconRight"_s, 0},
    };
    const WindowPrefs p = readWindowPrefs(u"p:a/b"_s, lookupIn(store));
    EXPECT_EQ(p.dockSide, 1);
    EXPECT_EQ(p.dockScreen, u"DP-1"_s); // none per window: the global one
    EXPECT_EQ(p.mode, 2);               // clamped
    // 9 is held to the highest anchor, 4, just as mode 7 is held to 2.
    EXPECT_EQ(p.anchor, 4);
    ASSERT_TRUE(p.ppos);
    EXPECT_EQ(*p.ppos, QPointF(120.5, 0)); // posX alone still counts as a position
    EXPECT_TRUE(p.pinned);
    EXPECT_FALSE(p.autoHeight);
    EXPECT_EQ(p.height, 300);
    EXPECT_EQ(p.iconRight, false);

    // An empty id reads the plain keys only: dockSide is 0 and mode is 1, although the p:a/b
    // entries hold 1 and 7. A mode below the range, -3, comes back as 0.
    const WindowPrefs primary = readWindowPrefs(QString(), lookupIn(store));
    EXPECT_EQ(primary.dockSide, 0);
    EXPECT_EQ(primary.mode, 1);
    EXPECT_EQ(readWindowPrefs(QString(), lookupIn({{u"mode"_s, -3}})).mode, 0);
}

TEST(WindowPrefsRead, ReadsTheApplicationStore) {
    test::TempHome home;
    defaults().set(u"p:a/b.mode"_s, 2);
    defaults().set(u"width"_s, 1000);
    EXPECT_EQ(readWindowPrefs(u"p:a/b"_s).mode, 2);
    EXPECT_EQ(readWindowPrefs(QString()).mode, 0);
    // The plain width of 1000 counts for the primary window, held to 820, but p:a/b does not
    // inherit it and stays at 448. The fallback to a global value seen with dockScreen therefore
    // does not extend to the width.
    EXPECT_EQ(readWindowPrefs(QString()).panelWidth(), 820);
    EXPECT_EQ(readWindowPrefs(u"p:a/b"_s).panelWidth(), 448);
}

TEST(WindowPrefsRead, WidthIsClamped) {
    // The clamp sits in panelWidth, so the width field itself may hold 100 or 1000. Code that
    // needs the width to show has to call panelWidth, which also turns an unset width into 448.
    struct Case {
        Opt<double> stored;
        double want;
    } cases[] = {{100, 240}, {1000, 820}, {500, 500}, {std::nullopt, 448}};
    for (const auto& c : cases) {
        WindowPrefs p;
        p.width = c.stored;
        EXPECT_EQ(p.panelWidth(), c.want) << c.stored.value_or(-1);
    }
}

// ---- Screens and frames ----

// The main screen with a 25 pt menu bar, and a second one to its right.
Screens twoScreens() {
    // Each entry is a name, the full frame and the visible part. With y growing upwards the menu
    // bar takes 875 to 900 on A. B starts exactly where A ends, at x 1440, which the tests at the
    // shared edge rely on.
    return {{{u"A"_s, QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)},
             {u"B"_s, QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)}},
            0};
}

TEST(DockScreen, NameThenMainThenFirst) {
    // A matching name wins, then the main screen, then index 0 when mainIndex is -1. An empty list
    // gives -1, so a caller has to test for that before using the index.
    Screens s = twoScreens();
    EXPECT_EQ(dockScreenIndex(s, u"B"_s), 1);
    EXPECT_EQ(dockScreenIndex(s, u"gone"_s), 0);
    EXPECT_EQ(dockScreenIndex(s, std::nullopt), 0);
    s.mainIndex = 1;
    EXPECT_EQ(dockScreenIndex(s, std::nullopt), 1);
    s.mainIndex = -1;
    EXPECT_EQ(dockScreenIndex(s, u"gone"_s), 0);
    EXPECT_EQ(dockScreenIndex(Screens{}, u"A"_s), -1);
}

TEST(TargetFrame, NoScreenKeepsTheFrame) {
    // Without a screen there is nothing to place a window on. Both free and pinned windows then
    // get an empty optional, not an empty rectangle, so the caller can tell "no answer" from a
    // frame.
    WindowPrefs p;
    EXPECT_FALSE(targetFrame(p, {}));
    p.pinned = true;
    EXPECT_FALSE(targetFrame(p, {}));
}

// Default preferences with the pin set, docked to the right unless 0 is passed.
WindowPrefs pinnedPrefs(qint64 side = 1) {
    WindowPrefs p;
    p.pinned = true;
    p.dockSide = side;
    return p;
}

TEST(PinnedColumn, WindowsShareTheSideTopDown) {
    const Screens s = twoScreens();
    const ColumnPeer peer = columnPeer(pinnedPrefs(), true, s);

    // A single window fills the column: 875 less 10 pt at each end is 855 high, and x is 1440 -
    // 448 - 10 = 982.
    FrameContext one{s, 200, {peer}, 0};
    EXPECT_EQ(targetFrame(pinnedPrefs(), one), QRectF(982, 10, 448, 855));

    // Three windows share 875 - 20 - 2 * 8 = 839, which is floored to 279 each. The first reaches
    // up to 865, so its y is 586; each next one lies 279 + 8 lower, at 299 and 12.
    FrameContext three{s, 200, {peer, peer, peer}, 0};
    const double wantY[] = {875 - 289, 875 - 576, 875 - 863};
    for (int i = 0; i < 3; ++i) {
        three.self = i;
        EXPECT_EQ(targetFrame(pinnedPrefs(), three), QRectF(982, wantY[i], 448, 279)) << i;
    }

    // The left side starts 10 pt from the left edge.
    FrameContext left{s, 200, {columnPeer(pinnedPrefs(0), true, s)}, 0};
    EXPECT_EQ(targetFrame(pinnedPrefs(0), left), QRectF(10, 10, 448, 855));
}

TEST(PinnedColumn, OnlyVisiblePeersOfTheSameColumnTakePlace) {
    const Screens s = twoScreens();
    const ColumnPeer shown = columnPeer(pinnedPrefs(), true, s);
    const ColumnPeer hidden = columnPeer(pinnedPrefs(), false, s);
    const ColumnPeer otherSide = columnPeer(pinnedPrefs(0), true, s);
    WindowPrefs onB = pinnedPrefs();
    onB.dockScreen = u"B"_s;
    const ColumnPeer otherScreen = columnPeer(onB, true, s);
    const ColumnPeer unpinned = columnPeer(WindowPrefs{}, true, s);

    // Two real members: H = floor((875 - 20 - 8) / 2) = 423.
    FrameContext ctx{s, 200, {shown, hidden, otherSide, otherScreen, unpinned, shown}, 5};
    EXPECT_EQ(targetFrame(pinnedPrefs(), ctx), QRectF(982, 875 - 10 - 2 * 423 - 8, 448, 423));

    // The hidden window placing itself still counts.
    ctx.self = 1;
    EXPECT_EQ(targetFrame(pinnedPrefs(), ctx), QRectF(982, 875 - 10 - 2 * 279 - 8, 448, 279));

    // Docked to the second screen: alone in that column.
    ctx.self = 3;
    EXPECT_EQ(targetFrame(onB, ctx), QRectF(1440 + 1920 - 458, 10, 448, 1060));
}

TEST(PinnedColumn, IgnoresPositionHeightAndAnchor) {
    const Screens s = twoScreens();
    // Each of these settings would by itself change a free window's frame. Pinning overrides them
    // all, and the result is the same as for a window that has only the pin.
    WindowPrefs p = pinnedPrefs();
    p.ppos = QPointF(100, 400);
    p.height = 300;
    p.autoHeight = false;
    p.anchor = 3;
    FrameContext ctx{s, 200, {columnPeer(p, true, s)}, 0};
    EXPECT_EQ(targetFrame(p, ctx), QRectF(982, 10, 448, 855));
}

// One screen, 25 pt higher than its visible part. With no peers and self at -1, the context
// describes a window outside the pinned column, so only the rules for free windows apply.
FrameContext mainOnly(double visibleHeight, double content) {
    return {
        {{{u"A"_s, QRectF(0, 0, 1440, visibleHeight + 25), QRectF(0, 0, 1440, visibleHeight)}}, 0},
        content,
        {},
        -1};
}

TEST(FreeFrame, AutomaticHeight) {
    // The automatic height is the content plus 164: 200 gives 364. It is held between 320 and 78 %
    // of the visible height, which is 702 of 900. A stored height is a further cap with 180 as its
    // floor, so content 2000 with 100 stored gives 180.
    struct Case {
        double content;
        double stored;
        bool autoHeight;
        double want;
    } cases[] = {
        {0, 0, true, 320},                              // never below 320 automatically
        {2000, 0, true, 702},                           // at most 78 % of the visible height
        {2000, 500, true, 500},                         // a stored height caps the automatic one
        {200, 500, true, 364},  {2000, 100, true, 180}, // never below minH
        {200, 400, false, 400},                         // a fixed height
        {200, 100, false, 180}, {2000, 0, false, 702},  // no fixed height: automatic
    };
    for (const auto& c : cases) {
        WindowPrefs p;
        p.height = c.stored;
        p.autoHeight = c.autoHeight;
        const auto r = targetFrame(p, mainOnly(900, c.content));
        // ASSERT and not EXPECT, because the lines below read through the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->height(), c.want) << c.content << " " << c.stored;
        EXPECT_EQ(maxY(*r), 890); // top-right corner, 10 pt margin
        EXPECT_EQ(minX(*r), 1440 - 448 - 10);
    }
}

TEST(FreeFrame, StoredPlace) {
    const Screens s = twoScreens();
    // The stored point is the top-left corner, so a top of 700 with height 364 gives y 336.
    // Sideways the clamp goes to the bare screen edge, 1440 - 448 = 992, without the 10 pt margin.
    // At the bottom the margin holds: a top at 100 leaves a height of 90, even though that is less
    // than the 180 that otherwise limits it.
    struct Case {
        const char* what;
        QPointF pos;
        QRectF want;
    } cases[] = {
        {"on the main screen", {300, 700}, {300, 336, 448, 364}},
        {"clamped inside horizontally", {1300, 700}, {992, 336, 448, 364}},
        {"on the second screen", {1500, 1000}, {1500, 636, 448, 364}},
        {"top 100 above the bottom", {300, 100}, {300, 10, 448, 90}},
        // (posX + 20, posTop - 10) lies on no screen: the main screen's corner.
        {"off every screen", {5000, 5000}, {982, 501, 448, 364}},
        // The probe on the shared edge belongs to the screen on the right.
        {"probe on the shared edge", {1420, 700}, {1440, 336, 448, 364}},
    };
    for (const auto& c : cases) {
        WindowPrefs p;
        p.ppos = c.pos;
        EXPECT_EQ(targetFrame(p, {s, 200, {}, -1}), c.want) << c.what;
    }
}

TEST(FreeFrame, AnchoredToCorners) {
    const Screens s = twoScreens();
    // Anchors 1 to 4 are top left, top right, bottom left and bottom right, 10 pt in from the
    // visible part. At the top, y is 875 - 10 - 364 = 501. In the last case the stored point lies
    // on B, so x is 1440 + 10.
    struct Case {
        int anchor;
        Opt<QPointF> pos;
        QRectF want;
    } cases[] = {
        {1, std::nullopt, {10, 501, 448, 364}},
        {2, std::nullopt, {982, 501, 448, 364}},
        {3, std::nullopt, {10, 10, 448, 364}},
        {4, std::nullopt, {982, 10, 448, 364}},
        // The screen of the stored position, not the position itself.
        {3, QPointF(1500, 1000), {1450, 10, 448, 364}},
    };
    for (const auto& c : cases) {
        WindowPrefs p;
        p.anchor = c.anchor;
        p.ppos = c.pos;
        EXPECT_EQ(targetFrame(p, {s, 200, {}, -1}), c.want) << c.anchor;
    }
    // A tall fixed height leaves 10 pt at both ends.
    WindowPrefs tall;
    tall.anchor = 1;
    tall.autoHeight = false;
    tall.height = 2000;
    EXPECT_EQ(targetFrame(tall, {s, 200, {}, -1}), QRectF(10, 10, 448, 855));
}

// ---- Shapes ----

TEST(Shaped, BarAndIconPlacement) {
    const QRectF vf(0, 0, 1440, 875);
    const QRectF right(982, 501, 448, 364); // midX in the right half
    const QRectF left(10, 501, 448, 364);
    // Shaping cuts a bar 48 pt high or a 48 pt square out of the panel frame. Both frames reach up
    // to 865, so a piece at the top starts at 817 and one at the bottom at 501. For the icon's end
    // a pinned window's dock side counts first, then the anchor, then iconRight, and last the
    // nearer half of the screen: the middle of the right frame is 1206, past 720, so the icon goes
    // to 1430 - 48 = 1382.
    struct Case {
        const char* what;
        int mode;
        bool pinned;
        qint64 side;
        int anchor;
        Opt<bool> iconRight;
        QRectF r;
        QRectF want;
    } cases[] = {
        {"panel unchanged", 0, false, 1, 3, {}, right, right},
        {"bar keeps the top", 1, false, 1, 0, {}, right, {982, 817, 448, 48}},
        {"bar anchored low keeps the bottom", 1, false, 1, 4, {}, right, {982, 501, 448, 48}},
        {"icon nearer the right edge", 2, false, 1, 0, {}, right, {1382, 817, 48, 48}},
        {"icon nearer the left edge", 2, false, 1, 0, {}, left, {10, 817, 48, 48}},
        {"icon stored left", 2, false, 1, 0, false, right, {982, 817, 48, 48}},
        {"icon stored right", 2, false, 1, 0, true, left, {410, 817, 48, 48}},
        {"icon bottom-left", 2, false, 1, 3, true, right, {982, 501, 48, 48}},
        {"icon bottom-right", 2, false, 1, 4, false, left, {410, 501, 48, 48}},
        {"icon top-left", 2, false, 1, 1, true, right, {982, 817, 48, 48}},
        {"icon top-right", 2, false, 1, 2, false, left, {410, 817, 48, 48}},
        {"icon pinned right", 2, true, 1, 3, false, left, {410, 817, 48, 48}},
        {"icon pinned left", 2, true, 0, 4, true, right, {982, 817, 48, 48}},
    };
    for (const auto& c : cases) {
        WindowPrefs p;
        p.mode = c.mode;
        p.pinned = c.pinned;
        p.dockSide = c.side;
        p.anchor = c.anchor;
        p.iconRight = c.iconRight;
        EXPECT_EQ(shaped(c.r, vf, p), c.want) << c.what;
    }
}

TEST(Shaped, CollapsedWindowsRememberTheExpandedPlace) {
    const QRectF now(1382, 817, 48, 48);
    WindowPrefs p;
    p.mode = 2;
    // The place is the top-left corner of the frame: x, and 817 + 48 = 865 for the top.
    EXPECT_EQ(shapedBack(p, now), QPointF(1382, 865)); // nothing stored
    // While the window is collapsed, a stored place wins over the icon's own. Otherwise the panel
    // would reopen from x 1382 and not from 982, where it stood.
    p.ppos = QPointF(982, 865);
    EXPECT_EQ(shapedBack(p, now), QPointF(982, 865));
    // In panel mode the frame itself counts, and the stored point is passed over: x 300 and the
    // top at 100 + 500 = 600.
    p.mode = 0;
    EXPECT_EQ(shapedBack(p, QRectF(300, 100, 448, 500)), QPointF(300, 600));
}

// ---- Resizing and moving ----

TEST(EndResize, FirstMatchingRuleWins) {
    using A = ResizeEnd::Action;
    // Builds the expected result of a resize that leaves the mode as it is. A height comes with
    // autoHeight switched off, since the automatic height would otherwise treat the dragged one as
    // a mere cap.
    const auto keep = [](Opt<double> w, Opt<double> h, Opt<QPointF> pos, bool rerender) {
        ResizeEnd e;
        e.width = w;
        e.height = h;
        if (h) e.autoHeight = false;
        e.pos = pos;
        e.rerender = rerender;
        return e;
    };
    // Too narrow becomes the icon; after that, too short becomes the bar, but only if the height
    // was changed. So 230 by 120 becomes the bar from a bottom handle and stays a panel, widened
    // to 240, from the right one. The bar takes the width along when it is 300, but not when it is
    // 230. The position to store is the top-left corner, with 80 + 120 = 200 as its top.
    struct Case {
        const char* what;
        int mode;
        QRectF f;
        bool heightChanged;
        bool pinned;
        ResizeEnd want;
    } cases[] = {
        {"narrow panel: icon", 0, {0, 0, 189, 600}, false, false, {A::ToIcon}},
        {"narrow and short: still icon", 0, {0, 0, 189, 100}, true, false, {A::ToIcon}},
        {"short: bar keeping the width", 0, {0, 0, 300, 129}, true, false, {A::ToBar, 300}},
        {"short and narrow: bar only", 0, {0, 0, 230, 120}, true, false, {A::ToBar}},
        {"right handle: width clamped",
         0,
         {50, 80, 230, 120},
         false,
         false,
         keep(240, {}, QPointF(50, 200), true)},
        {"bottom handle: fixed height",
         0,
         {50, 80, 500, 400},
         true,
         false,
         keep(500, 400, QPointF(50, 480), true)},
        {"pinned: width only", 0, {50, 80, 500, 400}, true, true, keep(500, {}, {}, true)},
        {"narrow bar: icon", 1, {0, 0, 189, 48}, false, false, {A::ToIcon}},
        {"bar: width only", 1, {0, 0, 300, 48}, false, false, keep(300, {}, {}, false)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(endResizeAction(c.mode, c.f, c.heightChanged, c.pinned), c.want) << c.what;
}

TEST(EndMove, PinnedWindowDocksToTheHalfItWasDroppedOn) {
    const Screens s = twoScreens();
    // The middle of the window picks the side, and a middle exactly on the line counts as right. A
    // is split at 720 and B at 1440 + 960 = 2400.
    struct Case {
        const char* what;
        double midX;
        QString screen;
        qint64 side;
    } cases[] = {
        {"just left of the centre", 719.5, u"A"_s, 0},
        {"exactly at the centre", 720, u"A"_s, 1},
        {"second screen, left half", 2000, u"B"_s, 0},
        {"second screen, right half", 2500, u"B"_s, 1},
    };
    for (const auto& c : cases) {
        // 224 is half of the width 448, so midX is the middle of the dropped frame. The window
        // starts out docked left, so a side of 1 in the result was worked out from the drop.
        const MoveEnd m = endMoveAction(pinnedPrefs(0), QRectF(c.midX - 224, 300, 448, 400), s);
        EXPECT_EQ(m.dockScreen, c.screen) << c.what;
        EXPECT_EQ(m.dockSide, c.side) << c.what;
        // The move may change how many windows share a column, so the pinned ones have to be laid
        // out again. No position is returned, since a pinned window does not use one.
        EXPECT_TRUE(m.relayoutPinned);
        EXPECT_FALSE(m.pos);
    }
    // Dropped off every screen: its dock screen decides.
    WindowPrefs onB = pinnedPrefs();
    onB.dockScreen = u"B"_s;
    const MoveEnd off = endMoveAction(onB, QRectF(9000, 9000, 448, 400), s);
    EXPECT_EQ(off.dockScreen, u"B"_s);
    EXPECT_EQ(off.dockSide, 1);
}

TEST(EndMove, IconRemembersItsEndAndPanelPlace) {
    const Screens s = twoScreens();
    // The place returned is the panel's top-left corner, not the icon's. In the right half the
    // right edge, 1048, is kept, and x is 1048 less panelWidth: 600 by default, 748 for 300, and
    // 808 for 100, which counts as 240. In the left half the icon's own x stays. The top is 500 +
    // 48 = 548.
    struct Case {
        const char* what;
        Opt<double> width;
        QRectF f;
        bool right;
        double posX;
    } cases[] = {
        {"right half, default width", {}, {1000, 500, 48, 48}, true, 1048 - 448},
        {"right half, stored width", 300, {1000, 500, 48, 48}, true, 1048 - 300},
        {"right half, narrow width", 100, {1000, 500, 48, 48}, true, 1048 - 240},
        {"left half", {}, {100, 500, 48, 48}, false, 100},
    };
    for (const auto& c : cases) {
        WindowPrefs p;
        p.mode = 2;
        p.width = c.width;
        const MoveEnd m = endMoveAction(p, c.f, s);
        EXPECT_EQ(m.iconRight, c.right) << c.what;
        EXPECT_EQ(m.pos, QPointF(c.posX, 548)) << c.what;
        EXPECT_TRUE(m.applyFrame);
        EXPECT_FALSE(m.removeIconRight);
        EXPECT_FALSE(m.clearAnchor);
    }
}

TEST(EndMove, ExpandingAMovedIconGrowsLeftFromItsRightEdge) {
    const Screens s = twoScreens();
    WindowPrefs p;
    p.mode = 2;
    const QRectF icon(1000, 500, 48, 48);
    const MoveEnd m = endMoveAction(p, icon, s);
    // Puts the outcome of the move back into the preferences, as after storing it: iconRight is
    // true and the place is 600, 548.
    p.iconRight = m.iconRight;
    p.ppos = m.pos;
    // The panel frame for that place is 600, 184, 448, 364, and the 48 pt square at its top right
    // is 1000, 500 again. A dropped icon therefore does not jump when its frame is worked out
    // anew.
    EXPECT_EQ(targetFrame(p, {s, 200, {}, -1}), icon);
    p.mode = 0;
    const auto panel = targetFrame(p, {s, 200, {}, -1});
    ASSERT_TRUE(panel);
    EXPECT_EQ(maxX(*panel), maxX(icon));
    EXPECT_EQ(maxY(*panel), maxY(icon));
}

TEST(EndMove, MovingFreesAnAnchoredWindow) {
    WindowPrefs p;
    p.anchor = 2;
    p.iconRight = true;
    MoveEnd want;
    // The anchor has to go, or the next targetFrame would put the window back into its corner and
    // use the new position only to choose a screen. The top stored below is 200 + 364 = 564.
    want.clearAnchor = true;
    want.removeIconRight = true;
    want.pos = QPointF(300, 564);
    EXPECT_EQ(endMoveAction(p, QRectF(300, 200, 448, 364), twoScreens()), want);
    // Bar mode behaves the same; a free window clears no anchor.
    p.mode = 1;
    p.anchor = 0;
    want.clearAnchor = false;
    // Again the top edge and not y, now with the bar's height: 200 + 48 = 248.
    want.pos = QPointF(300, 248);
    EXPECT_EQ(endMoveAction(p, QRectF(300, 200, 448, 48), twoScreens()), want);
}

TEST(LiveResize, RendersAfterSixPointsAndATenthOfASecond) {
    // Both conditions must hold: a change of 6 pt in either direction, and a tenth of a second
    // since the last render. 454 and 442 are exactly 6 away from 448 and render, while 452 is not
    // far enough. At time 1 a render at 0.9375 was 0.0625 ago, too recent, and one at 0.875 was
    // 0.125 ago. Both fractions are exact in binary, so rounding cannot tip these cases.
    struct Case {
        double width, last, now, lastRender;
        bool want;
    } cases[] = {
        {448, 0, 1, distantPastSeconds, true},
        {452, 448, 1, distantPastSeconds, false},
        {454, 448, 1, distantPastSeconds, true},
        {442, 448, 1, distantPastSeconds, true},
        {460, 448, 1, 0.9375, false},
        {460, 448, 1, 0.875, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(liveResizeShouldRender(c.width, c.last, c.now, c.lastRender), c.want)
            << c.width << " " << c.last << " " << c.lastRender;
}

// ---- Window-position files ----

TEST(WinFiles, NumbersTruncateTowardZero) {
    // After the number come x, the top edge, the width and the height. The top is 501.2 + 364.7 =
    // 865.9, written as 865. Truncating differs from flooring below zero: -10.6 gives -10, and a
    // top of -50.5 + 48 = -2.5 gives -2.
    EXPECT_EQ(winLine(4711, QRectF(982.9, 501.2, 448, 364.7)), u"4711 982 865 448 364"_s);
    EXPECT_EQ(winLine(7, QRectF(-10.6, -50.5, 300.5, 48)), u"7 -10 -2 300 48"_s);
}

TEST(WinFiles, OneLinePerWindowPrimaryFirst) {
    // A window without an id is written as a dash, so its line still has a first field. Lines are
    // joined by a line feed with none after the last, and no windows at all give an empty text.
    const QList<WinEntry> wins = {
        {std::nullopt, 4711, QRectF(982.9, 501.2, 448, 364.7)},
        {u"a/b"_s, 4712, QRectF(10, 865.99, 300.5, 48)},
    };
    EXPECT_EQ(winsText(wins), u"- 4711 982 865 448 364\na/b 4712 10 913 300 48"_s);
    EXPECT_EQ(winsText({}), QString());
}

// ---- Inside the window ----

// Fitting widths as a picker with titles of these natural widths gives them.
LayoutInput panelAt(double W, double H = 600) {
    // Fixed sizes in place of measured ones keep the expected numbers independent of the fonts
    // installed.
    LayoutInput in;
    in.W = W;
    in.H = H;
    in.titleH = 17;
    in.summaryH = 14;
    in.footerSize = QSizeF(120, 16);
    in.resetSize = QSizeF(60, 22);
    // The natural widths stand in the order of the picker index: sort, filter, project. A compact
    // picker is 42 wide whatever the limit; the others are cut to maxWidth.
    in.pickerWidth = [](int picker, bool compact, double maxWidth) {
        static constexpr double natural[] = {80, 70, 200};
        return compact ? 42 : std::min(natural[picker], maxWidth);
    };
    return in;
}

TEST(Layout, HeaderButtonsDropByWidth) {
    const QRectF none;
    const auto at = [](double x) { return QRectF(x, 11, 26, 26); };
    // Buttons run from the right edge inwards in steps of 28, the first at W - 38, such as 410 for
    // 448. One dropped for the width gets an empty frame and leaves its slot to the next. At 320
    // the last button still shows although the three before it are gone. The title runs from 42 to
    // 6 pt before the leftmost button: 214 - 6 - 42 = 166.
    struct Case {
        double W;
        std::array<QRectF, 8> want;
        double titleW;
    } cases[] = {
        {448, {at(410), at(382), at(354), at(326), at(298), at(270), at(242), at(214)}, 166},
        // The read-all button moves into the status button's slot.
        {429, {at(391), at(363), at(335), at(307), none, at(279), at(251), at(223)}, 175},
        {320, {at(282), at(254), at(226), at(198), none, none, none, at(170)}, 122},
        {279, {at(241), at(213), at(185), none, none, none, none, none}, 137},
    };
    for (const auto& c : cases) {
        const WindowLayout l = layoutWindow(panelAt(c.W));
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(l.buttons[b], c.want[b]) << "W " << c.W << " button " << b;
        EXPECT_EQ(l.title, QRectF(42, 8, c.titleW, 17)) << c.W;
        EXPECT_EQ(l.summary, QRectF(42, 25, c.titleW, 14)) << c.W;
        // The 16 pt spinner is centred on the 26 pt refresh button, 5 pt in from its left and at
        // 11 + 5 = 16 from the top. Without a place for the button there is none for the spinner.
        EXPECT_EQ(l.spinner, c.want[L::Refresh].isEmpty()
                                 ? QRectF()
                                 : QRectF(minX(c.want[L::Refresh]) + 5, 16, 16, 16));
    }
    // At 279 the title ends 6 pt left of the pin button.
    const WindowLayout narrow = layoutWindow(panelAt(279));
    EXPECT_EQ(maxX(narrow.title), minX(narrow.buttons[L::Pin]) - 6);
}

TEST(Layout, HiddenButtonsKeepTheirFrameAndTakeNoSlot) {
    const QRectF none;
    const auto at = [](double x) { return QRectF(x, 11, 26, 26); };
    const QRectF old(5, 11, 26, 26); // where a hidden button was last placed
    // A hidden button comes back with the frame it was given, and the next one moves into its
    // slot: with Env hidden at 448, refresh goes from 214 to 242. The title ends before the
    // leftmost button still in the row, so its width is 242 - 6 - 42 = 194.
    struct Case {
        double W;
        std::vector<L::Button> hidden;
        std::array<QRectF, 8> want;
        double titleW;
    } cases[] = {
        // A refresh runs: the spinner turns where the refresh button was.
        {448,
         {L::Refresh},
         {at(410), at(382), at(354), at(326), at(298), at(270), at(242), old},
         242 - 48},
        // A tab without the environment button: refresh moves into its slot.
        {448,
         {L::Env},
         {at(410), at(382), at(354), at(326), at(298), at(270), old, at(242)},
         242 - 48},
        {448,
         {L::ReadAll, L::Env},
         {at(410), at(382), at(354), at(326), at(298), old, old, at(270)},
         270 - 48},
        // Dropped for the width comes first: an empty frame even when hidden.
        {300, {L::Refresh}, {at(262), at(234), at(206), at(178), none, none, none, none}, 178 - 48},
    };
    for (const auto& c : cases) {
        LayoutInput in = panelAt(c.W);
        for (L::Button b : c.hidden) {
            // Both are inputs: the flag takes the button out of the row, and the frame is what the
            // layout has to hand back unchanged.
            in.buttonHidden[b] = true;
            in.buttonFrames[b] = old;
        }
        const WindowLayout l = layoutWindow(in);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(l.buttons[b], c.want[b]) << "W " << c.W << " button " << b;
        EXPECT_EQ(l.title.width(), c.titleW) << c.W;
        // The spinner follows the returned refresh frame even while that button is hidden, here to
        // x 5 + 5 = 10. It vanishes only when the button is dropped for the width and the frame is
        // empty.
        const QRectF rf = c.want[L::Refresh];
        EXPECT_EQ(l.spinner, rf.isEmpty() ? QRectF() : QRectF(minX(rf) + 5, 16, 16, 16)) << c.W;
    }
}

TEST(Layout, ShapeButtonAndHeaderTips) {
    const WindowLayout panel = layoutWindow(panelAt(448));
    EXPECT_EQ(panel.shapeSymbol, u"minus"_s);
    EXPECT_EQ(panel.shapeTip, u"접기 — 막대·아이콘만·자리 고정"_s);
    EXPECT_FALSE(panel.headerTip);
    EXPECT_EQ(panel.header, QRectF(0, 0, 448, 48));
    EXPECT_EQ(panel.icon, QRectF(16, 14, 20, 20));

    // The bar is as high as the header, 48 pt, and the shape button now offers to expand. The
    // header has no tip in either shape; its tip comes with the icon.
    LayoutInput in = panelAt(448, 48);
    in.mode = 1;
    const WindowLayout bar = layoutWindow(in);
    EXPECT_EQ(bar.shapeSymbol, u"chevron.down"_s);
    EXPECT_EQ(bar.shapeTip, u"펼치기"_s);
    EXPECT_FALSE(bar.headerTip);
}

TEST(Layout, PickersTurnCompactFromTheLeft) {
    struct Case {
        // As the width shrinks, sort turns compact first, then filter, then project. The turning
        // points lie between the widths listed: 448 and 429 for sort, 429 and 379 for filter, 330
        // and 320 for project.
        double W;
        bool sort, filter, project;
    } cases[] = {
        {448, false, false, false}, {429, true, false, false}, {379, true, true, false},
        {330, true, true, false},   {320, true, true, true},
    };
    for (const auto& c : cases) {
        const WindowLayout l = layoutWindow(panelAt(c.W));
        EXPECT_EQ(l.pickers[L::Sort].compact, c.sort) << c.W;
        EXPECT_EQ(l.pickers[L::Filter].compact, c.filter) << c.W;
        EXPECT_EQ(l.pickers[L::Project].compact, c.project) << c.W;
        for (const PickerPlace& p : l.pickers)
            EXPECT_EQ(p.frame.width(), p.compact ? 42 : p.frame.width());
    }
}

TEST(Layout, PickerRowAndSearch) {
    // 448: sort 80, filter 70, project min(200, 0.32 W = 143.36), 6 pt apart.
    const WindowLayout l = layoutWindow(panelAt(448));
    // The row is filled from the right, starting 12 pt in: sort ends at 436 and starts at 356,
    // filter at 356 - 6 - 70 = 280, and project at 130.64. The search box gets the rest, from 12
    // to 6 pt before project. The row lies 8 pt below the tab bar, at 52 + 28 + 8 = 88.
    EXPECT_EQ(l.tabBar, QRectF(10, 52, 428, 28));
    EXPECT_EQ(l.pickers[L::Sort].frame, QRectF(356, 88, 80, 26));
    EXPECT_EQ(l.pickers[L::Filter].frame, QRectF(280, 88, 70, 26));
    EXPECT_EQ(l.pickers[L::Project].frame, QRectF(280 - 6 - 143.36, 88, 143.36, 26));
    EXPECT_FALSE(l.pickers[L::Project].hidden);
    // Compared with a tolerance, because 0.32 * 448 and the differences taken from it are not
    // exact in binary.
    EXPECT_NEAR(l.search.width(), 130.64 - 18, 1e-9);
    EXPECT_EQ(l.search.topLeft(), QPointF(12, 88));

    // A project window hides its project picker and the search box takes its room.
    LayoutInput in = panelAt(448);
    in.projectWindow = true;
    const WindowLayout project = layoutWindow(in);
    // Besides being flagged, the hidden picker is moved out to x -2000. Filter keeps its place, so
    // the whole gain goes to the search box, which grows from 112.64 to 262.
    EXPECT_TRUE(project.pickers[L::Project].hidden);
    EXPECT_EQ(project.pickers[L::Project].frame.x(), -2000);
    EXPECT_EQ(project.pickers[L::Filter].frame, l.pickers[L::Filter].frame);
    EXPECT_EQ(project.search, QRectF(12, 88, 280 - 18, 26));

    // Fitting widths never pass the widest, and the search box keeps 80 pt.
    in = panelAt(300);
    // This callback ignores the limit it is given, so the widths below can only be right if the
    // layout applies the caps itself.
    in.pickerWidth = [](int, bool, double) { return 1000.0; };
    const WindowLayout wide = layoutWindow(in);
    EXPECT_EQ(wide.pickers[L::Sort].frame.width(), pickerCap(L::Sort, 300));
    EXPECT_EQ(wide.pickers[L::Filter].frame.width(), pickerCap(L::Filter, 300));
    EXPECT_EQ(wide.pickers[L::Project].frame.width(), 110);
    EXPECT_EQ(wide.search.width(), 80);
}

TEST(Layout, FontScaleGrowsTheTabBar) {
    // The tab bar is 28 * fs high with 28 as its floor: 1.5 gives 42, while 0.92 would give 25.76
    // and stays at 28. The 14 pt it gains push the search box and the pickers down by the same
    // amount.
    LayoutInput in = panelAt(448);
    in.fs = 1.5;
    const WindowLayout big = layoutWindow(in);
    const WindowLayout normal = layoutWindow(panelAt(448));
    EXPECT_EQ(big.tabBar.height(), 42);
    EXPECT_EQ(big.search.y() - normal.search.y(), 14);
    EXPECT_EQ(big.pickers[L::Sort].frame.y() - normal.pickers[L::Sort].frame.y(), 14);
    in.fs = 0.92; // smaller fonts keep the 28 pt bar
    EXPECT_EQ(layoutWindow(in).tabBar.height(), 28);
}

TEST(Layout, FeedAndFooterBands) {
    // The picker row ends at 88 + 26 = 114 and the separator follows 8 pt lower, so the list takes
    // 123 to 570, above a footer band of 30. The reset button and the footer text are centred in
    // that band, 4 and 7 pt below its top. The text stops 10 pt before the button: 374 - 10 - 16 =
    // 348.
    const WindowLayout l = layoutWindow(panelAt(448));
    EXPECT_EQ(l.sep1, QRectF(0, 122, 448, 1));
    EXPECT_EQ(l.scroll, QRectF(0, 123, 448, 600 - 123 - 30));
    EXPECT_EQ(l.sep2, QRectF(0, 570, 448, 1));
    EXPECT_EQ(l.resetBtn, QRectF(374, 574, 60, 22));
    EXPECT_EQ(l.footer, QRectF(16, 577, 348, 16));

    // In the bar everything below the header hangs 2000 pt below the window.
    LayoutInput in = panelAt(448, 48);
    in.mode = 1;
    // The lower parts are placed as if the window were 48 + 2000 = 2048 high, which puts the
    // separator at 2048 - 30 = 2018. The header buttons stay exactly where the panel has them.
    const WindowLayout bar = layoutWindow(in);
    EXPECT_EQ(bar.sep2, QRectF(0, 2018, 448, 1));
    EXPECT_EQ(bar.scroll, QRectF(0, 123, 448, 2048 - 123 - 30));
    EXPECT_EQ(bar.footer.y(), 2025);
    EXPECT_EQ(bar.buttons, l.buttons);
}

TEST(Layout, ResizeHandlesFollowPinSideAndMode) {
    // A pinned window is resized only at the side away from its dock: the left handle stays when
    // docked right, the right one when docked left. The bar's height is fixed, so the bottom
    // handle and both corners are hidden there.
    struct Case {
        const char* what;
        int mode;
        bool pinned;
        qint64 side;
        std::array<bool, 5> hidden; // left, right, bottom, bottom-left, bottom-right
    } cases[] = {
        {"free panel", 0, false, 1, {false, false, false, false, false}},
        {"pinned right", 0, true, 1, {false, true, true, true, true}},
        {"pinned left", 0, true, 0, {true, false, true, true, true}},
        {"free bar", 1, false, 1, {false, false, true, true, true}},
        {"pinned bar left", 1, true, 0, {true, false, true, true, true}},
    };
    for (const auto& c : cases) {
        LayoutInput in = panelAt(448, c.mode == 0 ? 600 : 48);
        in.mode = c.mode;
        in.pinned = c.pinned;
        in.dockSide = c.side;
        const WindowLayout l = layoutWindow(in);
        for (int e = 0; e < 5; ++e)
            EXPECT_EQ(l.handles[e].hidden, c.hidden[e]) << c.what << " edge " << e;
    }
    // The strips are 6 pt thick and stop 14 pt short of the corners, which have squares of their
    // own: 600 - 28 = 572 and 448 - 28 = 420. With y growing down here, the bottom strip starts at
    // 594.
    const WindowLayout l = layoutWindow(panelAt(448));
    EXPECT_EQ(l.handles[L::Left].frame, QRectF(0, 14, 6, 572));
    EXPECT_EQ(l.handles[L::Right].frame, QRectF(442, 14, 6, 572));
    EXPECT_EQ(l.handles[L::Bottom].frame, QRectF(14, 594, 420, 6));
    EXPECT_EQ(l.handles[L::BottomLeft].frame, QRectF(0, 586, 14, 14));
    EXPECT_EQ(l.handles[L::BottomRight].frame, QRectF(434, 586, 14, 14));
}

// The thin scroll bar lies within the right edge's strip: the handles
// leave it the presses on its own width, on every shape and dock side, and
// keep the rest of their strips.
TEST(Layout, HandlesLeaveTheScrollBarItsPresses) {
    // A gap is the overlap of handle and scroll bar. An 8 pt bar covers 440 to 448 and so the full
    // strip from 442, while a 4 pt bar takes only 444 to 448. The gap's height follows the list:
    // 570 - 123 = 447. At a font scale of 1.1 the list starts 3 pt lower, which gives 670 - 126 =
    // 544 in the panel 700 high.
    struct Case {
        const char* what;
        int mode;
        bool pinned;
        qint64 side;
        double W, H, fs, barW;
        QList<QRectF> rightGaps;
    } cases[] = {
        {"free panel", 0, false, 1, 448, 600, 1, 8, {QRectF(442, 123, 6, 447)}},
        {"free panel, the list fits", 0, false, 1, 448, 600, 1, 0, {}},
        {"pinned left", 0, true, 0, 448, 880, 1, 8, {QRectF(442, 123, 6, 727)}},
        {"pinned right: no right handle", 0, true, 1, 448, 880, 1, 8, {}},
        {"narrowest, short", 0, false, 1, 240, 300, 1, 8, {QRectF(234, 123, 6, 147)}},
        {"widest, large text", 0, false, 0, 820, 700, 1.1, 8, {QRectF(814, 126, 6, 544)}},
        {"a bar narrower than the strip", 0, false, 1, 448, 600, 1, 4, {QRectF(444, 123, 4, 447)}},
        // The list keeps 40 pt, on down into the bottom-right corner.
        {"shortest panel", 0, false, 1, 448, 150, 1, 8, {QRectF(442, 123, 6, 13)}},
        {"free bar: the list hangs below", 1, false, 1, 448, 48, 1, 8, {}},
        {"pinned bar left", 1, true, 0, 448, 48, 1, 8, {}},
        {"icon", 2, false, 1, 48, 48, 1, 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutInput in = panelAt(c.W, c.H);
        in.mode = c.mode;
        in.pinned = c.pinned;
        in.dockSide = c.side;
        in.fs = c.fs;
        in.scrollBarW = c.barW;
        const WindowLayout l = layoutWindow(in);
        EXPECT_EQ(l.handles[L::Right].gaps, c.rightGaps);
        // The bar's rectangle comes from the returned list frame and not from the gaps, so the
        // checks below compare two separate results.
        const QRect bar =
            QRectF(maxX(l.scroll) - c.barW, minY(l.scroll), c.barW, l.scroll.height()).toRect();
        for (int e = 0; e < 5; ++e) {
            const HandlePlace& h = l.handles[e];
            // A hidden handle takes no presses, so it has nothing to leave to the bar.
            if (h.hidden) {
                EXPECT_EQ(h.gaps, QList<QRectF>()) << "edge " << e;
                continue;
            }
            // QRegion works in whole numbers, so the gaps, the frame and the bar are all rounded
            // with toRect. Rounded differently, they could leave a sliver that looks like an
            // overlap.
            QRegion gaps;
            for (const QRectF& g : h.gaps)
                gaps += g.toRect();
            const QRegion takes = QRegion(h.frame.toRect()) - gaps;
            // Nothing of the bar under the handle, and nothing else given away.
            EXPECT_FALSE(takes.intersects(bar)) << "edge " << e;
            EXPECT_EQ(gaps - bar, QRegion()) << "edge " << e;
            // Some part of the strip has to remain, or the window could no longer be resized at
            // this edge.
            EXPECT_FALSE(takes.isEmpty()) << "edge " << e;
        }
    }
    // At 150 high the list still keeps 40 pt and so reaches 163, past the window's end. The right
    // strip stops at 136, which leaves a gap of 13. The corner square below it gives up the bar's
    // 8 pt over its full height of 14 and keeps the 6 pt from 434 to 440.
    LayoutInput shortest = panelAt(448, 150);
    shortest.scrollBarW = 8;
    const WindowLayout l = layoutWindow(shortest);
    EXPECT_EQ(l.handles[L::BottomRight].gaps, QList<QRectF>{QRectF(440, 136, 8, 14)});
    EXPECT_EQ(l.handles[L::Left].gaps, QList<QRectF>());
    EXPECT_EQ(l.handles[L::Bottom].gaps, QList<QRectF>());
}

TEST(Layout, IconModeIsAllHeader) {
    LayoutInput in = panelAt(48, 48);
    in.mode = 2;
    // A frame as the panel leaves it. In icon mode it must not come back, unlike the frame of a
    // hidden button in the panel.
    in.buttonFrames[L::Refresh] = QRectF(214, 11, 26, 26);
    const WindowLayout l = layoutWindow(in);
    EXPECT_EQ(l.header, QRectF(0, 0, 48, 48));
    EXPECT_EQ(l.headerTip, u"누르면 펼침 · 끌어서 옮김 · 오른쪽 단추로 메뉴"_s);
    EXPECT_EQ(l.icon, QRectF(12, 12, 24, 24));
    for (const QRectF& b : l.buttons)
        EXPECT_EQ(b, QRectF());
    EXPECT_EQ(l.spinner, QRectF());
    EXPECT_EQ(l.title, QRectF());
    EXPECT_EQ(l.summary, QRectF());
    // The remaining parts are empty rectangles at 48 + 2000, well below the icon.
    const QRectF below(0, 2048, 0, 0);
    for (const QRectF& r : {l.tabBar, l.search, l.sep1, l.scroll, l.sep2, l.footer, l.resetBtn})
        EXPECT_EQ(r, below);
    for (const PickerPlace& p : l.pickers)
        EXPECT_EQ(p.frame, below);
    for (const HandlePlace& h : l.handles) {
        EXPECT_EQ(h.frame, QRectF());
        EXPECT_TRUE(h.hidden);
    }

    // Back to the panel: every frame and the allowed handles come back.
    LayoutInput back = panelAt(448);
    // The icon's button frames are all empty. Fed back in, they must leave no trace, since the
    // panel places its shown buttons anew; the result has to equal a layout that never saw the
    // icon.
    back.buttonFrames = l.buttons;
    EXPECT_EQ(layoutWindow(back), layoutWindow(panelAt(448)));
}

// Every title a header picker can show, at the font's metrics, in each
// language: none is cut at the window's default width, and the search field
// keeps room at least for its short placeholder.
TEST(Layout, PickerTitlesAndSearchFitInBothLanguages) {
    test::TempHome home;
    for (const bool english : {false, true}) {
        // The titles and T depend on this setting, so it has to come before any text is made or
        // measured.
        I18n::reset(english, std::nullopt);
        for (const Tab tab : allTabs) {
            QStringList sorts, filters;
            for (const QString& s : sortDefs(tab))
                sorts << T(s);
            // The filter's title depends on the tab's state, so each kind is built: nothing set,
            // each flag by itself, and all facets set at once.
            QList<TabState> states{TabState{}};
            for (const FilterDef& f : flagDefs(tab))
                states << TabState{{}, f.id, 0};
            QMap<QString, QString> facets;
            for (const FilterDef& f : facetDefs(tab))
                facets.insert(f.id, u"x"_s);
            states << TabState{facets, std::nullopt, 0};
            for (const TabState& st : states)
                filters << T(pickerLooks(tab, st, std::nullopt, u"me"_s).filter.title);
            const QString allProjects =
                T(pickerLooks(tab, {}, std::nullopt, u"me"_s).project.title);

            const std::pair<int, QStringList> rows[] = {
                {L::Sort, sorts}, {L::Filter, filters}, {L::Project, {allProjects}}};
            for (const auto& [picker, titles] : rows)
                for (const QString& t : titles) {
                    // This pickerWidth measures a title itself, unlike the callback in panelAt
                    // with its fixed numbers. The limit is the cap at the default width of 448.
                    EXPECT_LE(pickerWidth(t, true), pickerCap(picker, 448))
                        << (english ? "en" : "ko") << " tab " << tab << ": " << t.toStdString();
                }

            // The tab as it opens: the search field shows at least its short placeholder.
            const PickerLooks looks = pickerLooks(tab, defaultState(tab), std::nullopt, u"me"_s);
            // The order must match the picker index, sort, filter, project, because the callback
            // below uses that index on this array.
            const double opening[3] = {pickerWidth(T(looks.sort.title), true),
                                       pickerWidth(T(looks.filter.title), true),
                                       pickerWidth(T(looks.project.title), true)};
            LayoutInput in = panelAt(448);
            // Captured by reference, which requires layoutWindow to run while opening still
            // exists; both stay within one turn of the loop.
            in.pickerWidth = [&opening](int picker, bool compact, double max) {
                return compact ? 42 : std::min(opening[picker], max);
            };
            const WindowLayout l = layoutWindow(in);
            // The field of the search box, less the line edit's own margins.
            const double room = l.search.width() - 52 - 6;
            const QFontMetricsF fm(font(12));
            EXPECT_LE(fm.horizontalAdvance(T(u"검색"_s)), room)
                << (english ? "en" : "ko") << " tab " << tab;
        }
    }
    // The language is shared by the whole process, so it is put back for the tests that run after
    // this one.
    I18n::reset(false, std::nullopt);
}

TEST(Badge, OnlyOnTheIconWithUnread) {
    // The badge keeps its right edge at 45, 3 pt inside the 48 pt icon, and grows to the left: one
    // digit is 16 wide from 29, two are 22 wide from 23. From 100 on the text stays at 99+ in the
    // same 22 pt. Nothing unread, or any mode but the icon, gives an empty BadgePlace.
    struct Case {
        int mode;
        qint64 unread;
        BadgePlace want;
    } cases[] = {
        {2, 0, {}},
        {1, 5, {}},
        {0, 5, {}},
        {2, 5, {true, u"5"_s, QRectF(29, 3, 16, 15)}},
        {2, 10, {true, u"10"_s, QRectF(23, 3, 22, 15)}},
        {2, 99, {true, u"99"_s, QRectF(23, 3, 22, 15)}},
        {2, 100, {true, u"99+"_s, QRectF(23, 3, 22, 15)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(badgeFor(c.mode, c.unread, 48), c.want) << c.mode << " " << c.unread;
}

} // namespace
} // namespace quill

#pragma once

#include "foundation/records.h"

#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Where a widget window goes and where its views sit, as plain functions of
// the screens, the stored preferences and the window's size.
//
// Screen rectangles are y-up: origin at the bottom-left of the primary
// screen, so a window's top edge is its maxY. Only the window's inside
// (WindowLayout) is top-left, y down. The Qt boundary converts.
namespace quill {

// Edges of a rectangle by value; for a y-up rectangle minY is the bottom.
inline double minX(const QRectF& r) {
    return r.x();
}
inline double maxX(const QRectF& r) {
    return r.x() + r.width();
}
inline double minY(const QRectF& r) {
    return r.y();
}
inline double maxY(const QRectF& r) {
    return r.y() + r.height();
}
inline double midX(const QRectF& r) {
    return r.x() + r.width() / 2;
}
inline double midY(const QRectF& r) {
    return r.y() + r.height() / 2;
}
// Half-open on the far edges, so two touching screens never both hold a point.
bool containsPoint(const QRectF& r, const QPointF& p);

inline constexpr double defaultWidth = 448;

// ---- Per-window preference keys ----

// "" for the primary window, "p:" + project for a project window.
QString windowId(const Opt<QString>& project);
// The key a per-window value is read from: the name itself for the primary
// window, else wid + "." + name.
QString windowKey(const QString& wid, const QString& name);
// The twelve names a window keeps for itself.
const QStringList& windowKeys();
// The key a write goes to: per window for the twelve names, else the plain name.
QString prefKeyFor(const QString& wid, const QString& name);

struct WindowPrefs {
    Opt<double> width{};       // raw; use panelWidth()
    double height = 0;         // 0 or less: no fixed height
    Opt<QPointF> ppos{};       // (posX, posTop), present when posX is stored
    qint64 dockSide = 1;       // per window, else global, else 1
    Opt<QString> dockScreen{}; // per window, else global
    bool autoHeight = true;
    bool pinned = false;
    int mode = 0; // 0 panel, 1 bar, 2 icon
    bool locked = false;
    int anchor = 0; // 0 none, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right
    Opt<bool> iconRight{};

    // The stored width clamped to 240...820, 448 when absent.
    double panelWidth() const;
    bool operator==(const WindowPrefs&) const = default;
};

// A stored value by key; none when the key holds nothing.
using PrefLookup = std::function<Opt<QJsonValue>(const QString& key)>;
// Values convert as the preference store converts them (numbers from text,
// booleans from numbers).
WindowPrefs readWindowPrefs(const QString& wid, const PrefLookup& lookup);
// The same from the application's store, defaults().
WindowPrefs readWindowPrefs(const QString& wid);

// ---- Screens ----

struct Screen {
    QString name{}; // localized name
    QRectF frame{};
    QRectF visible{};
    bool operator==(const Screen&) const = default;
};

// Attached screens in system order; mainIndex out of range means no main screen.
struct Screens {
    QList<Screen> list{};
    int mainIndex = 0;

    // The main screen, else the first one, else -1 when none is attached.
    int mainOrFirst() const;
};

// The screen a pinned window docks to: the first one named `name`, else the
// main screen, else the first; -1 when no screen is attached.
int dockScreenIndex(const Screens& screens, const Opt<QString>& name);

// ---- Target frame ----

// One entry of the window list (primary first) as the pinned column sees it.
struct ColumnPeer {
    bool pinned = false;
    bool visibleOrSelf = false; // panel visible, or the window being placed
    qint64 dockSide = 1;
    int dockScreen = -1; // dockScreenIndex of its own prefs
};
ColumnPeer columnPeer(const WindowPrefs& prefs, bool visibleOrSelf, const Screens& screens);

struct FrameContext {
    Screens screens{};
    double contentHeight = 200;
    QList<ColumnPeer> windows{}; // every live window, primary first
    int self = -1;               // this window's index in `windows`
};

// The panel frame now, y-up. None when no screen is attached: the window then
// keeps whatever frame it has.
Opt<QRectF> targetFrame(const WindowPrefs& prefs, const FrameContext& ctx);
// r reduced to the bar or icon shape; unchanged in panel mode.
QRectF shaped(const QRectF& r, const QRectF& vf, const WindowPrefs& prefs);
// The place to remember, (left, top): the stored one while collapsed, else the
// panel's current one.
QPointF shapedBack(const WindowPrefs& prefs, const QRectF& currentFrame);

// ---- Resizing and moving ----

struct ResizeEnd {
    enum class Action {
        ToIcon, // setShape(2)
        ToBar,  // store width when set, then setShape(1)
        Keep,   // store what is set, re-render when asked, apply the frame unanimated
    };
    Action action = Action::Keep;
    Opt<double> width{};
    Opt<double> height{};
    Opt<bool> autoHeight{};
    Opt<QPointF> pos{};    // posX, posTop
    bool rerender = false; // keeping the scroll position
    bool operator==(const ResizeEnd&) const = default;
};
// f: the panel frame at mouse-up, y-up. heightChanged: a bottom handle was dragged.
ResizeEnd endResizeAction(int mode, const QRectF& f, bool heightChanged, bool pinned);

struct MoveEnd {
    // Pinned: the column the window was dropped on; then relayout the column.
    Opt<QString> dockScreen{};
    Opt<qint64> dockSide{};
    bool relayoutPinned = false;
    // Free.
    bool clearAnchor = false;     // store anchor 0
    Opt<bool> iconRight{};        // icon mode: store it
    bool removeIconRight = false; // other modes
    Opt<QPointF> pos{};           // posX, posTop
    bool applyFrame = false;      // icon mode: apply the target frame unanimated
    bool operator==(const MoveEnd&) const = default;
};
// f: the panel frame where the drag ended, y-up.
MoveEnd endMoveAction(const WindowPrefs& prefs, const QRectF& f, const Screens& screens);

// Times in seconds on one monotonic clock.
inline constexpr double distantPastSeconds = -1e300;
// Whether a live-resize step refreshes lastLiveRender / lastLiveWidth (and
// re-renders, in panel mode): the width moved 6 pt and 0.1 s passed.
bool liveResizeShouldRender(double width, double lastWidth, double now, double lastRender);

// ---- Window-position files ----

// "number left top width height", each truncated toward zero.
QString winLine(qint64 windowNumber, const QRectF& frame);
struct WinEntry {
    Opt<QString> project{}; // none: the primary window, written "-"
    qint64 number = 0;
    QRectF frame{};
};
// One line per visible window, joined by "\n", no final line end.
QString winsText(const QList<WinEntry>& windows);

// ---- Inside the window (top-left origin, y down) ----

// A picker (WindowLayout::Picker) fitting width, given whether it is compact
// and the widest it may be.
using PickerFit = std::function<double(int picker, bool compact, double maxWidth)>;

struct LayoutInput {
    double W = defaultWidth; // root bounds
    double H = 600;
    int mode = 0;
    bool pinned = false;
    qint64 dockSide = 1;
    double fs = 1; // font scale
    bool projectWindow = false;
    // Header buttons by WindowLayout::Button: hidden ones (the refresh button
    // while a refresh runs, those the feed hides for a tab) keep their frame
    // as it stands and take no slot.
    std::array<bool, 8> buttonHidden{};
    std::array<QRectF, 8> buttonFrames{};
    PickerFit pickerWidth{}; // none: 42 when compact, else the widest
    double titleH = 0;       // fitted heights
    double summaryH = 0;
    QSizeF footerSize{};
    QSizeF resetSize{};
    double scrollBarW = 0; // the list's vertical bar while it shows, else 0
};

struct PickerPlace {
    QRectF frame{};
    bool compact = false; // also: its title is its tooltip
    bool hidden = false;
    bool operator==(const PickerPlace&) const = default;
};

struct HandlePlace {
    QRectF frame{};
    bool hidden = false;
    // Parts of the frame left to the views below it (the list's scroll
    // bar), in window coordinates: the handle takes presses on the rest.
    QList<QRectF> gaps{};
    bool operator==(const HandlePlace&) const = default;
};

struct WindowLayout {
    // Header buttons, from the right edge leftward.
    enum Button { Close, Shape, Pin, Settings, Status, ReadAll, Env, Refresh };
    // Pickers, from the right edge leftward.
    enum Picker { Sort, Filter, Project };
    enum Edge { Left, Right, Bottom, BottomLeft, BottomRight };

    QRectF header{};
    Opt<QString> headerTip{};
    QRectF icon{};
    std::array<QRectF, 8> buttons{}; // by Button
    QString shapeSymbol{};           // 13 pt, medium
    QString shapeTip{};
    QRectF spinner{};
    QRectF title{};
    QRectF summary{};
    QRectF tabBar{};
    std::array<PickerPlace, 3> pickers{}; // by Picker
    QRectF search{};
    QRectF sep1{};
    QRectF scroll{};
    QRectF sep2{};
    QRectF footer{};
    QRectF resetBtn{};
    std::array<HandlePlace, 5> handles{}; // by Edge
    bool operator==(const WindowLayout&) const = default;
};

WindowLayout layoutWindow(const LayoutInput& in);
// The widest a header picker (WindowLayout::Picker) gets in a window W wide.
double pickerCap(int picker, double W);

// The icon shape's unread badge, in root coordinates.
struct BadgePlace {
    bool visible = false;
    QString text{};
    QRectF frame{};
    bool operator==(const BadgePlace&) const = default;
};
BadgePlace badgeFor(int mode, qint64 unread, double rootW);

} // namespace quill

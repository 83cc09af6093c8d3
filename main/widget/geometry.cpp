/*
 * Computes window frames, the outcome of drags and the places of the views inside a window. Stored
 * values are read into WindowPrefs, targetFrame turns those and the attached screens into a panel
 * frame, and shaped cuts that down to a bar or an icon. When a drag ends, endResizeAction or
 * endMoveAction returns what to store or which shape to take, and the caller carries it out, so
 * the next targetFrame sees it through fresh preferences. layoutWindow works apart from this, from
 * the window's size and the measured sizes of its contents.
 */
#include "geometry.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/numbers.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

bool containsPoint(const QRectF& r, const QPointF& p) {
    return p.x() >= minX(r) && p.x() < maxX(r) && p.y() >= minY(r) && p.y() < maxY(r);
}

// ---- Keys and stored values ----

QString windowId(const Opt<QString>& project) {
    // A present but empty project gives "p:", which is still distinct from the primary window's
    // empty id.
    return project ? u"p:"_s + *project : QString();
}

QString windowKey(const QString& wid, const QString& name) {
    return wid.isEmpty() ? name : wid + u'.' + name;
}

const QStringList& windowKeys() {
    static const QStringList keys = {
        u"width"_s,      u"height"_s, u"posX"_s, u"posTop"_s, u"dockSide"_s, u"dockScreen"_s,
        u"autoHeight"_s, u"pinned"_s, u"mode"_s, u"locked"_s, u"anchor"_s,   u"iconRight"_s,
    };
    return keys;
}

QString prefKeyFor(const QString& wid, const QString& name) {
    // Names outside the list are shared by all windows, so their key carries no window id.
    return windowKeys().contains(name) ? windowKey(wid, name) : name;
}

double WindowPrefs::panelWidth() const {
    // The default stands in only for an absent width; a stored 0 becomes minW.
    return std::min(maxW, std::max(minW, width.value_or(defaultWidth)));
}

namespace {

double numberOf(const QJsonValue& v) {
    return Defaults::toNumber(v);
}
qint64 integerOf(const QJsonValue& v) {
    return Defaults::toInteger(v);
}
bool boolOf(const QJsonValue& v) {
    return Defaults::toBool(v);
}
Opt<QString> stringOf(const QJsonValue& v) {
    return Defaults::toText(v);
}

} // namespace

WindowPrefs readWindowPrefs(const QString& wid, const PrefLookup& lookup) {
    const auto get = [&](const QString& name) { return lookup(windowKey(wid, name)); };
    WindowPrefs p;
    if (const auto v = get(u"width"_s)) p.width = numberOf(*v);
    if (const auto v = get(u"height"_s)) p.height = numberOf(*v);
    // posX decides whether there is a place at all: a missing posTop counts as 0, while posTop
    // without posX is ignored.
    if (const auto x = get(u"posX"_s)) {
        const auto top = get(u"posTop"_s);
        p.ppos = QPointF(numberOf(*x), top ? numberOf(*top) : 0.0);
    }
    // A project window without its own side takes the primary window's, because the plain name is
    // also the primary window's key.
    if (const auto v = get(u"dockSide"_s))
        p.dockSide = integerOf(*v);
    else if (const auto g = lookup(u"dockSide"_s))
        p.dockSide = integerOf(*g);
    if (const auto v = get(u"dockScreen"_s)) p.dockScreen = stringOf(*v);
    // Tested on the converted value, so a stored entry that yields no text falls back to the plain
    // key too.
    if (!p.dockScreen)
        if (const auto g = lookup(u"dockScreen"_s)) p.dockScreen = stringOf(*g);
    if (const auto v = get(u"autoHeight"_s)) p.autoHeight = boolOf(*v);
    if (const auto v = get(u"pinned"_s)) p.pinned = boolOf(*v);
    // Clamped as 64 bits before narrowing, so a huge stored number cannot wrap into a valid mode.
    if (const auto v = get(u"mode"_s)) p.mode = int(std::clamp<qint64>(integerOf(*v), 0, 2));
    if (const auto v = get(u"locked"_s)) p.locked = boolOf(*v);
    if (const auto v = get(u"anchor"_s)) p.anchor = int(std::clamp<qint64>(integerOf(*v), 0, 4));
    if (const auto v = get(u"iconRight"_s)) p.iconRight = boolOf(*v);
    return p;
}

WindowPrefs readWindowPrefs(const QString& wid) {
    return readWindowPrefs(wid, [](const QString& key) -> Opt<QJsonValue> {
        // Absent keys must come back as none, or the defaults in WindowPrefs would be overwritten
        // by converted empty values.
        if (!defaults().has(key)) return std::nullopt;
        return defaults().object(key);
    });
}

// ---- Screens ----

int Screens::mainOrFirst() const {
    if (mainIndex >= 0 && mainIndex < list.size()) return mainIndex;
    return list.isEmpty() ? -1 : 0;
}

int dockScreenIndex(const Screens& screens, const Opt<QString>& name) {
    if (name)
        for (int i = 0; i < screens.list.size(); ++i)
            if (screens.list[i].name == *name) return i;
    return screens.mainOrFirst();
}

ColumnPeer columnPeer(const WindowPrefs& prefs, bool visibleOrSelf, const Screens& screens) {
    return {prefs.pinned, visibleOrSelf, prefs.dockSide,
            dockScreenIndex(screens, prefs.dockScreen)};
}

// ---- Target frame ----

namespace {

// Shares one screen side evenly among the pinned windows docked there and returns this window's
// slot, counted from the top in list order.
QRectF pinnedFrame(const WindowPrefs& p, const FrameContext& ctx, int screen) {
    const QRectF vf = ctx.screens.list[screen].visible;
    // The window being placed always belongs to its own column.
    int n = 0;
    int i = 0;
    for (int k = 0; k < ctx.windows.size(); ++k) {
        const ColumnPeer& w = ctx.windows[k];
        const bool peer = k == ctx.self || (w.pinned && w.visibleOrSelf &&
                                            w.dockSide == p.dockSide && w.dockScreen == screen);
        if (!peer) continue;
        // Taken before n grows, so the slot is the number of peers ahead of this window.
        if (k == ctx.self) i = n;
        ++n;
    }
    // Guards the division below when self is not in the list and no peer matches.
    n = std::max(n, 1);
    const double W = p.panelWidth();
    // Margins of 10 at top and bottom and gaps of 8 between windows. With a visible height of 1000
    // and two windows, each gets (1000 - 20 - 8) / 2 = 486; the second one's bottom lies 10 + 972
    // + 8 = 990 below the top, leaving 10.
    const double h = std::floor((vf.height() - 20 - (n - 1) * 8.0) / n);
    const double x = p.dockSide != 0 ? maxX(vf) - W - 10 : minX(vf) + 10;
    const double y = maxY(vf) - 10 - (i + 1) * h - 8.0 * i;
    return shaped(QRectF(x, y, W, h), vf, p);
}

QRectF freeFrame(const WindowPrefs& p, const FrameContext& ctx, int mainScreen) {
    const double W = p.panelWidth();
    QRectF vf = ctx.screens.list[mainScreen].visible;
    double x = maxX(vf) - W - 10;
    double top = maxY(vf) - 10;
    if (p.ppos) {
        // The stored place counts only if a point slightly inside the panel's top-left corner is
        // on a visible area. Otherwise, as when its screen has been detached, the window goes to
        // the top right of the main screen. Subtracting from y moves down here.
        const QPointF probe(p.ppos->x() + 20, p.ppos->y() - 10);
        for (const Screen& s : ctx.screens.list) {
            if (!containsPoint(s.visible, probe)) continue;
            vf = s.visible;
            x = p.ppos->x();
            top = p.ppos->y();
            break;
        }
    }
    double h = p.height;
    // Automatic height follows the content, from 320 up to 78% of the screen, and a stored height
    // then acts as a ceiling. On a screen 1000 high with 600 needed and 400 stored, min(780, 600)
    // gives 600 and the ceiling gives 400. With no positive stored height this branch runs even
    // when autoHeight is off.
    if (p.autoHeight || p.height <= 0) {
        h = std::min(0.78 * vf.height(),
                     std::max(320.0, headerH + 12 + ctx.contentHeight + footerH));
        if (p.height > 0) h = std::min(p.height, h);
    }
    // Applied before the screen limits below, which therefore win over minH.
    h = std::max(minH, h);
    QRectF r;
    if (p.anchor == 0) {
        // The top edge is kept as stored; only the height gives way.
        h = std::min(top - minY(vf) - 10, h);
        // The left limit is applied first, so for a panel wider than the visible area the right
        // limit decides.
        x = std::min(maxX(vf) - W, std::max(minX(vf), x));
        r = QRectF(x, top - h, W, h);
    } else {
        // An anchor replaces the stored coordinates, but the stored place has still chosen which
        // screen vf is.
        h = std::min(vf.height() - 20, h);
        x = (p.anchor == 1 || p.anchor == 3) ? minX(vf) + 10 : maxX(vf) - W - 10;
        const double y = p.anchor >= 3 ? minY(vf) + 10 : maxY(vf) - 10 - h;
        r = QRectF(x, y, W, h);
    }
    // Shaping comes last, so a bar or icon sits against the edges of the panel it expands to.
    return shaped(r, vf, p);
}

} // namespace

Opt<QRectF> targetFrame(const WindowPrefs& prefs, const FrameContext& ctx) {
    if (prefs.pinned) {
        const int s = dockScreenIndex(ctx.screens, prefs.dockScreen);
        if (s < 0) return std::nullopt;
        return pinnedFrame(prefs, ctx, s);
    }
    const int s = ctx.screens.mainOrFirst();
    if (s < 0) return std::nullopt;
    return freeFrame(prefs, ctx, s);
}

QRectF shaped(const QRectF& r, const QRectF& vf, const WindowPrefs& p) {
    if (p.mode == 0) return r;
    const double side = p.mode == 1 ? barH : iconSide;
    // Bottom anchors keep the bottom edge; everything else hangs from the top.
    const double y = (p.pinned || p.anchor < 3) ? maxY(r) - side : minY(r);
    if (p.mode == 1) return QRectF(minX(r), y, r.width(), barH);
    bool right = false;
    if (p.pinned)
        right = p.dockSide == 1;
    else if (p.anchor == 2 || p.anchor == 4)
        right = true;
    else if (p.anchor == 0)
        right = p.iconRight.value_or(midX(r) > midX(vf));
    return QRectF(right ? maxX(r) - iconSide : minX(r), y, iconSide, iconSide);
}

QPointF shapedBack(const WindowPrefs& prefs, const QRectF& currentFrame) {
    // A collapsed frame may start elsewhere than the panel does: an icon at the panel's right end
    // has a different left edge, and saving that would shift the panel when it expands.
    if (prefs.ppos && prefs.mode >= 1) return *prefs.ppos;
    return {minX(currentFrame), maxY(currentFrame)};
}

// ---- Resizing and moving ----

ResizeEnd endResizeAction(int mode, const QRectF& f, bool heightChanged, bool pinned) {
    ResizeEnd e;
    // Tested before the bar case, so a panel dragged both narrow and low becomes an icon.
    if (mode == 0 && f.width() < toIconW) {
        e.action = ResizeEnd::Action::ToIcon;
        return e;
    }
    if (mode == 0 && heightChanged && f.height() < toBarH) {
        e.action = ResizeEnd::Action::ToBar;
        // A narrower width is left out, so the stored width stays as it was.
        if (f.width() >= minW) e.width = f.width();
        return e;
    }
    if (mode == 1 && f.width() < toIconW) {
        e.action = ResizeEnd::Action::ToIcon;
        return e;
    }
    // Only the lower limit is applied here; panelWidth applies the upper one when the value is
    // read.
    e.width = std::max(minW, f.width());
    if (mode == 0) {
        // A pinned window stores just its width, since pinnedFrame derives its height and position
        // from the column.
        if (!pinned) {
            // Dragging a side handle leaves automatic height on; only a height drag replaces it
            // with a fixed one.
            if (heightChanged) {
                e.height = f.height();
                e.autoHeight = false;
            }
            // Stored after a width change as well, because dragging the left handle moves the left
            // edge.
            e.pos = QPointF(minX(f), maxY(f));
        }
        e.rerender = true;
    }
    return e;
}

MoveEnd endMoveAction(const WindowPrefs& prefs, const QRectF& f, const Screens& screens) {
    const QPointF centre(midX(f), midY(f));
    const auto screenUnderCentre = [&] {
        for (int i = 0; i < screens.list.size(); ++i)
            if (containsPoint(screens.list[i].frame, centre)) return i;
        // The centre may lie on no screen, for instance past an outer edge; the docked screen or
        // the main one then stands in.
        return dockScreenIndex(screens, prefs.dockScreen);
    };
    MoveEnd m;
    if (prefs.pinned) {
        if (const int s = screenUnderCentre(); s >= 0) {
            m.dockScreen = screens.list[s].name;
            // The column is chosen by the half of the full screen frame the centre is in; the
            // exact middle counts as right.
            m.dockSide = midX(f) >= midX(screens.list[s].frame) ? 1 : 0;
        }
        m.relayoutPinned = true;
        return m;
    }
    // An anchor left in place would make freeFrame ignore the position stored below.
    m.clearAnchor = prefs.anchor >= 1;
    double x = minX(f);
    if (prefs.mode == 2) {
        if (const int s = screenUnderCentre(); s >= 0) {
            const bool right = midX(f) > midX(screens.list[s].visible);
            m.iconRight = right;
            // The expanded panel's right edge then lines up with the icon's.
            if (right) x = maxX(f) - prefs.panelWidth();
        }
        m.applyFrame = true;
    } else {
        m.removeIconRight = true;
    }
    m.pos = QPointF(x, maxY(f));
    return m;
}

bool liveResizeShouldRender(double width, double lastWidth, double now, double lastRender) {
    // Both tests must pass: the first skips small changes, the second limits how often a fast drag
    // renders.
    return std::abs(width - lastWidth) >= 6 && now - lastRender > 0.1;
}

// ---- Window-position files ----

QString winLine(qint64 windowNumber, const QRectF& frame) {
    const auto n = [](double v) { return QString::number(satInt(v)); };
    return QString::number(windowNumber) + u' ' + n(minX(frame)) + u' ' + n(maxY(frame)) + u' ' +
           n(frame.width()) + u' ' + n(frame.height());
}

QString winsText(const QList<WinEntry>& windows) {
    QStringList lines;
    lines.reserve(windows.size());
    for (const WinEntry& w : windows)
        lines << w.project.value_or(u"-"_s) + u' ' + winLine(w.number, w.frame);
    return lines.join(u'\n');
}

// ---- Inside the window ----

// Wide enough for the longest sort and filter titles of the tables.
double pickerCap(int picker, double W) {
    // The project picker grows with the window: 0.32 * 500 gives 160, while at 300 the product is
    // 96 and the floor of 110 holds.
    return picker == WindowLayout::Project ? std::max(110.0, 0.32 * W)
           : picker == WindowLayout::Sort  ? 126.0
                                           : 118.0;
}

namespace {

// Header buttons are dropped below these widths, in WindowLayout::Button order.
constexpr std::array<double, 8> buttonMinW = {0, 0, 0, 280, 430, 360, 400, 320};
// Pickers turn compact below these widths, in WindowLayout::Picker order.
constexpr std::array<double, 3> compactBelow = {430, 380, 330};

void placePanel(WindowLayout& l, const LayoutInput& in) {
    const double W = in.W, H = in.H;
    // In bar mode the list's bottom and the footer are laid out for a window 2000 taller, which
    // puts the footer below the visible bar.
    const double Hc = in.mode == 0 ? H : H + 2000;

    l.header = QRectF(0, 0, W, 48);
    l.headerTip = std::nullopt;
    l.icon = QRectF(16, 14, 20, 20);

    double x = W - 10;
    double xL = x;
    for (int b = 0; b < 8; ++b) {
        // Checked before the hidden flag, so a button too wide for this window loses its frame
        // even while hidden, and the next button takes the slot.
        if (W < buttonMinW[b]) continue; // empty frame
        if (in.buttonHidden[b]) {
            // Kept where it was: the spinner turns in the refresh button's place.
            l.buttons[b] = in.buttonFrames[b];
            continue;
        }
        x -= 28;
        l.buttons[b] = QRectF(x, 11, 26, 26);
        xL = x;
    }
    l.shapeSymbol = in.mode == 0 ? u"minus"_s : u"chevron.down"_s;
    l.shapeTip = in.mode == 0 ? u"접기 — 막대·아이콘만·자리 고정"_s : u"펼치기"_s;

    const QRectF rf = l.buttons[WindowLayout::Refresh];
    if (rf.width() > 0) l.spinner = QRectF(minX(rf) + 5, minY(rf) + 5, 16, 16);

    // The text ends 6 short of the leftmost placed button. At W = 448 with all eight shown, xL is
    // 438 - 8 * 28 = 214, so the title is 166 wide and ends at 208.
    l.title = QRectF(42, 8, xL - 48, in.titleH);
    l.summary = QRectF(42, in.titleH + 8, xL - 48, in.summaryH);

    l.tabBar = QRectF(10, 52, W - 20, std::ceil(28 * std::max(1.0, in.fs)));

    const double y = maxY(l.tabBar) + 8;
    double xp = W - 6;
    double xP = xp;
    for (int k = 0; k < 3; ++k) {
        PickerPlace& p = l.pickers[k];
        const double widest = pickerCap(k, W);
        const double fit = in.pickerWidth ? in.pickerWidth(k, p.compact, widest)
                           : p.compact    ? 42.0
                                          : widest;
        // The measuring callback may return more than the limit it was given.
        const double w = std::min(fit, widest);
        // Parked off the left side without moving xP, so the search field gains the room.
        if (k == WindowLayout::Project && in.projectWindow) {
            p.frame = QRectF(-2000, y, w, 26);
            continue;
        }
        xp -= w + 6;
        p.frame = QRectF(xp, y, w, 26);
        xP = xp;
    }

    // The 18 is the left margin of 12 plus a gap of 6: pickers starting at 186 give a field 168
    // wide, ending at 180.
    l.search = QRectF(12, y, std::max(80.0, xP - 18), 26);

    const double y2 = y + 35;
    l.sep1 = QRectF(0, y2 - 1, W, 1);
    l.scroll = QRectF(0, y2, W, std::max(40.0, Hc - y2 - footerH));
    l.sep2 = QRectF(0, Hc - footerH, W, 1);

    const double rw = in.resetSize.width(), rh = in.resetSize.height();
    const double fh = in.footerSize.height();
    l.resetBtn = QRectF(W - rw - 14, Hc - footerH + (footerH - rh) / 2, rw, rh);
    // Ends at W - rw - 24, which is 10 short of the reset button.
    l.footer = QRectF(16, Hc - footerH + (footerH - fh) / 2, W - rw - 40, fh);

    const double side = std::max(0.0, H - 28);
    // A pinned window's height comes from its column and a bar's is fixed, so neither offers a
    // handle that changes height.
    const bool bottomHidden = in.pinned || in.mode > 0;
    // Handles use the real H, not Hc, because they must lie on the window's actual edges. A pinned
    // window loses the one on its docked side and is resized from the other.
    l.handles[WindowLayout::Left] = {QRectF(0, 14, 6, side), in.pinned && in.dockSide == 0};
    l.handles[WindowLayout::Right] = {QRectF(W - 6, 14, 6, side), in.pinned && in.dockSide == 1};
    l.handles[WindowLayout::Bottom] = {QRectF(14, H - 6, W - 28, 6), bottomHidden};
    l.handles[WindowLayout::BottomLeft] = {QRectF(0, H - 14, 14, 14), bottomHidden};
    l.handles[WindowLayout::BottomRight] = {QRectF(W - 14, H - 14, 14, 14), bottomHidden};

    // The handles lie above every view, and the list's thin scroll bar runs
    // under the right edge's strip: a handle leaves the bar the presses on
    // its width and keeps what lies above and below it.
    if (in.scrollBarW <= 0) return;
    const QRectF bar(maxX(l.scroll) - in.scrollBarW, minY(l.scroll), in.scrollBarW,
                     l.scroll.height());
    for (HandlePlace& h : l.handles) {
        // A handle that misses the bar yields an empty intersection and keeps its whole frame.
        const QRectF gap = h.frame.intersected(bar);
        if (!h.hidden && !gap.isEmpty()) h.gaps << gap;
    }
}

void placeIcon(WindowLayout& l, const LayoutInput& in) {
    const double W = in.W, H = in.H;
    // The whole square is the header: click expands, drag moves, right click is the menu.
    l.header = QRectF(0, 0, W, H);
    l.headerTip = u"누르면 펼침 · 끌어서 옮김 · 오른쪽 단추로 메뉴"_s;
    l.icon = QRectF((W - 24) / 2, (H - 24) / 2, 24, 24);
    // Buttons, spinner, title and summary stay empty; the shape button is out
    // of sight, so its symbol is the one that expands.
    l.shapeSymbol = u"chevron.down"_s;
    l.shapeTip = u"펼치기"_s;
    const QRectF below(0, H + 2000, 0, 0);
    // Moved 2000 below the window, so none of these views shows inside the icon.
    l.tabBar = l.search = l.sep1 = l.scroll = l.sep2 = l.footer = l.resetBtn = below;
    for (PickerPlace& p : l.pickers)
        p.frame = below;
    for (HandlePlace& h : l.handles)
        h = {QRectF(), true};
}

} // namespace

WindowLayout layoutWindow(const LayoutInput& in) {
    WindowLayout l;
    // Must precede the placement, because placePanel passes the compact flag on when it measures
    // each picker.
    for (int k = 0; k < 3; ++k)
        l.pickers[k].compact = in.W < compactBelow[k];
    l.pickers[WindowLayout::Project].hidden = in.projectWindow;
    if (in.mode >= 2)
        placeIcon(l, in);
    else
        placePanel(l, in);
    return l;
}

BadgePlace badgeFor(int mode, qint64 unread, double rootW) {
    BadgePlace b;
    // Panel and bar show no badge, nor does a count of zero or less.
    if (mode <= 1 || unread < 1) return b;
    b.visible = true;
    b.text = unread < 100 ? QString::number(unread) : u"99+"_s;
    // One digit gets 16, two digits and "99+" get 22; the right edge stays 3 from the window's
    // edge either way.
    const double w = unread < 10 ? 16 : 22;
    b.frame = QRectF(rootW - 3 - w, 3, w, 15);
    return b;
}

} // namespace quill

/*
 * Works out, sets and records where the widget's window stands. Gestures and commands store prefs
 * first; applyFrame() then derives the target from them, moves the panel at once or by animation,
 * and has layout() place the views inside it. Each frame set on screen marks the position files as
 * owed, and settleWins() writes them once no window is moving. That flag is shared by all windows,
 * so one window's animation can hold back the write for another.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/menuview.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "platform/screens.h"
#include "widget/chrome.h"
#include "widget/geometry.h"
#include "widget/shapemenu.h"
#include "widget/widget.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <utility>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Taken anew on each call, so a screen added or removed since the last one is accounted for.
Screens screensNow() {
    Screens s;
    for (const platform::ScreenInfo& i : platform::screens())
        s.list.append({i.name, i.frame, i.visible});
    s.mainIndex = platform::mainScreenIndex();
    return s;
}

// A frame set, a show or a close owes the position files a write once the
// frames set moving have arrived.
bool winsOwed = false;

bool anyFrameMoving() {
    return std::any_of(windows().cbegin(), windows().cend(),
                       [](const Widget* w) { return w->frameMoving(); });
}

// Called whenever a frame arrives. While another window still moves it returns and leaves the debt
// standing, so the last one to arrive does a single write for all.
void settleWins() {
    if (!winsOwed || anyFrameMoving() || windows().isEmpty()) return;
    winsOwed = false;
    windows().first()->writeWins();
}

// The distant past becomes a number below any real time, so a live resize that has never rendered
// counts as long overdue.
double seconds(const QDateTime& t) {
    return t == quill::distantPast() ? -1e300 : t.toMSecsSinceEpoch() / 1000.0;
}

// A file that already says it is left alone: frames are set again the same
// way far more often than they change.
void writeAtomically(const QString& path, const QString& text) {
    // Sizes are compared before the file is read, so a changed length costs no read.
    const QByteArray bytes = text.toUtf8();
    QFile f(path);
    if (QFileInfo(path).isFile() && f.size() == bytes.size() && f.open(QIODevice::ReadOnly) &&
        f.readAll() == bytes)
        return;
    writePrivateFile(path, bytes);
}

} // namespace

QRectF Widget::panelFrame() const {
    return platform::windowFrame(panel_);
}

void Widget::setPanelFrame(const QRectF& yUp) {
    platform::setWindowFrame(panel_, yUp);
    // The container and the three layers in it all fill the panel, so they start at (0, 0)
    // whatever the panel's place on screen.
    const QRect inner(0, 0, panel_->width(), panel_->height());
    container_->setGeometry(inner);
    for (QWidget* v : {static_cast<QWidget*>(backdrop_), static_cast<QWidget*>(tint_),
                       static_cast<QWidget*>(root_)})
        v->setGeometry(inner);
}

QRectF Widget::targetFrame() const {
    const Screens screens = screensNow();
    FrameContext ctx;
    ctx.screens = screens;
    ctx.contentHeight = contentHeight_;
    // Windows share columns, so the target depends on the others' prefs as well. This window is
    // counted as visible even while hidden, so that a place is found for it before it is shown;
    // self is its index in the list.
    for (int i = 0; i < windows().size(); ++i) {
        Widget* w = windows()[i];
        ctx.windows.append(
            columnPeer(readWindowPrefs(w->wid), w == this || w->panelVisible(), screens));
        if (w == this) ctx.self = i;
    }
    // When no target can be worked out, the window stays where it is.
    return quill::targetFrame(prefs(), ctx).value_or(panelFrame());
}

void Widget::applyFrame(bool animate) {
    // A frame set now must not be overtaken by an older animation.
    if (frameAnim_) frameAnim_->stop();
    const QRectF to = targetFrame();
    // Every frame set on screen, by a gesture, a shape or the content, is
    // what the position files then tell.
    if (panelVisible()) winsOwed = true;
    // A hidden panel is not animated: it takes its frame at once and is in place when shown.
    if (!animate || !panelVisible()) {
        setPanelFrame(to);
        layout();
        settleWins();
        return;
    }
    auto* anim = new QVariantAnimation(this);
    // The animation deletes itself when it stops, so frameAnim_ is tested before each use.
    frameAnim_ = anim;
    anim->setDuration(200);
    anim->setStartValue(panelFrame());
    anim->setEndValue(to);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        setPanelFrame(v.toRectF());
        layout();
    });
    // Qt sends finished only when the animation runs to its end. One stopped early by a newer
    // applyFrame settles nothing; the newer frame does that.
    connect(anim, &QAbstractAnimation::finished, this, [] { settleWins(); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Widget::frameMoving() const {
    return frameAnim_ && frameAnim_->state() == QAbstractAnimation::Running;
}

void Widget::fitToTarget() {
    applyFrame(false);
}

// Pinned windows make room for each other, so a change to one has each visible pinned window work
// out its target again.
void relayoutPinned() {
    for (Widget* w : windows().list())
        if (w->pinned() && w->panelVisible()) w->applyFrame(true);
}

void rewriteWinsWhenSettled() {
    winsOwed = anyFrameMoving();
}

void settleOwedWrites() {
    // The flag is cleared along with the test, so the write happens once. It does not wait for
    // moving frames but records where they will end.
    if (std::exchange(winsOwed, false) && !windows().isEmpty()) windows().first()->writeWins(true);
    retryWrites();
}

// Runs in two halves: measure the views into a LayoutInput, then place them as layoutWindow()
// says. Nothing is placed before all is measured, since the calculation uses the present button
// frames.
void Widget::layout() {
    updateBadge();
    LayoutInput in;
    in.W = root_->width();
    in.H = root_->height();
    in.mode = mode();
    in.pinned = pinned();
    in.dockSide = dockSide();
    in.fs = M.fs;
    in.projectWindow = fixedProject.has_value();
    // The order is a contract with layoutWindow(): index i here is buttons[i] in its result. The
    // pickers below are matched by index in the same way.
    IconButton* buttons[] = {closeBtn_,  shapeBtn_,   pinBtn_, settingsBtn_,
                             statusBtn_, readAllBtn_, envBtn_, refreshBtn_};
    for (int i = 0; i < 8; ++i) {
        // isHidden() tells whether the button itself was hidden; isVisible() would be false for
        // all of them while the panel is not shown.
        in.buttonHidden[i] = buttons[i]->isHidden();
        in.buttonFrames[i] = frameOf(buttons[i]);
    }
    PickerButton* pickers[] = {sortBtn_, filterBtn_, projectBtn_};
    // Measuring changes the button: the layout may try a picker both compact and full, so the form
    // finally chosen is set again below.
    in.pickerWidth = [&pickers](int i, bool compact, double max) {
        pickers[i]->setCompact(compact);
        return pickers[i]->fittingWidth(max);
    };
    // The labels must be sized first, as their heights are read next.
    titleLabel_->sizeToFit();
    summary_->sizeToFit();
    in.titleH = titleLabel_->height();
    in.summaryH = summary_->height();
    in.footerSize = footer_->fittingSize();
    in.resetSize = resetBtn_->fittingSize();
    const QScrollBar* bar = scroll_->verticalScrollBar();
    in.scrollBarW = bar->isVisibleTo(scroll_) ? bar->width() : 0;
    const WindowLayout l = layoutWindow(in);

    setFrame(header_, l.header);
    header_->setTip(l.headerTip);
    setFrame(icon_, l.icon);
    for (int i = 0; i < 8; ++i)
        setFrame(buttons[i], l.buttons[i]);
    shapeBtn_->setSymbol(l.shapeSymbol);
    shapeBtn_->setTip(l.shapeTip);
    setFrame(spinner_, l.spinner);
    setFrame(titleLabel_, l.title);
    setFrame(summary_, l.summary);
    setFrame(tabBar_, l.tabBar);
    for (int i = 0; i < 3; ++i) {
        pickers[i]->setCompact(l.pickers[i].compact);
        setFrame(pickers[i], l.pickers[i].frame);
        pickers[i]->setVisible(!l.pickers[i].hidden);
    }
    setFrame(search_, l.search);
    setFrame(sep1_, l.sep1);
    setFrame(scroll_, l.scroll);
    setFrame(sep2_, l.sep2);
    setFrame(footer_, l.footer);
    setFrame(resetBtn_, l.resetBtn);
    for (int i = 0; i < 5; ++i) {
        // Raised above the content so they can be grabbed at the edges; the badge is raised last
        // and stays on top of them.
        handles_[i]->place(l.handles[i]);
        handles_[i]->raise();
    }
    badge_->raise();
}

void Widget::liveResize(const QRectF& r) {
    setPanelFrame(r);
    layout();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The frame follows each step of the drag, but the content is rendered only when the width and
    // time since the last rendering call for it.
    if (!liveResizeShouldRender(r.width(), lastLiveWidth_, seconds(now), seconds(lastLiveRender_)))
        return;
    lastLiveRender_ = now;
    lastLiveWidth_ = r.width();
    if (mode() == 0) render(true);
}

void Widget::endResize(bool heightChanged) {
    // A drag may end in another shape. Then only the new shape is set, plus the width for a bar,
    // and the other results are dropped.
    const ResizeEnd e = endResizeAction(mode(), panelFrame(), heightChanged, pinned());
    if (e.action == ResizeEnd::Action::ToIcon) {
        setShape(2);
        return;
    }
    if (e.action == ResizeEnd::Action::ToBar) {
        if (e.width) setPref(u"width"_s, *e.width);
        setShape(1);
        return;
    }
    if (e.width) setPref(u"width"_s, *e.width);
    if (e.height) setPref(u"height"_s, *e.height);
    if (e.autoHeight) setPref(u"autoHeight"_s, *e.autoHeight);
    if (e.pos) {
        setPref(u"posX"_s, e.pos->x());
        setPref(u"posTop"_s, e.pos->y());
    }
    // Rendered before the frame is set, because the target depends on the content height.
    if (e.rerender) render(true);
    applyFrame(false);
}

void Widget::endMove() {
    // The decision is made from the old prefs and the dropped frame, before any pref below is
    // changed.
    const MoveEnd m = endMoveAction(prefs(), panelFrame(), screensNow());
    if (m.dockScreen) setPref(u"dockScreen"_s, *m.dockScreen);
    if (m.dockSide) setPref(u"dockSide"_s, double(*m.dockSide));
    if (m.clearAnchor) setPref(u"anchor"_s, 0);
    if (m.iconRight) setPref(u"iconRight"_s, *m.iconRight);
    if (m.removeIconRight) setPref(u"iconRight"_s, QJsonValue(QJsonValue::Undefined));
    if (m.pos) {
        setPref(u"posX"_s, m.pos->x());
        setPref(u"posTop"_s, m.pos->y());
    }
    if (m.applyFrame) {
        applyFrame(false);
    } else if (panelVisible()) {
        // Left where it was dropped: the files tell that frame.
        winsOwed = true;
        settleWins();
    }
    if (m.relayoutPinned) relayoutPinned();
}

void Widget::resetPosition() {
    // Only the place for the present state is forgotten: the docking screen when pinned, the free
    // position otherwise. The other one is kept.
    if (pinned()) {
        setPref(u"dockScreen"_s, QJsonValue(QJsonValue::Undefined));
    } else {
        setPref(u"posX"_s, QJsonValue(QJsonValue::Undefined));
        setPref(u"posTop"_s, QJsonValue(QJsonValue::Undefined));
    }
    applyFrame(true);
}

void Widget::setShape(int m) {
    // Stored first, since render(), targetFrame() and layout() go by the stored mode.
    setPref(u"mode"_s, m);
    if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
    if (m == 0) render(true);
    applyFrame(true);
    if (pinned()) relayoutPinned();
    if (m != 0) {
        // Only the full panel hides by itself; a bar or an icon stops the timer.
        if (hideTimer_) hideTimer_->stop();
    } else {
        armHide();
    }
}

void Widget::setLocked(bool on) {
    setPref(u"locked"_s, on);
    if (on) {
        // The present place is stored on locking, so the window's later target starts from where
        // it stands now. shapedBack() turns the frame of the current shape into the position the
        // prefs hold.
        const QPointF p = shapedBack(prefs(), panelFrame());
        setPref(u"posX"_s, p.x());
        setPref(u"posTop"_s, p.y());
        if (hideTimer_) hideTimer_->stop();
    } else {
        armHide();
    }
    layout();
}

void Widget::setAnchor(int a) {
    // Pinning and anchoring exclude each other, so the pin goes first. The remaining pinned
    // windows are then laid out again to close the gap.
    if (pinned()) {
        setPref(u"pinned"_s, false);
        updatePin();
    }
    setPref(u"anchor"_s, a);
    applyFrame(true);
    relayoutPinned();
}

void Widget::togglePin() {
    const bool now = !pinned();
    setPref(u"pinned"_s, now);
    if (now) {
        // The window docks on the screen it is on. If that has no name, the screen the dock prefs
        // point to is used, and with no such screen an empty name is stored.
        QString name = platform::screenNameOf(panel_);
        if (name.isEmpty()) {
            const Screens s = screensNow();
            const int i = dockScreenIndex(s, prefs().dockScreen);
            if (i >= 0) name = s.list[i].name;
        }
        setPref(u"dockScreen"_s, name);
    }
    updatePin();
    applyFrame(true);
    relayoutPinned();
    if (now) {
        if (hideTimer_) hideTimer_->stop();
    } else {
        armHide();
    }
}

void Widget::shapeTapped() {
    // In the bar or icon shape a click goes straight back to the full panel; the menu opens only
    // from the full one.
    if (mode() != 0) {
        setShape(0);
        return;
    }
    popUpMenu(shapeMenu(), shapeBtn_, shapeBtn_->mapToGlobal(QPoint(0, shapeBtn_->height() + 4)));
}

Menu Widget::shapeMenu() {
    // The menu can outlive the widget, so each action holds a guarded pointer and does nothing
    // once the widget is gone.
    const QPointer<Widget> w(this);
    auto act = [w](std::function<void(Widget*)> fn) {
        return [w, fn] {
            if (w) fn(w);
        };
    };
    ShapeMenuActions a;
    a.setShape = [w](int m) {
        if (w) w->setShape(m);
    };
    a.setAnchor = [w](int i) {
        if (w) w->setAnchor(i);
    };
    a.toggleLock = act([](Widget* x) { x->setLocked(!x->locked()); });
    a.togglePin = act([](Widget* x) { x->togglePin(); });
    a.refresh = act([](Widget* x) { x->refresh(); });
    a.readAll = act([](Widget* x) { x->readAll(); });
    a.showEnv = act([](Widget* x) { x->showEnv(); });
    a.showSettings = act([](Widget* x) { x->showSettings(); });
    a.showOnboarding = act([](Widget* x) { x->showOnboarding(); });
    a.unfoldAll = act([](Widget* x) {
        defaults().remove(u"foldedSections"_s);
        x->render(true);
    });
    const WindowPrefs p = prefs();
    return quill::shapeMenu({p.mode, p.pinned, p.locked, p.anchor, !Prefs::folded().isEmpty()}, a);
}

// Writes the primary window's own file and the list of all visible windows. With whereFramesEnd a
// moving window is recorded at its animation's end value, otherwise where it is at this moment.
void Widget::writeWins(bool whereFramesEnd) {
    const auto frameOf = [whereFramesEnd](const Widget* w) {
        const auto* anim = qobject_cast<const QVariantAnimation*>(w->frameAnim_.data());
        return whereFramesEnd && w->frameMoving() && anim ? anim->endValue().toRectF()
                                                          : w->panelFrame();
    };
    if (isPrimary() && panelVisible())
        writeAtomically(winPath, winLine(platform::windowNumber(panel_), frameOf(this)));
    QList<WinEntry> entries;
    for (Widget* w : windows())
        if (w->panelVisible())
            entries.append({w->fixedProject, platform::windowNumber(w->panel_), frameOf(w)});
    writeAtomically(stateDir + u"/widget-wins"_s, winsText(entries));
}

} // namespace quill

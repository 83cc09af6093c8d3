/*
 * Shows, hides, dims and auto-hides the panel, and carries out key actions and tab changes. show()
 * and hide() both run through fadeTo(), which keeps one fade at a time, and hiding_ marks a
 * fade-out still running so that show() can take it back. armHide() holds the single idle timer;
 * when it fires, it either arms itself again or calls hide().
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "platform/appearance.h"
#include "platform/colorscheme.h"
#include "platform/desktop.h"
#include "platform/screens.h"
#include "settings/onboarding.h"
#include "widget/chrome.h"
#include "widget/geometry.h"
#include "widget/rules.h"
#include "widget/widget.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace quill {

void Widget::fadeTo(double alpha, int ms, std::function<void()> done) {
    // Stopping does not run the old fade's completion: a hide that is
    // overtaken by a show never orders the panel out.
    if (fade_) fade_->stop();
    // With no start value set, the animation begins at the current opacity, so a fade that
    // replaces another goes on from where that one stopped.
    auto* anim = new QPropertyAnimation(panel_, "windowOpacity", panel_);
    fade_ = anim;
    anim->setDuration(ms);
    anim->setEndValue(alpha);
    connect(anim, &QPropertyAnimation::finished, this, [done] {
        if (done) done();
    });
    // The animation deletes itself once it ends or is stopped, so the fade_ tests hold only if
    // fade_ notices that deletion.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Widget::show() {
    const bool wasVisible = panelVisible();
    fitToTarget();
    render(wasVisible);
    fitToTarget();
    if (wasVisible) {
        // A fade-out still running counts as visible: take it back. Any
        // other alpha (idle dimming, a fade-in) stays as it is.
        if (hiding_) {
            if (fade_) fade_->stop();
            hiding_ = false;
            panel_->setWindowOpacity(1);
        }
        panel_->raise();
    } else {
        if (fade_) fade_->stop();
        hiding_ = false;
        // Made transparent before it is shown, so the panel does not flash at full opacity before
        // the fade-in.
        panel_->setWindowOpacity(0);
        panel_->show();
        panel_->raise();
        fadeTo(1, 180);
    }
    if (pinned()) relayoutPinned();
    writeWins();
    rewriteWinsWhenSettled();
    armHide();
}

void Widget::hide() {
    if (hideTimer_) hideTimer_->stop();
    hiding_ = true;
    // hiding_ stays true for the 150 ms of the fade. The panel is hidden before its opacity goes
    // back to 1, so that reset is never seen.
    fadeTo(0, 150, [w = QPointer(this)] {
        if (w) {
            w->hiding_ = false;
            w->panel_->hide();
            w->panel_->setWindowOpacity(1);
        }
        relayoutPinned();
    });
}

void Widget::toggleShown() {
    if (panelVisible())
        hide();
    else
        show();
}

void Widget::ensureShown() {
    if (!panelVisible()) show();
}

void Widget::armHide() {
    if (hideTimer_) {
        hideTimer_->stop();
        // Deleted later, not at once, because armHide() also runs inside this timer's own timeout
        // handler.
        hideTimer_->deleteLater();
        hideTimer_ = nullptr;
    }
    // Only the primary window depends on the tray to come back; a project
    // window is reopened from the primary's project menu.
    if (!mayArmHide(pinned(), holdOpen_, locked(), mode(), !isPrimary() || trayAvailable())) return;
    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(30000);
    // Pointer and typing are looked at when the 30 seconds are over, not when the timer is armed.
    // Rearm starts another full 30 seconds.
    connect(hideTimer_, &QTimer::timeout, this, [this] {
        const bool inside = panelFrame().contains(platform::pointer());
        const bool typing = panel_->isActiveWindow() && !search_->stringValue().isEmpty();
        if (onHideTimer(pinned(), holdOpen_, inside, typing) == HideCheck::Rearm)
            armHide();
        else
            hide();
    });
    hideTimer_->start();
}

void Widget::mouseInside(bool inside) {
    if (inside) {
        if (hideTimer_) hideTimer_->stop();
    } else {
        armHide();
    }
    // A window on its way out is not dimmed: that would stop the fade-out.
    if (Prefs::idleDim() && panelVisible() && !hiding_)
        fadeTo(inside ? 1.0 : Prefs::idleAlpha(), 200);
}

void Widget::flash(const QString& message) {
    // The end time is kept in UTC, so a clock change between time zones does not stretch the five
    // seconds.
    flashUntil_ = QDateTime::currentDateTimeUtc().addSecs(5);
    footer_->setColor(accentColor());
    footer_->setText(message);
}

// Returns false only when keyAction() finds nothing to do; every handled key returns true,
// whatever its action did.
bool Widget::key(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const KeyAction a = keyAction(e->key(), ctrl, search_->stringValue().isEmpty(),
                                  !isPrimary() || trayAvailable());
    switch (a.kind) {
    case KeyAction::None:
        return false;
    case KeyAction::Hide:
        hide();
        break;
    case KeyAction::ClearSearch:
        search_->setStringValue(QString());
        render(false);
        if (QWidget* f = panel_->focusWidget()) f->clearFocus();
        break;
    case KeyAction::FocusSearch:
        panel_->activateWindow();
        search_->field()->setFocus(Qt::ShortcutFocusReason);
        break;
    case KeyAction::Refresh:
        refresh();
        break;
    case KeyAction::Settings:
        showSettings();
        break;
    case KeyAction::SwitchTab:
        switchTab(a.tab);
        break;
    }
    return true;
}

void Widget::tabChanged() {
    render(false);
    if (!pinned()) fitToTarget();
}

void Widget::switchTab(Tab tab) {
    tabBar_->setSelected(tabIndex(tab));
    tabBar_->update();
    tabChanged();
}

} // namespace quill

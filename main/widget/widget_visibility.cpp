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
    auto* anim = new QPropertyAnimation(panel, "windowOpacity", panel);
    fade_ = anim;
    anim->setDuration(ms);
    anim->setEndValue(alpha);
    connect(anim, &QPropertyAnimation::finished, this, [done] {
        if (done) done();
    });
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
            panel->setWindowOpacity(1);
        }
        panel->raise();
    } else {
        if (fade_) fade_->stop();
        hiding_ = false;
        panel->setWindowOpacity(0);
        panel->show();
        panel->raise();
        fadeTo(1, 180);
    }
    if (pinned()) relayoutPinned();
    writeWins();
    rewriteWinsWhenSettled();
    armHide();
}

void Widget::hide() {
    if (hideTimer) hideTimer->stop();
    hiding_ = true;
    fadeTo(0, 150, [w = QPointer(this)] {
        if (w) {
            w->hiding_ = false;
            w->panel->hide();
            w->panel->setWindowOpacity(1);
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

void Widget::armHide() {
    if (hideTimer) {
        hideTimer->stop();
        hideTimer->deleteLater();
        hideTimer = nullptr;
    }
    // Only the primary window depends on the tray to come back; a project
    // window is reopened from the primary's project menu.
    if (!mayArmHide(pinned(), holdOpen, locked(), mode(), !isPrimary() || trayAvailable())) return;
    hideTimer = new QTimer(this);
    hideTimer->setSingleShot(true);
    hideTimer->setInterval(30000);
    connect(hideTimer, &QTimer::timeout, this, [this] {
        const bool inside = panelFrame().contains(platform::pointer());
        const bool typing = panel->isActiveWindow() && !search->stringValue().isEmpty();
        if (onHideTimer(pinned(), holdOpen, inside, typing) == HideCheck::Rearm)
            armHide();
        else
            hide();
    });
    hideTimer->start();
}

void Widget::mouseInside(bool inside) {
    if (inside) {
        if (hideTimer) hideTimer->stop();
    } else {
        armHide();
    }
    // A window on its way out is not dimmed: that would stop the fade-out.
    if (Prefs::idleDim() && panelVisible() && !hiding_)
        fadeTo(inside ? 1.0 : Prefs::idleAlpha(), 200);
}

void Widget::flash(const QString& message) {
    flashUntil = QDateTime::currentDateTimeUtc().addSecs(5);
    footer->setColor(accentColor());
    footer->setText(message);
}

void Widget::applyLevel() {
    const bool visible = panelVisible();
    Qt::WindowFlags f = panel->windowFlags();
    f &= ~(Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint);
    switch (levelFor(Prefs::windowLevel())) {
    case Level::Floating:
        f |= Qt::WindowStaysOnTopHint;
        break;
    case Level::Desktop:
        f |= Qt::WindowStaysOnBottomHint;
        break;
    case Level::Normal:
        break;
    }
    if (f == panel->windowFlags()) return;
    panel->setWindowFlags(f);
    // Changing the flags hides the window, and on X11 showing it again makes
    // a new native window: the position files must name that one.
    if (!visible) return;
    panel->show();
    if (windows().contains(this)) windows().first()->writeWins();
}

void Widget::applyBackground() {
    const Background b = backgroundFor(Prefs::material(), Prefs::bgOpacity());
    // Without a compositor nothing shows through: the window is filled.
    container->setBackground(
        platform::compositorRunning() ? std::nullopt : Opt<Tint>(Tint(SysColor::WindowBackground)));
    fx->setVisible(!b.fxHidden);
    fx->setBackground(Tint(SysColor::WindowBackground).alpha(Prefs::material() == 0 ? 0.9 : 0.78));
    fx->setAlpha(b.fxAlpha);
    if (b.tintAlpha > 0)
        tint->setBackground(Tint(SysColor::WindowBackground).alpha(b.tintAlpha));
    else
        tint->setBackground(std::nullopt);
}

void Widget::applyLook() {
    updateMetrics();
    applyLevel();
    const qint64 theme = Prefs::theme();
    platform::setDarkAppearance(theme == 2 || (theme != 1 && platform::systemPrefersDark()));
    applyBackground();
    container->setBorder(0.5, Tint(SysColor::Separator).alpha(0.6));
    sep1->setBackground(Tint(SysColor::Separator).alpha(0.5));
    sep2->setBackground(Tint(SysColor::Separator).alpha(0.5));
    titleLabel->setLabelFont(font(15, Weight::Bold));
    summary->setLabelFont(font(11));
    summary->setColor(Tint(SysColor::SecondaryLabel));
    footer->setLabelFont(font(10.5));
    footer->setColor(Tint(SysColor::TertiaryLabel));
    search->setPlaceholder(u"검색  ⌘F"_s);
    search->restyle(false);
    resetBtn->setTitle(u"필터 해제"_s, font(11, Weight::Medium), accentColor());
    panel->setWindowOpacity(1);
    if (panelVisible()) {
        render(true);
        fitToTarget();
    } else {
        layout();
    }
    for (QWidget* w : panel->findChildren<QWidget*>())
        w->update();
}

void Widget::applyLookLight() {
    applyBackground();
    if (Prefs::idleDim() && !panelFrame().contains(platform::pointer()))
        panel->setWindowOpacity(Prefs::idleAlpha());
}

void Widget::updatePin() {
    if (!pinBtn) return;
    const bool on = pinned();
    pinBtn->setSymbol(on ? u"pin.fill"_s : u"pin"_s);
    pinBtn->setTint(on ? Tint(SysColor::Orange) : Tint(SysColor::SecondaryLabel));
    pinBtn->setTip(on ? u"고정 해제"_s : u"옆에 고정"_s);
}

void Widget::updateStatusTint() {
    if (!statusBtn) return;
    statusBtn->setTint(Tint(statusTintFor(account)));
    statusBtn->update();
}

void Widget::updateBadge() {
    const BadgePlace b = badgeFor(mode(), unreadAll, W());
    badge->setVisible(b.visible);
    if (!b.visible) return;
    badge->setText(b.text);
    setFrame(badge, b.frame);
    badge->raise();
}

bool Widget::key(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const KeyAction a = keyAction(e->key(), ctrl, search->stringValue().isEmpty(),
                                  !isPrimary() || trayAvailable(), int(tabNames().size()));
    switch (a.kind) {
    case KeyAction::None:
        return false;
    case KeyAction::Hide:
        hide();
        break;
    case KeyAction::ClearSearch:
        search->setStringValue(QString());
        render(false);
        if (QWidget* f = panel->focusWidget()) f->clearFocus();
        break;
    case KeyAction::FocusSearch:
        panel->activateWindow();
        search->field()->setFocus(Qt::ShortcutFocusReason);
        break;
    case KeyAction::Refresh:
        refresh();
        break;
    case KeyAction::Settings:
        showSettings();
        break;
    case KeyAction::Tab:
        switchTab(a.tab);
        break;
    }
    return true;
}

void Widget::tabChanged() {
    render(false);
    if (!pinned()) fitToTarget();
}

void Widget::switchTab(int i) {
    tabBar->setSelected(i);
    tabBar->update();
    tabChanged();
}

void Widget::closeWindow() {
    if (Sheet* s = Sheet::current()) s->close(false);
    panel->hide();
    windows().removeAll(this);
    QJsonArray kept;
    for (const QJsonValue& v : defaults().object(u"projectWindows"_s).toArray())
        if (!fixedProject || v.toString() != *fixedProject) kept.append(v);
    defaults().set(u"projectWindows"_s, kept);
    relayoutPinned();
    if (!windows().isEmpty()) windows().first()->writeWins();
    rewriteWinsWhenSettled();
    deleteLater();
}

void Widget::closeTapped() {
    if (!wid.isEmpty())
        closeWindow();
    else if (trayAvailable())
        hide();
}

Widget* Widget::openProjectWindow(const QString& project, bool save) {
    for (Widget* w : windows())
        if (w->fixedProject == project) {
            w->show();
            return w;
        }
    auto* w = new Widget(project);
    if (save) {
        QJsonArray list = defaults().object(u"projectWindows"_s).toArray();
        if (!list.contains(project)) list.append(project);
        defaults().set(u"projectWindows"_s, list);
        if (!defaults().has(w->k(u"pinned"_s))) defaults().set(w->k(u"pinned"_s), true);
        w->updatePin();
    }
    if (w->pinned() || save) w->show();
    return w;
}

QWidget* Widget::hostPanel() {
    return panel;
}
QWidget* Widget::hostRoot() {
    return root;
}

QWidget* Widget::settingsSection(int, double width) {
    return new Flipped(QRectF(0, 0, width, 0));
}

void Widget::writeToolPrefs() {}

void Widget::showOnboarding() {
    if (Sheet* s = Sheet::current()) {
        if (OnboardingSheet::isOnboarding(s)) return;
        s->close(false);
    }
    if (!panelVisible()) show();
    new OnboardingSheet(this);
}

} // namespace quill

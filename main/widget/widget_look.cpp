/*
 * Applies the appearance prefs to the window: level, theme, background, fonts and colours.
 * applyLook() does all of it and renders again, while applyLookLight() touches only background and
 * opacity. The small update methods refresh a single button or the badge from the current state.
 */
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "platform/appearance.h"
#include "platform/colorscheme.h"
#include "platform/desktop.h"
#include "platform/screens.h"
#include "widget/chrome.h"
#include "widget/rules.h"
#include "widget/widget.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace quill {

void Widget::applyLook() {
    updateMetrics();
    applyLevel();
    const qint64 theme = Prefs::theme();
    // 2 forces dark and 1 forces light; any other value follows the system.
    platform::setDarkAppearance(theme == 2 || (theme != 1 && platform::systemPrefersDark()));
    applyBackground();
    container_->setBorder(0.5, Tint(SysColor::Separator).alpha(0.6));
    sep1_->setBackground(Tint(SysColor::Separator).alpha(0.5));
    sep2_->setBackground(Tint(SysColor::Separator).alpha(0.5));
    titleLabel_->setLabelFont(font(15, Weight::Bold));
    summary_->setLabelFont(font(11));
    summary_->setColor(Tint(SysColor::SecondaryLabel));
    footer_->setLabelFont(font(10.5));
    footer_->setColor(Tint(SysColor::TertiaryLabel));
    search_->setPlaceholder(u"검색  Ctrl+F"_s, u"검색"_s);
    search_->restyle(false);
    resetBtn_->setTitle(u"필터 해제"_s, font(11, Weight::Medium), accentColor());
    panel_->setWindowOpacity(1);
    // A hidden panel is only laid out; the rendering and fitting are spared until it is on screen.
    if (panelVisible()) {
        render(true);
        fitToTarget();
    } else {
        layout();
    }
    // Every window of the program, the open dialog's and other widgets'
    // included: their views resolve colours when they paint.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        top->update();
        for (QWidget* w : top->findChildren<QWidget*>())
            w->update();
    }
}

void Widget::applyLookLight() {
    applyBackground();
    // Dims only while the pointer is outside the panel. The opacity is not raised again here;
    // applyLook() sets it back to 1.
    if (Prefs::idleDim() && !panelFrame().contains(platform::pointer()))
        panel_->setWindowOpacity(Prefs::idleAlpha());
}

void Widget::applyBackground() {
    const Background b = backgroundFor(Prefs::material(), Prefs::bgOpacity());
    // Without a compositor nothing shows through: the window is filled.
    container_->setBackground(
        platform::compositorRunning() ? std::nullopt : Opt<Tint>(Tint(SysColor::WindowBackground)));
    backdrop_->setVisible(!b.backdropHidden);
    backdrop_->setBackground(
        Tint(SysColor::WindowBackground).alpha(Prefs::material() == 0 ? 0.9 : 0.78));
    backdrop_->setAlpha(b.backdropAlpha);
    // At zero the colour is taken away altogether instead of being painted fully transparent.
    if (b.tintAlpha > 0)
        tint_->setBackground(Tint(SysColor::WindowBackground).alpha(b.tintAlpha));
    else
        tint_->setBackground(std::nullopt);
}

void Widget::applyLevel() {
    // Read before the flags change, because setWindowFlags() hides the window and the answer would
    // be lost.
    const bool visible = panelVisible();
    Qt::WindowFlags f = panel_->windowFlags();
    // Both hints are cleared first, so the two opposite ones can never be set together, and the
    // normal level is what remains with neither.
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
    // Leaving early when nothing changed spares the window being hidden and shown again on each
    // applyLook().
    if (f == panel_->windowFlags()) return;
    panel_->setWindowFlags(f);
    // Changing the flags hides the window, and on X11 showing it again makes
    // a new native window: the position files must name that one.
    if (!visible) return;
    panel_->show();
    // The check also ensures the list is not empty before first() is called on it.
    if (windows().contains(this)) windows().first()->writeWins();
}

void Widget::updatePin() {
    // Does nothing while there is no button to update.
    if (!pinBtn_) return;
    const bool on = pinned();
    pinBtn_->setSymbol(on ? u"pin.fill"_s : u"pin"_s);
    pinBtn_->setTint(on ? Tint(SysColor::Orange) : Tint(SysColor::SecondaryLabel));
    pinBtn_->setTip(on ? u"고정 해제"_s : u"옆에 고정"_s);
}

void Widget::updateStatusTint() {
    if (!statusBtn_) return;
    statusBtn_->setTint(Tint(statusTintFor(snapshots().account)));
    statusBtn_->update();
}

void Widget::updateBadge() {
    const BadgePlace b = badgeFor(mode(), unreadAll_, panelWidth());
    badge_->setVisible(b.visible);
    // A hidden badge keeps its old text and frame; both are set again before it is next seen.
    if (!b.visible) return;
    badge_->setText(b.text);
    setFrame(badge_, b.frame);
    badge_->raise();
}

} // namespace quill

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

using namespace Qt::StringLiterals;

namespace quill {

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

} // namespace quill

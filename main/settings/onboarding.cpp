/*
 * Runs the first-run guide as a sheet with a step bar, one scrolled page and a footer. The
 * constructor builds the fixed frame once, then load fills in whatever depends on the step. The
 * buttons and submit go through go, which changes the step and calls load, or closes the sheet
 * after the last page. The host builds the pages and owns their bindings, and it is held weakly,
 * so it is checked before use. Every way out ends in close, which records the guide as seen unless
 * stepAside came first.
 */
#include "onboarding.h"

#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/style.h"
#include "settings/settingshost.h"
#include "settings/settingspages.h"
#include "settings/settingsview.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace quill {

const QStringList& OnboardingSheet::steps() {
    // The number of names sets the number of steps, and each index plus 100 is the section asked
    // of the host, so the order must match the guide pages in settingsPage.
    static const QStringList names{u"시작"_s, u"GitHub 연결"_s, u"AI 도구"_s, u"팀·알림"_s,
                                   u"화면"_s};
    return names;
}

OnboardingSheet::OnboardingSheet(SettingsHost* host, int step)
    : Sheet(host->sheetHost(), 520), step(step), host_(host) {
    // y is the running top edge; each block is placed at it and then moves it down.
    double y = 20;
    headerRow(u"bell.badge.fill"_s, Tint(SysColor::Blue), u"처음 설정"_s,
              u"GitHub 연결과 AI 도구 연결 · 나중에 설정에서 바꿀 수 있음"_s, y, 520);
    dots_ = new Flipped(QRectF(20, y, 480, 30), body());
    y += 38;
    auto* line = new Flipped(QRectF(0, y - 1, 520, 1), body());
    line->setBackground(Tint(SysColor::Separator).alpha(0.5));
    const Opt<QRectF> vis = visibleFrame(widget(), false);
    // The page area shrinks on a low screen so that the footer stays in view.
    const double H = guidePageHeight(vis ? Opt<double>(vis->height()) : std::nullopt);
    sv_ = makeScrollView(QRectF(0, y, 520, H), nullptr, body());
    y += H;
    auto* line2 = new Flipped(QRectF(0, y, 520, 1), body());
    line2->setBackground(Tint(SysColor::Separator).alpha(0.5));
    y += 14;
    // The button callbacks hold a guarded pointer, which turns null if the sheet is destroyed
    // before they run.
    QPointer<OnboardingSheet> self(this);
    backBtn_ = new FilledButton(u"뒤로"_s, false, [self] {
        if (self) self->go(-1);
    });
    nextBtn_ = new FilledButton(u"시작하기"_s, true, [self] {
        if (self) self->go(+1);
    });
    Label* skip = makeLabel(u"건너뛰기"_s, 12, Weight::Regular, Tint(SysColor::SecondaryLabel));
    skip->sizeToFit();
    auto* hit = new FoldHit(QRectF(20, y + 7, frameOf(skip).width() + 4, 18), body());
    skip->setParent(hit);
    setFrame(skip, QRectF(QPointF(0, 0), frameOf(skip).size()));
    hit->setPointingHand(true);
    hit->onClick = [self](QMouseEvent*) {
        if (self) self->close(CloseReason::Done);
    };
    footerStart(20 + hit->width() + 16);
    buttons({backBtn_, nextBtn_}, y, 520);
    finish(y + 18);
    // This comes last because load uses the scroll area, the step bar and both buttons.
    load();
}

void OnboardingSheet::go(int delta) {
    const int target = step + delta;
    if (target >= steps().size()) {
        close(CloseReason::Done);
        return;
    }
    if (target < 0) return;
    step = target;
    load();
}

void OnboardingSheet::submit() {
    go(+1);
}

void OnboardingSheet::load() {
    if (!host_) return;
    // step is public and can be set from outside, so it is brought into range before it is used as
    // an index.
    step = std::clamp(step, 0, int(steps().size()) - 1);
    // What a control of the page said goes with the page.
    clearMessage();
    QWidget* page = host_->settingsSection(100 + step, 520);
    // Taking the old page out keeps setWidget from deleting it on the spot; it goes once control
    // is back in the event loop.
    if (QWidget* old = sv_->takeWidget()) old->deleteLater();
    sv_->setWidget(page);
    // The scroll area fills its document with the palette; ours shows through.
    page->setAutoFillBackground(false);
    // A widget added to a scroll area that is already visible stays hidden until it is shown.
    page->show();
    sv_->verticalScrollBar()->setValue(0);
    drawDots();
    backBtn_->setEnabled(step > 0);
    backBtn_->setAlpha(step > 0 ? 1.0 : 0.45);
    nextBtn_->label()->setText(step == steps().size() - 1 ? u"시작하기"_s : u"다음"_s);
}

void OnboardingSheet::drawDots() {
    for (QWidget* c : dots_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        c->deleteLater();
    const double W = dots_->width();
    const int n = int(steps().size());
    for (int i = 0; i < n; ++i) {
        // With a width of 480 and five steps each slot is 96 wide, so the second bar starts at 98
        // and is 92 wide, leaving a gap of 4.
        auto* bar = new Flipped(QRectF(i * W / n + 2, 0, W / n - 4, 3), dots_);
        bar->setCornerRadius(1.5);
        bar->setBackground(i <= step ? accentColor() : Tint(SysColor::Label).alpha(0.12));
        bar->show();
        const Tint color = i == step  ? Tint(SysColor::Label)
                           : i < step ? Tint(SysColor::SecondaryLabel)
                                      : Tint(SysColor::TertiaryLabel);
        Label* l = makeLabel(T(QString::number(i + 1) + u". "_s + steps()[i]), 11,
                             i == step ? Weight::Semibold : Weight::Regular, color, 1, dots_);
        setFrame(l, QRectF(i * W / n + 2, 9, W / n - 4, 16));
        l->show();
    }
}

void OnboardingSheet::stepAside() {
    // The flag must be set before close, which reads it to decide whether to record the guide as
    // seen.
    aside_ = true;
    close(CloseReason::Dismissed);
}

void OnboardingSheet::close(CloseReason reason) {
    if (!aside_) Prefs::set(u"onboarded"_s, true);
    Sheet::close(reason);
    if (!host_) return;
    // The bindings belong to the page that has just closed, so they are dropped on every way out;
    // only finishing or skipping also switches the tab.
    clearBinds(host_->binds());
    host_->writeToolPrefs();
    if (reason == CloseReason::Done) host_->switchTab(Tab::Inbox);
}

} // namespace quill

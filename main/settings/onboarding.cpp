#include "onboarding.h"

#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "settings/settingshost.h"

using namespace Qt::StringLiterals;

namespace quill {

const QStringList& OnboardingSheet::steps() {
    static const QStringList names{u"시작"_s, u"GitHub 연결"_s, u"AI 도구"_s, u"팀·알림"_s,
                                   u"화면"_s};
    return names;
}

OnboardingSheet::OnboardingSheet(SettingsHost* host)
    : Sheet(host->sheetHost(), 520), guard_(host->hostObject()), host_(host) {
    double y = 20;
    headerRow(u"sparkles"_s, accentColor(), u"처음 설정"_s, u"다섯 단계로 위젯을 준비해요"_s, y,
              520);
    page_ = new Flipped(QRectF(0, y, 520, 150), body());
    y += 150;
    QPointer<OnboardingSheet> self(this);
    auto* back = new FilledButton(u"뒤로"_s, false, [self] {
        if (self && self->step > 0) {
            --self->step;
            self->load();
        }
    });
    auto* next = new FilledButton(u"다음"_s, true, [self] {
        if (!self) return;
        if (self->step >= 4) {
            self->close(true);
            return;
        }
        ++self->step;
        self->load();
    });
    buttons({back, next}, y, 520);
    load();
    finish(y + 20);
}

void OnboardingSheet::load() {
    step = std::clamp(step, 0, 4);
    for (QWidget* c : page_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        c->deleteLater();
    double x = 20;
    for (int i = 0; i < steps().size(); ++i) {
        auto* chip = chipView(QString::number(i + 1) + u"  "_s + steps()[i],
                              i == step ? accentColor() : Tint(SysColor::Gray), i == step);
        chip->setParent(page_);
        setFrame(chip, QRectF(x, 4, chip->width(), chip->height()));
        chip->show();
        x += chip->width() + 6;
    }
}

void OnboardingSheet::close(bool flag) {
    Prefs::set(u"onboarded"_s, true);
    Sheet::close(flag);
}

} // namespace quill

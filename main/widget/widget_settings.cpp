#include "kit/sheet.h"
#include "settings/onboarding.h"
#include "widget/widget.h"

namespace quill {

void Widget::showSettings() {
    if (!panelVisible()) show();
}

void Widget::showEnv() {
    if (!panelVisible()) show();
}

void Widget::showAccount() {
    if (!panelVisible()) show();
}

void Widget::showAgent(const AgentInfo&) {
    if (!panelVisible()) show();
}

void Widget::addHarness() {
    if (!panelVisible()) show();
}

void Widget::showOnboarding() {
    if (Sheet* s = Sheet::current()) {
        if (OnboardingSheet::isOnboarding(s)) return;
        s->close(false);
    }
    if (!panelVisible()) show();
    new OnboardingSheet(this);
}

QWidget* Widget::settingsSection(int, double width) {
    return new Flipped(QRectF(0, 0, width, 0));
}

void Widget::writeToolPrefs() {}

} // namespace quill

#pragma once

#include "kit/sheet.h"

#include <QStringList>

namespace quill {

class SettingsHost;

// The first-run guide: five pages with a step bar; closing it in any way
// records that it was seen.
class OnboardingSheet final : public Sheet {
    Q_OBJECT
public:
    explicit OnboardingSheet(SettingsHost* host);
    static const QStringList& steps();
    static bool isOnboarding(Sheet* s) { return qobject_cast<OnboardingSheet*>(s) != nullptr; }

    int step = 0;
    void load();
    void close(bool flag) override;

private:
    Flipped* page_ = nullptr;
    QPointer<QObject> guard_;
    SettingsHost* host_ = nullptr;
};

} // namespace quill

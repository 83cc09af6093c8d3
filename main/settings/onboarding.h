#pragma once

#include "kit/sheet.h"

#include <QStringList>

class QScrollArea;

namespace quill {

class FilledButton;
class SettingsHost;

// The first-run guide: five pages under a step bar; leaving it in any way
// records that it was seen and writes the tools' preferences.
class OnboardingSheet final : public Sheet {
    Q_OBJECT
public:
    // Opens on page `step`.
    explicit OnboardingSheet(SettingsHost* host, int step = 0);
    static const QStringList& steps();
    static bool isOnboarding(Sheet* s) { return qobject_cast<OnboardingSheet*>(s) != nullptr; }

    int step = 0;
    // Shows the page of `step` and refreshes the step bar and the buttons.
    void load();
    // Moves by `delta` pages; past the last one the guide finishes.
    void go(int delta);
    void submit() override;
    // Finishing or skipping the guide shows the window's first tab.
    void close(CloseReason reason) override;
    // Closes the guide for a dialog that brings it back afterwards: it is
    // not recorded as seen.
    void stepAside();
    void drawDots();

    QScrollArea* sv() const { return sv_; }
    Flipped* dots() const { return dots_; }
    FilledButton* backBtn() const { return backBtn_; }
    FilledButton* nextBtn() const { return nextBtn_; }

private:
    QScrollArea* sv_ = nullptr;
    Flipped* dots_ = nullptr;
    FilledButton* backBtn_ = nullptr;
    FilledButton* nextBtn_ = nullptr;
    HostRef<SettingsHost> host_;
    bool aside_ = false;
};

} // namespace quill

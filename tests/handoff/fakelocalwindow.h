#pragma once

#include "fakelocalhost.h"
#include "kit/controls.h"
#include "kit/sheet.h"

namespace quill::test {

// A FakeLocalHost whose dialogs (the pull-request form) open over a panel of
// its own.
class FakeLocalWindow final : public FakeLocalHost, public SheetHost {
public:
    FakeLocalWindow() {
        sheets = this;
        panel = new WidgetPanel(QRectF(200, 80, 448, 600));
        root = new Flipped(QRectF(0, 0, 448, 600), panel);
    }
    ~FakeLocalWindow() override { delete panel; }

    QObject* hostObject() override { return FakeLocalHost::hostObject(); }
    QWidget* hostPanel() override { return panel; }
    QWidget* hostRoot() override { return root; }
    bool& holdOpenFlag() override { return holdOpen; }
    void armHide() override {}

    WidgetPanel* panel = nullptr;
    Flipped* root = nullptr;
    bool holdOpen = false;
};

} // namespace quill::test

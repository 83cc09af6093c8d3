/*
 * Creates a panel and its root together on first request and returns the same pair afterwards, so
 * a test that opens no dialog builds no widgets.
 */
#pragma once

#include "fakehost.h"
#include "kit/controls.h"
#include "kit/sheet.h"

namespace quill::test {

// A FakeFeedHost whose dialogs open over a panel of its own.
class FakeFeedWindow final : public FakeFeedHost, public SheetHost {
public:
    // Deleting is harmless when no panel was ever made, as the pointer is then null.
    ~FakeFeedWindow() override { delete panel; }

    QObject* hostObject() override { return this; }
    SheetHost* sheetHost() override { return this; }
    QWidget* hostPanel() override { return ensurePanel(); }
    // The root is assigned only inside ensurePanel, so returning it without that call could yield
    // null.
    QWidget* hostRoot() override {
        ensurePanel();
        return root;
    }
    bool& holdOpenFlag() override { return holdOpen; }
    void armHide() override {}

    WidgetPanel* panel = nullptr;
    Flipped* root = nullptr;
    bool holdOpen = false;

private:
    WidgetPanel* ensurePanel() {
        if (!panel) {
            panel = new WidgetPanel(QRectF(200, 80, 448, 600));
            root = new Flipped(QRectF(0, 0, 448, 600), panel);
        }
        return panel;
    }
};

} // namespace quill::test

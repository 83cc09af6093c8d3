#pragma once

#include "kit/controls.h"
#include "kit/sheet.h"
#include "support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <gtest/gtest.h>

// A widget stand-in for dialogs: a panel with a root view, the hold-open
// flag, and a record of every re-arm of the auto-hide.
namespace quill::test {

class FakeSheetHost final : public QObject, public SheetHost {
public:
    FakeSheetHost() {
        panel = new WidgetPanel(QRectF(200, 80, 448, 600));
        root = new Flipped(QRectF(0, 0, 448, 600), panel);
    }
    ~FakeSheetHost() override { delete panel; }

    QObject* hostObject() override { return this; }
    QWidget* hostPanel() override { return panel; }
    QWidget* hostRoot() override { return root; }
    bool& holdOpenFlag() override { return holdOpen; }
    // Records the flag as the timer would see it.
    void armHide() override { arms.push_back(holdOpen); }

    WidgetPanel* panel = nullptr;
    Flipped* root = nullptr;
    bool holdOpen = false;
    QList<bool> arms;
};

// Runs the deletions a closed dialog left for the event loop.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(w, &down);
}

// Leaves no dialog open between tests.
class SheetFixture : public ::testing::Test {
protected:
    void TearDown() override {
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        flushDeletes();
    }
    TempHome home;
};

// The scroll view a tall dialog moved its content into, if any.
inline QScrollArea* scrollOf(QWidget* body) {
    return body->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

// Every text a dialog shows, as drawn.
inline QStringList labelTexts(Sheet* s) {
    QStringList out;
    for (Label* l : s->panel()->findChildren<Label*>())
        out << l->text();
    return out;
}

} // namespace quill::test

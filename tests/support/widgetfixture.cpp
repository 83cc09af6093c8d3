#include "widgetfixture.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "kit/sheet.h"
#include "platform/appearance.h"
#include "platform/desktop.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace quill::test {

namespace {

// Deactivates the panels (a panel deleted while it is the active window
// sends its deactivation to a half-destroyed widget), then lets every
// collector run end: one started a second after its window was made would
// outlive the test and its fake folder. Nothing runs between the last look
// and the caller's next step, so no timer starts another run in between.
void quieten() {
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    waitFor([] { return windows().isEmpty() || probe(windows().first()).collecting().isEmpty(); },
            15000);
}

// The events a window's deletion queued, and those of the deletions they
// queue in turn.
void flushDeletions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

void WidgetFixture::SetUp() {
    defaults().set(u"onboarded"_s, true);
}

void WidgetFixture::TearDown() {
    if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
    quieten();
    windows().clear();
    // Whatever else the test started ends too, and its runner with it.
    tools.waitEnded();
    flushDeletions();

    platform::StatusItem::setAvailability({});
    setUrlOpener({});
    setMeLogin(QString());
    updateMetrics();
    platform::setDarkAppearance(false);
    WidgetProbe::selectionHoldMs() = 12000;
}

void WidgetFixture::dispose(Widget* w) {
    if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
    quieten();
    windows().take(w);
    flushDeletions();
}

void WidgetFixture::trayIs(bool on) {
    tray = on;
    platform::StatusItem::setAvailability([this] { return tray; });
}

} // namespace quill::test

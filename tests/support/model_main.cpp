#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/style.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

// Decisions that need no window: fonts and images, but no widgets.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // One pinned font so measured heights are the same on every machine.
    quill::pinTestFont();
    // Korean, as a new user sees it, whatever the machine's locale.
    quill::I18n::reset(false, std::nullopt);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test may end while a child it started still runs; let every one end
    // and go, so none is counted as leaked at exit.
    const QDeadlineTimer deadline(15000);
    while (quill::liveChildren() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}

#include "foundation/i18n.h"
#include "foundation/process.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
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

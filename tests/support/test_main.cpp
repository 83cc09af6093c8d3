#include "session.h"
#include "support.h"
#include <QCoreApplication>

int main(int argc, char** argv) {
    // Before the application reads any of the machine's folders or buses.
    const quill::test::ScratchSession session;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return quill::test::runAllTests(argc, argv);
}

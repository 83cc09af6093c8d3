#include "kit/style.h"
#include "session.h"
#include "support.h"

#include <QGuiApplication>

// Decisions that need no window: fonts and images, but no widgets.
int main(int argc, char** argv) {
    // Before the application reads any of the machine's folders or buses.
    const quill::test::ScratchSession session;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // One pinned font so measured heights are the same on every machine.
    quill::pinTestFont();
    return quill::test::runAllTests(argc, argv);
}

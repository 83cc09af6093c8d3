#include "kit/style.h"
#include "support.h"

#include <QGuiApplication>

// Decisions that need no window: fonts and images, but no widgets.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // One pinned font so measured heights are the same on every machine.
    quill::pinTestFont();
    return quill::test::runAllTests(argc, argv);
}

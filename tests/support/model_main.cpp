#include "foundation/i18n.h"
#include "kit/style.h"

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
    return RUN_ALL_TESTS();
}

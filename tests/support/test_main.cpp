#include "foundation/i18n.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    // Korean, as a new user sees it, whatever the machine's locale.
    quill::I18n::reset(false, std::nullopt);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "kit/drafts.h"
#include "kit/style.h"
#include "support.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Drafts of closed forms live as long as the process: each test starts
// without those of the tests before it.
class FreshDrafts final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { quill::Drafts::shared().clear(); }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One pinned font so measured heights are the same on every machine.
    quill::pinTestFont();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDrafts);
    return quill::test::runAllTests(argc, argv);
}

#include "kit/drafts.h"
#include "kit/style.h"
#include "session.h"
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
    // Before the application reads any of the machine's folders or buses.
    const quill::test::ScratchSession session;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One pinned font so measured heights are the same on every machine.
    quill::pinTestFont();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDrafts);
    return quill::test::runAllTests(argc, argv);
}

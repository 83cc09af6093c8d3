#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace quill::platform {
namespace {

// The X server of the tests cannot add or remove outputs, so the screens'
// own signals are emitted here as the window system would.
TEST(ScreenWatch, FollowsScreensAttachedLater) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    int calls = 0;
    // Made while no screen was attached.
    ScreenWatch watch([&calls] { ++calls; }, {}, nullptr);
    emit screen->geometryChanged(screen->geometry());
    EXPECT_EQ(calls, 0);

    emit qGuiApp->screenAdded(screen);
    EXPECT_EQ(calls, 1);
    emit screen->geometryChanged(screen->geometry());
    emit screen->availableGeometryChanged(screen->availableGeometry());
    EXPECT_EQ(calls, 3) << "the added screen's size changes are followed";

    // A screen announced twice is still heard once per change.
    emit qGuiApp->screenAdded(screen);
    calls = 0;
    emit screen->geometryChanged(screen->geometry());
    EXPECT_EQ(calls, 1);
}

TEST(ScreenWatch, FollowsTheScreensPresentAtStart) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    int calls = 0;
    ScreenWatch watch([&calls] { ++calls; });
    emit screen->availableGeometryChanged(screen->availableGeometry());
    emit qGuiApp->primaryScreenChanged(screen);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace quill::platform

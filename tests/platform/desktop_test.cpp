/*
 * Drives a StatusItem through an availability check that reads a flag each test flips, to pin when
 * it shows, when it signals and what makes it look again.
 */
#include "platform/desktop.h"
#include "privatebus.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill::platform {
namespace {

TEST(StatusItem, FollowsATrayThatComesAndGoes) {
    bool tray = false;
    StatusItem::setAvailability([&tray] { return tray; });
    StatusItem item;
    QList<bool> heard;
    QObject::connect(&item, &StatusItem::shownChanged, [&heard](bool on) { heard << on; });
    item.setTitle(u" 3"_s);
    EXPECT_FALSE(item.shown());
    // Starting hidden, five rechecks give three signals: the second true and the second false
    // repeat the state before them.
    for (bool on : {true, true, false, false, true}) {
        tray = on;
        item.recheck();
        EXPECT_EQ(item.shown(), on);
    }
    EXPECT_EQ(heard, (QList<bool>{true, false, true})) << "once per change";
    EXPECT_EQ(item.title(), u" 3"_s) << "the count outlives the tray";
    // The check refers to the local flag, so it must not outlast this test.
    StatusItem::setAvailability({});
}

// Nothing polls: a StatusNotifier watcher taking or leaving its bus name is
// what makes the bell look again.
TEST(StatusItem, LooksAgainWhenAStatusNotifierWatcherComesOrGoes) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    bool tray = false;
    StatusItem::setAvailability([&tray] { return tray; });
    StatusItem item;
    EXPECT_FALSE(item.shown());
    // Flipped before the name is taken, so the look this prompts already finds a tray.
    tray = true;
    QDBusConnection host = bus.connect(u"host"_s);
    ASSERT_TRUE(host.registerService(u"org.kde.StatusNotifierWatcher"_s));
    EXPECT_TRUE(test::waitFor([&] { return item.shown(); }));
    tray = false;
    ASSERT_TRUE(host.unregisterService(u"org.kde.StatusNotifierWatcher"_s));
    EXPECT_TRUE(test::waitFor([&] { return !item.shown(); }));
    StatusItem::setAvailability({});
}

} // namespace
} // namespace quill::platform

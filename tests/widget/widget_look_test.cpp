#include "foundation/defaults.h"
#include "kit/sheet.h"
#include "platform/appearance.h"
#include "platform/colorscheme.h"
#include "support.h"
#include "teardown.h"
#include "widget/widget.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using platform::ColorSchemeWatch;

// A stand-in for the desktop portal: a connection of this process that owns
// its name, and one that does not.
class LookTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
        defaults().set(u"onboarded"_s, true);
        portal = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_s));
        stranger = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"stranger"_s));
        // Test programs on one bus take turns for the name.
        QDBusConnectionInterface* daemon = portal->interface();
        daemon->registerService(ColorSchemeWatch::service(), QDBusConnectionInterface::QueueService,
                                QDBusConnectionInterface::DontAllowReplacement);
        if (!test::waitFor(
                [&] {
                    return daemon->serviceOwner(ColorSchemeWatch::service()).value() ==
                           portal->baseService();
                },
                30000))
            GTEST_SKIP() << "another portal owns the name";
    }
    void TearDown() override {
        test::closeAllWindows();
        platform::setDarkAppearance(false);
        if (portal) {
            portal->unregisterService(ColorSchemeWatch::service());
            portal.reset();
            QDBusConnection::disconnectFromBus(u"portal"_s);
        }
        stranger.reset();
        QDBusConnection::disconnectFromBus(u"stranger"_s);
    }
    static void announce(QDBusConnection& from, const QString& group, const QString& key) {
        QDBusMessage sig = QDBusMessage::createSignal(
            ColorSchemeWatch::path(), ColorSchemeWatch::interface(), u"SettingChanged"_s);
        sig << group << key << QVariant::fromValue(QDBusVariant(QVariant(1u)));
        from.send(sig);
    }

    test::TempHome home;
    std::unique_ptr<QDBusConnection> portal;
    std::unique_ptr<QDBusConnection> stranger;
};

TEST_F(LookTest, TheDesktopGoingDarkReappliesTheLook) {
    defaults().set(u"theme"_s, 1);
    auto* w = new Widget(u"team/app"_s);
    ASSERT_FALSE(platform::darkAppearance());
    // Stored without being applied: only a re-applied look shows it.
    defaults().set(u"theme"_s, 2);
    (void)w;

    const struct {
        const char* name;
        bool fromPortal;
        QString group, key;
        bool heard;
    } cases[] = {
        {"another setting", true, u"org.freedesktop.appearance"_s, u"accent-color"_s, false},
        {"another sender", false, u"org.freedesktop.appearance"_s, u"color-scheme"_s, false},
        {"the portal's colour scheme", true, u"org.freedesktop.appearance"_s, u"color-scheme"_s,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        announce(c.fromPortal ? *portal : *stranger, c.group, c.key);
        if (c.heard)
            EXPECT_TRUE(test::waitFor([] { return platform::darkAppearance(); }, 3000));
        else
            EXPECT_FALSE(test::waitFor([] { return platform::darkAppearance(); }, 800));
    }
}

} // namespace
} // namespace quill

#include "foundation/defaults.h"
#include "kit/sheet.h"
#include "platform/appearance.h"
#include "platform/colorscheme.h"
#include "privatebus.h"
#include "support.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using platform::ColorSchemeWatch;
using test::filesDescribeWindows;
using test::hidden;
using test::readText;
using test::settle;
using test::WidgetTest;

// A stand-in for the desktop portal: a connection of this process that owns
// its name, and one that does not.
class LookTest : public test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(privateBus.ok()) << "dbus-daemon did not start";
        portal = std::make_unique<QDBusConnection>(privateBus.connect(u"portal"_s));
        stranger = std::make_unique<QDBusConnection>(privateBus.connect(u"stranger"_s));
        ASSERT_TRUE(portal->registerService(ColorSchemeWatch::service()));
    }
    void TearDown() override {
        WidgetFixture::TearDown();
        portal.reset();
        stranger.reset();
    }
    static void announce(QDBusConnection& from, const QString& group, const QString& key) {
        QDBusMessage sig = QDBusMessage::createSignal(
            ColorSchemeWatch::path(), ColorSchemeWatch::interface(), u"SettingChanged"_s);
        sig << group << key << QVariant::fromValue(QDBusVariant(QVariant(1u)));
        from.send(sig);
    }

    // Before the widgets, which are gone by the time it stops.
    test::PrivateBus privateBus;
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
        if (c.heard) {
            EXPECT_TRUE(test::waitFor([] { return platform::darkAppearance(); }, 3000));
        } else {
            // A signal ignored leaves no trace to wait for: allow it more than
            // a heard one takes (the look follows 300 ms after the signal).
            EXPECT_FALSE(test::waitFor([] { return platform::darkAppearance(); }, 800));
        }
    }
}

TEST_F(WidgetTest, ALevelChangeRewritesThePositionFiles) {
    auto* primary = new Widget();
    primary->show();
    settle();
    // On X11 the new level comes with a new native window, whose number
    // the files must give.
    test::writeFile(winPath, "1 2 3 4 5");
    defaults().set(u"windowLevel"_s, 1);
    primary->applyLook();
    EXPECT_TRUE(primary->panelVisible());
    EXPECT_TRUE(filesDescribeWindows()) << readText(winPath).toStdString();

    // Not while it is hidden: hiding writes nothing.
    primary->hide();
    ASSERT_TRUE(hidden(primary));
    test::writeFile(winPath, "1 2 3 4 5");
    defaults().set(u"windowLevel"_s, 2);
    primary->applyLook();
    EXPECT_EQ(readText(winPath), u"1 2 3 4 5"_s);
}

} // namespace
} // namespace quill

#include "platform/bannerservice.h"
#include "platform/bus.h"
#include "privatebus.h"
#include "support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill::platform {
namespace {

// The notification service's one method the question calls: it answers, or
// keeps the call without ever answering it.
class Service final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    bool answers = true;

public Q_SLOTS:
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
        if (!answers) setDelayedReply(true);
        vendor = u"test"_s;
        version = u"1"_s;
        protocolVersion = u"1.2"_s;
        return u"fake"_s;
    }
};

// Whether the service answers, told once within the wait whatever the bus
// does: the settings page's status row shows "확인 중…" until then. The
// machine has a notification daemon that a session bus would start on
// demand, as most desktops do: a test's bus starts none, so a bus without
// the service stays without it.
TEST(BannerService, AskAnswersTellsOnceWithinTheWait) {
    const QTemporaryDir installed;
    QDir(installed.path()).mkpath(u"dbus-1/services"_s);
    test::writeFile(
        installed.path() + u"/dbus-1/services/org.freedesktop.Notifications.service"_s,
        "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" QUILL_NOTIFY_SERVICE "\n");
    test::EnvScope scope;
    scope.set("XDG_DATA_DIRS", QFile::encodeName(installed.path()));
    enum class Bus { Unconnected, Gone, NoService, Silent, Answers };
    struct Case {
        const char* name;
        Bus bus;
        bool answered;
    };
    const Case cases[] = {
        {"no session bus at all", Bus::Unconnected, false},
        {"a bus address where no daemon listens", Bus::Gone, false},
        {"a bus without the service", Bus::NoService, false},
        {"a service that keeps the call unanswered", Bus::Silent, false},
        {"a service that answers", Bus::Answers, true},
    };
    constexpr int waitMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::PrivateBus> bus;
        Service service;
        QDBusConnection owner(u"unused"_s);
        switch (c.bus) {
        case Bus::Unconnected:
            // A connection never made: what the session bus is without one.
            useSessionBus(u"quill-no-bus"_s);
            break;
        case Bus::Gone: {
            const QTemporaryDir dir;
            const QString name = u"quill-gone-bus"_s;
            QDBusConnection::connectToBus(u"unix:path="_s + dir.path() + u"/none"_s, name);
            ASSERT_FALSE(QDBusConnection(name).isConnected());
            useSessionBus(name);
            break;
        }
        case Bus::NoService:
        case Bus::Silent:
        case Bus::Answers:
            bus = std::make_unique<test::PrivateBus>();
            ASSERT_TRUE(bus->ok());
            if (c.bus == Bus::NoService) {
                const QDBusReply<QStringList> startable =
                    bus->connect(u"look"_s).interface()->activatableServiceNames();
                ASSERT_TRUE(startable.isValid());
                EXPECT_FALSE(startable.value().contains(BannerService::serviceName()))
                    << "the bus would start the installed daemon";
                break;
            }
            service.answers = c.bus == Bus::Answers;
            owner = bus->connect(u"service"_s);
            ASSERT_TRUE(owner.registerObject(BannerService::objectPath(), &service,
                                             QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(owner.registerService(BannerService::serviceName()));
            break;
        }
        QObject context;
        QList<bool> heard;
        BannerService::askAnswers(&context, waitMs, [&heard](bool yes) { heard << yes; });
        EXPECT_TRUE(test::waitFor([&] { return !heard.isEmpty(); }, 5000)) << "no answer at all";
        EXPECT_EQ(heard, QList<bool>{c.answered});
        bus.reset();
        useSessionBus(QString());
    }
    QDBusConnection::disconnectFromBus(u"quill-gone-bus"_s);
}

// A page that goes before the answer takes its question with it.
TEST(BannerService, AskAnswersTellsNoContextThatIsGone) {
    useSessionBus(u"quill-no-bus"_s);
    bool told = false;
    auto context = std::make_unique<QObject>();
    QObject outlives;
    BannerService::askAnswers(context.get(), 50, [&told](bool) { told = true; });
    bool later = false;
    BannerService::askAnswers(&outlives, 100, [&later](bool) { later = true; });
    context.reset();
    EXPECT_TRUE(test::waitFor([&] { return later; }, 5000));
    EXPECT_FALSE(told);
    useSessionBus(QString());
}

} // namespace
} // namespace quill::platform

#include "bannerservice_test.moc"

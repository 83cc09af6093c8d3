// A notification daemon as a desktop installs one: a bus that starts it on
// demand gets a service that answers GetServerInformation. Tests put its
// service file where such a bus would look, to check that theirs never
// starts it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class Service final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public Q_SLOTS:
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
        vendor = u"test"_s;
        version = u"1"_s;
        protocolVersion = u"1.2"_s;
        return u"installed"_s;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::ActivationBus, u"starter"_s);
    Service service;
    if (!bus.registerObject(u"/org/freedesktop/Notifications"_s, &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(u"org.freedesktop.Notifications"_s))
        return 1;
    // A daemon ends with its bus; the bus tells nothing on its way out.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected()) QCoreApplication::quit();
    });
    look.start(200);
    return app.exec();
}

#include "notifyservice.moc"

#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace quill::test {

// A dbus-daemon of the test's own: the platform layer talks on it while the
// object lives, so tests neither share names with other test programs nor
// leave state behind for the next test of the same program.
class PrivateBus final {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The daemon runs and the platform layer's connection to it is up.
    bool ok() const { return connected_; }
    QString address() const { return address_; }
    // Another connection to the same daemon, closed with the bus.
    QDBusConnection connect(const QString& name);

private:
    QProcess daemon_;
    QString address_;
    QString name_;
    QStringList others_;
    bool connected_ = false;
};

} // namespace quill::test

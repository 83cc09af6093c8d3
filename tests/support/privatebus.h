#pragma once

#include "session.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quill::test {

// A dbus-daemon of the test's own: the platform layer talks on it while the
// object lives, so tests neither share names with other test programs nor
// leave state behind for the next test of the same program. Like the
// program's own bus, it starts no service the machine has installed.
class PrivateBus final {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The daemon runs and the platform layer's connection to it is up.
    bool ok() const { return connected_; }
    QString address() const { return daemon_.address(); }
    // Another connection to the same daemon, closed with the bus.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir dir_;
    BusDaemon daemon_{dir_.path()};
    QString name_;
    QStringList others_;
    bool connected_ = false;
};

} // namespace quill::test

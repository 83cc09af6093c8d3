/*
 * Joins a private daemon, points the platform layer at that connection once it is up, and gives it
 * an empty name before closing.
 */
#include "privatebus.h"

#include "platform/bus.h"

using namespace Qt::StringLiterals;

namespace quill::test {

PrivateBus::PrivateBus() {
    static int count = 0;
    // Qt returns the existing connection for a name it already knows, so the counter makes each
    // one new.
    name_ = u"private-bus-"_s + QString::number(++count);
    if (address().isEmpty()) return;
    connected_ = QDBusConnection::connectToBus(address(), name_).isConnected();
    if (connected_) platform::useSessionBus(name_);
}

PrivateBus::~PrivateBus() {
    platform::useSessionBus(QString());
    for (const QString& n : others_)
        QDBusConnection::disconnectFromBus(n);
    QDBusConnection::disconnectFromBus(name_);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    const QString full = name_ + u'-' + name;
    others_.append(full);
    return QDBusConnection::connectToBus(address(), full);
}

} // namespace quill::test

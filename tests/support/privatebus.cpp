#include "privatebus.h"

#include "platform/bus.h"

using namespace Qt::StringLiterals;

namespace quill::test {

PrivateBus::PrivateBus() {
    static int count = 0;
    name_ = u"private-bus-"_s + QString::number(++count);
    daemon_.setProgram(u"/usr/bin/dbus-daemon"_s);
    daemon_.setArguments({u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) return;
    QByteArray line;
    while (!line.contains('\n') && daemon_.waitForReadyRead(5000))
        line += daemon_.readAllStandardOutput();
    address_ = QString::fromUtf8(line).trimmed();
    if (address_.isEmpty()) return;
    connected_ = QDBusConnection::connectToBus(address_, name_).isConnected();
    if (connected_) platform::useSessionBus(name_);
}

PrivateBus::~PrivateBus() {
    platform::useSessionBus(QString());
    for (const QString& n : others_)
        QDBusConnection::disconnectFromBus(n);
    QDBusConnection::disconnectFromBus(name_);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name) {
    const QString full = name_ + u'-' + name;
    others_.append(full);
    return QDBusConnection::connectToBus(address_, full);
}

} // namespace quill::test

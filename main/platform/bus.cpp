/*
 * Looks up the session bus on each call, so a new choice reaches later callers, not connections
 * already taken.
 */
#include "bus.h"

namespace quill::platform {

namespace {
QString& chosen() {
    static QString name;
    return name;
}
} // namespace

QDBusConnection sessionBus() {
    return chosen().isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(chosen());
}

void useSessionBus(const QString& connectionName) {
    chosen() = connectionName;
}

} // namespace quill::platform

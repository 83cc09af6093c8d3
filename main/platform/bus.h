#pragma once

#include <QDBusConnection>
#include <QString>

// The session bus the platform layer talks on.
namespace quill::platform {

// The process's session bus, unless a named connection was chosen.
QDBusConnection sessionBus();
// A connection already made under that name; empty goes back to the
// process's own bus. Tests give each bus test a private daemon this way.
void useSessionBus(const QString& connectionName);

} // namespace quill::platform

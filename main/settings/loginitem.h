#pragma once

#include "foundation/records.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Start at login as a desktop entry in the autostart folder, and the
// relaunch after a language change.
namespace quill {

// $XDG_CONFIG_HOME/autostart/team.trondel.quillmere.desktop, the config
// folder defaulting to ~/.config.
QString autostartFile(const Opt<QString>& configHome, const QString& homeDir);
QString autostartFile();

// On when the entry exists and is not Hidden=true; none when the file is
// there but cannot be read.
Opt<bool> loginItemEnabled(const QString& file);
// A value of Exec as the desktop-entry rules quote it: always in double
// quotes, with `"`, `` ` ``, `$` and `\` escaped by a backslash, and then
// every backslash doubled as the string rules ask; "%" doubled.
QString desktopExec(const QString& program);
QByteArray desktopEntry(const QString& program);
// Writes or removes the entry; the error text when that failed.
Opt<QString> setLoginItem(const QString& file, bool on, const QString& program);

// Starts a detached copy of the program; false when it could not start.
// Tests replace it: a unit test must never start another copy of itself.
using Launcher = std::function<bool(const QString& program)>;
Launcher& relaunchLauncher();

} // namespace quill

#pragma once

#include "foundation/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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
// quotes, with `"`, `` ` ``, `$` and `\` escaped by a backslash; then, as
// the string rules ask, every backslash doubled and a line feed, tab or
// carriage return written as \n, \t, \r; "%" doubled. None for a path an
// entry cannot hold (empty, another control character, broken UTF-16).
Opt<QString> desktopExec(const QString& program);
Opt<QByteArray> desktopEntry(const QString& program);
// Writes or removes the entry; the error text when that failed.
Opt<QString> setLoginItem(const QString& file, bool on, const QString& program);

// Starts a detached copy of the program with these arguments and this
// environment (NAME=value entries); false when it could not start. Tests
// replace it: a unit test must never start another copy of itself.
using Launcher = std::function<bool(const QString& program, const QStringList& args,
                                    const QStringList& environment)>;
Launcher& relaunchLauncher();
// The copy that a language switch starts: shown at once, and with the PATH
// this process started with, so the children's folders are not added twice.
void relaunch(const QString& program);

} // namespace quill

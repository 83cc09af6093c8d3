#pragma once

#include <QString>
#include <QStringList>

// The command lines of the collector scripts in the tools folder.
namespace quill {

inline const QString collectorPython = QStringLiteral("/usr/bin/python3");

// The program and arguments that run the collector of `kind` from the tools
// folder; an unknown kind runs the operations scan.
QStringList collectorCommand(const QString& kind, const QString& tools,
                             const QString& python = collectorPython);
// What the refresh button runs: a full refresh of the GitHub snapshot and
// the operations scan.
QList<QStringList> refreshCommands(const QString& tools);
// The script of a command line: its last argument that names a .py file.
QString collectorScript(const QStringList& command);

} // namespace quill

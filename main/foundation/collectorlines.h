#pragma once

#include <QString>
#include <QStringList>

// The command lines of the collector scripts in the tools folder.
namespace quill {

inline const QString collectorPython = QStringLiteral("/usr/bin/python3");

// The collectors the program starts: the GitHub poll, the team's and the
// assigned work's snapshots, the account, the agent sessions and the
// operations scan.
enum class Collector { Gh, Team, Work, Account, Agents, Ops };
// Its name in logs and records ("gh", "team", ...).
QString collectorName(Collector kind);

// The program and arguments that run the collector of `kind` from the tools
// folder.
QStringList collectorCommand(Collector kind, const QString& tools,
                             const QString& python = collectorPython);
// What the refresh button runs: a full refresh of the GitHub snapshot and
// the operations scan.
QList<QStringList> refreshCommands(const QString& tools);
// The script of a command line: its last argument that names a .py file.
QString collectorScript(const QStringList& command);

} // namespace quill

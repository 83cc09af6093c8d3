/*
 * Builds the argument lists that start the collector scripts, and finds the script again in such a
 * list. Nothing is run here.
 */
#include "collectorlines.h"

using namespace Qt::StringLiterals;

namespace quill {

QString collectorName(Collector kind) {
    // There is no default case, so a compiler can warn about a new enumerator; Ops leaves the
    // switch for the return at the end.
    switch (kind) {
    case Collector::Gh:
        return u"gh"_s;
    case Collector::Team:
        return u"team"_s;
    case Collector::Work:
        return u"work"_s;
    case Collector::Account:
        return u"account"_s;
    case Collector::Agents:
        return u"agents"_s;
    case Collector::Ops:
        break;
    }
    return u"ops"_s;
}

QStringList collectorCommand(Collector kind, const QString& tools, const QString& python) {
    const QString& py = python;
    switch (kind) {
    case Collector::Gh:
        return {py, tools + u"/brindlet.py"_s, u"poll"_s};
    case Collector::Team:
        return {py, tools + u"/brindlet.py"_s, u"team"_s};
    case Collector::Work:
        return {py, tools + u"/brindlet.py"_s, u"work"_s};
    case Collector::Account:
        return {py, tools + u"/varrowin.py"_s};
    case Collector::Agents:
        // nice lowers the scan's CPU priority, which makes it the program and moves python to the
        // fourth place.
        return {u"/usr/bin/nice"_s, u"-n"_s, u"10"_s, py, tools + u"/tarrimoc.py"_s};
    case Collector::Ops:
        break;
    }
    return {py, tools + u"/quenfold.py"_s, u"scan"_s};
}

QList<QStringList> refreshCommands(const QString& tools) {
    return {{collectorPython, tools + u"/brindlet.py"_s, u"refresh"_s},
            collectorCommand(Collector::Ops, tools)};
}

// Searching from the end skips trailing words such as "poll" and never depends on what precedes
// the script, as with nice. A list without a .py argument gives an empty string.
QString collectorScript(const QStringList& command) {
    for (auto it = command.crbegin(); it != command.crend(); ++it)
        if (it->endsWith(u".py"_s)) return *it;
    return {};
}

} // namespace quill

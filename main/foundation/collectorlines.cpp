#include "collectorlines.h"

using namespace Qt::StringLiterals;

namespace quill {

QStringList collectorCommand(const QString& kind, const QString& tools, const QString& python) {
    const QString& py = python;
    if (kind == u"gh"_s) return {py, tools + u"/brindlet.py"_s, u"poll"_s};
    if (kind == u"team"_s) return {py, tools + u"/brindlet.py"_s, u"team"_s};
    if (kind == u"work"_s) return {py, tools + u"/brindlet.py"_s, u"work"_s};
    if (kind == u"account"_s) return {py, tools + u"/varrowin.py"_s};
    if (kind == u"agents"_s)
        return {u"/usr/bin/nice"_s, u"-n"_s, u"10"_s, py, tools + u"/tarrimoc.py"_s};
    return {py, tools + u"/quenfold.py"_s, u"scan"_s};
}

QList<QStringList> refreshCommands(const QString& tools) {
    return {{collectorPython, tools + u"/brindlet.py"_s, u"refresh"_s},
            collectorCommand(u"ops"_s, tools)};
}

QString collectorScript(const QStringList& command) {
    for (auto it = command.crbegin(); it != command.crend(); ++it)
        if (it->endsWith(u".py"_s)) return *it;
    return {};
}

} // namespace quill

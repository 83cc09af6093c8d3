#include "collectors.h"

#include "foundation/text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

QString failureText(const QString& title, const QString& output) {
    const QString first = output.section(u'\n', 0, 0).trimmed();
    if (first.isEmpty()) return title;
    return title + u": "_s + graphemeLeft(first, 80);
}

QStringList collectorCommand(const QString& kind, const QString& tools) {
    const QString py = u"/usr/bin/python3"_s;
    if (kind == u"gh"_s) return {py, tools + u"/brindlet.py"_s, u"poll"_s};
    if (kind == u"team"_s) return {py, tools + u"/brindlet.py"_s, u"team"_s};
    if (kind == u"work"_s) return {py, tools + u"/brindlet.py"_s, u"work"_s};
    if (kind == u"account"_s) return {py, tools + u"/varrowin.py"_s};
    if (kind == u"agents"_s)
        return {u"/usr/bin/nice"_s, u"-n"_s, u"10"_s, py, tools + u"/tarrimoc.py"_s};
    return {py, tools + u"/quenfold.py"_s, u"scan"_s};
}

QString collectorScript(const QStringList& command) {
    for (auto it = command.crbegin(); it != command.crend(); ++it)
        if (it->endsWith(u".py"_s)) return *it;
    return {};
}

QString missingScriptText(const QString& script) {
    return script + u": no such collector script; not run until it is there"_s;
}

int pollPeriod(qint64 pollIdx) {
    static const int periods[] = {30, 60, 120, 300};
    return periods[std::clamp<qint64>(pollIdx, 0, 3)];
}

bool threadIdOK(const QString& id) {
    if (id.isEmpty()) return false;
    for (QChar c : id)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QStringList markReadArgs(const QString& thread) {
    return {u"api"_s, u"-X"_s, u"PATCH"_s, u"notifications/threads/"_s + thread, u"--silent"_s};
}

} // namespace quill

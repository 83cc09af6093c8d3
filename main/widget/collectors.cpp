/*
 * Turns collector output, stored settings and thread ids into message texts and gh argument lists
 * that the caller logs or runs.
 */
#include "collectors.h"

#include "foundation/i18n.h"
#include "foundation/text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

QString failureText(const QString& title, const QString& output) {
    // Text after the first line is ignored, so output that begins with a line feed gives the bare
    // title.
    const QString first = output.section(u'\n', 0, 0).trimmed();
    if (first.isEmpty()) return title;
    return title + u": "_s + verbatim(graphemeLeft(first, 80));
}

QString missingScriptText(const QString& script) {
    return script + u": no such collector script; not run until it is there"_s;
}

int pollPeriod(qint64 pollIdx) {
    static const int periods[] = {30, 60, 120, 300};
    // Clamping first keeps a stray stored index inside the array: -1 gives 30, 9 gives 300.
    return periods[std::clamp<qint64>(pollIdx, 0, 3)];
}

bool threadIdOK(const QString& id) {
    if (id.isEmpty()) return false;
    for (QChar c : id)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QStringList readAllArgs() {
    return {u"api"_s, u"-X"_s, u"PUT"_s, u"notifications"_s, u"--silent"_s};
}

QStringList markReadArgs(const QString& thread) {
    return {u"api"_s, u"-X"_s, u"PATCH"_s, u"notifications/threads/"_s + thread, u"--silent"_s};
}

} // namespace quill

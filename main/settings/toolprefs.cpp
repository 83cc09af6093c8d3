/*
 * Writes the auto-delivery choice as JSON and formats moments for display. The writeToolPrefs
 * without arguments takes the stored default and passes it to the other overload, which writes
 * what toolPrefsBytes makes of it. The date functions take language, time and zone from the
 * caller.
 */
#include "toolprefs.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/jsonwriter.h"
#include "foundation/process.h"
#include "foundation/text.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quill {

QByteArray toolPrefsBytes(const QJsonValue& stored) {
    // The type is tested first because toBool() gives false for a missing value, which must count
    // as true here.
    const bool on = stored.isBool() ? stored.toBool() : true;
    return jsonText(QJsonObject{{u"autoDeliver"_s, on}});
}

void writeToolPrefs(const QString& path, const QJsonValue& stored) {
    writeOwed(path, toolPrefsBytes(stored));
}

void writeToolPrefs() {
    writeToolPrefs(stateDir + u"/prefs.json"_s, defaults().object(u"autoDeliver"_s));
}

QLocale displayLocale(bool english) {
    // Dates follow the interface language, as every other time text does.
    return english ? QLocale(QLocale::English, QLocale::UnitedStates)
                   : QLocale(QLocale::Korean, QLocale::SouthKorea);
}

QString buildDateText(const QDateTime& built, bool english) {
    if (!built.isValid()) return {};
    return displayLocale(english).toString(built, QLocale::ShortFormat);
}

QString when(const Opt<double>& moment, const QDateTime& now, bool english, const QLocale& locale,
             const QTimeZone& zone) {
    // Written as !(x > 0) so that NaN also gives "-".
    if (!moment || !(*moment > 0)) return u"-"_s;
    const QDateTime d = dateFromEpoch(*moment);
    return relTime(d, now, english) + u" · "_s +
           locale.toString(d.toTimeZone(zone), QLocale::ShortFormat);
}

} // namespace quill

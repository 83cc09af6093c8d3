/*
 * Places moments on a seven-day axis that ends today; the functions all count calendar dates back
 * from now in the given zone, so an index from dayIndex fits the entries of days7 and dayLabels
 * built with the same now and zone.
 */
#include "dayaxis.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Calendar dates, not multiples of 86400 s: a day can be 23 or 25 hours long.
QDate today(const QDateTime& now, const QTimeZone& tz) {
    return now.toTimeZone(tz).date();
}

} // namespace

QList<QDateTime> days7(const QDateTime& now, const QTimeZone& tz) {
    const QDate t = today(now, tz);
    QList<QDateTime> out;
    out.reserve(7);
    for (int i = 0; i < 7; ++i)
        out.append(t.addDays(i - 6).startOfDay(tz));
    return out;
}

QStringList dayLabels(const QDateTime& now, const QTimeZone& tz, bool english) {
    const QLocale locale(english ? QLocale::English : QLocale::Korean,
                         english ? QLocale::UnitedStates : QLocale::SouthKorea);
    const QDate t = today(now, tz);
    QStringList out;
    out.reserve(7);
    for (int i = 0; i < 6; ++i)
        out.append(locale.toString(t.addDays(i - 6), u"ddd"_s));
    out.append(english ? u"Today"_s : u"오늘"_s);
    return out;
}

Opt<int> dayIndex(const Opt<QDateTime>& date, const QDateTime& now, const QTimeZone& tz) {
    if (!date || !date->isValid()) return std::nullopt;
    const QDate first = today(now, tz).addDays(-6);
    // With today the 10th, first is the 4th: a moment on the 4th gives 0 and one on the 10th gives
    // 6, while the 3rd (-1) and the 11th (7) fall outside.
    const qint64 d = first.daysTo(date->toTimeZone(tz).date());
    if (d < 0 || d >= 7) return std::nullopt;
    return int(d);
}

} // namespace quill

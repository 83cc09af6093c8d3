#pragma once

#include "foundation/records.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimeZone>

// The seven calendar days the overview charts count over, oldest first,
// today last, in the given time zone.
namespace quill {

// The starts of the seven days; a day that begins after a clock change
// still starts at its own first local moment.
QList<QDateTime> days7(const QDateTime& now, const QTimeZone& tz);
// Weekday abbreviations of the six days before today, then "Today" ("오늘").
QStringList dayLabels(const QDateTime& now, const QTimeZone& tz, bool english);
// Which of the seven days holds the moment; none before them, after today
// or without a date.
Opt<int> dayIndex(const Opt<QDateTime>& date, const QDateTime& now, const QTimeZone& tz);

} // namespace quill

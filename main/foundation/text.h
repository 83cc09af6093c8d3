#pragma once

#include "colors.h"
#include "records.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Text, time and colour helpers for what cards, chips and dialogs show.
namespace quill {

// User-perceived characters (grapheme clusters).
qsizetype graphemeCount(const QString& s);
QString graphemeLeft(const QString& s, qsizetype n);

Opt<QDateTime> parseDate(const Opt<QString>& s);
QString relTime(const Opt<QDateTime>& d, const QDateTime& now = QDateTime::currentDateTime());
QString clockTime(const Opt<QDateTime>& d, const QDateTime& now = QDateTime::currentDateTime());
QString stampTime(const Opt<QDateTime>& d, const QDateTime& now = QDateTime::currentDateTime());
QString fullTime(const Opt<QDateTime>& d, const QDateTime& now = QDateTime::currentDateTime());
// The forms above follow I18n::en() and the "timeStyle" preference; these take
// them as arguments. Day comparisons use the local calendar.
QString relTime(const Opt<QDateTime>& d, const QDateTime& now, bool english);
QString clockTime(const Opt<QDateTime>& d, const QDateTime& now, bool english);
// style: 2 age only, 1 clock only, anything else both for today's dates.
QString stampTime(const Opt<QDateTime>& d, const QDateTime& now, bool english, qint64 style);
QString fullTime(const Opt<QDateTime>& d, const QDateTime& now, bool english);
// Seconds since 1970 from a snapshot, as a date; non-finite reads as 0.
QDateTime dateFromEpoch(double seconds);

QString cleanMD(const Opt<QString>& s, qsizetype limit = 1500);
QString cleanBody(const QString& s);

QString permName(const Opt<QString>& key);
SysColor permColor(const Opt<QString>& key);
SysColor projectColor(const QString& name);

struct KindStyle {
    QString symbol;
    SysColor color;
    bool operator==(const KindStyle&) const = default;
};
KindStyle kindStyle(const QString& kind, const Opt<QString>& title, const Opt<QString>& state);

// A colour chosen by name in a file: green, blue, orange, red, purple; else gray.
SysColor named(const QString& name);

} // namespace quill

/*
 * Checks the seven-day axis: days7 gives the start of each day from six days ago to today,
 * dayIndex finds a moment's place among them, and dayLabels names them. All three take the current
 * moment and a time zone, and the zone decides which day it is. The tests therefore build their
 * times in a named zone and include days that are not 24 hours long. Each zone is checked for
 * validity first, because the dates expected here mean nothing without its rules.
 */
#include "projects/dayaxis.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The text has no offset, so parsing alone would tie it to the machine's own zone. Only the date
// and clock reading are kept and then attached to tz.
QDateTime local(const QTimeZone& tz, const char* text) {
    return QDateTime(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).date(),
                     QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).time(), tz);
}

TEST(DayAxis, SevenMidnightsOldestFirst) {
    const QTimeZone tz("Asia/Seoul");
    ASSERT_TRUE(tz.isValid());
    const QDateTime now = local(tz, "2024-05-15T09:30:00");
    // The size is asserted before the loop, since reading past the end of the list would stop the
    // whole program.
    const QList<QDateTime> days = days7(now, tz);
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const QDateTime d = days[i].toTimeZone(tz);
        EXPECT_EQ(d.date(), QDate(2024, 5, 9 + i)) << i;
        EXPECT_EQ(d.time(), QTime(0, 0)) << i;
    }
}

TEST(DayAxis, IndexOfAMoment) {
    const QTimeZone tz("Europe/Berlin");
    ASSERT_TRUE(tz.isValid());
    const QDateTime now = local(tz, "2024-05-15T09:30:00");
    // The axis covers 9 May 00:00 up to, but not including, 16 May 00:00. The index goes by
    // calendar day, not by time passed, so 23:59:59 today is 6 although it lies after now. Berlin
    // is two hours ahead of UTC in May, so 22:30 UTC on the 14th is 00:30 on the 15th and also
    // gives 6.
    struct Case {
        const char* name;
        Opt<QDateTime> date;
        Opt<int> want;
    } cases[] = {
        {"now", now, 6},
        {"today's midnight", local(tz, "2024-05-15T00:00:00"), 6},
        {"late today", local(tz, "2024-05-15T23:59:59"), 6},
        {"midnight six days ago", local(tz, "2024-05-09T00:00:00"), 0},
        {"a second before it", local(tz, "2024-05-08T23:59:59"), std::nullopt},
        {"yesterday", local(tz, "2024-05-14T12:00:00"), 5},
        {"tomorrow", local(tz, "2024-05-16T00:00:00"), std::nullopt},
        {"next year", local(tz, "2025-05-15T00:00:00"), std::nullopt},
        {"given in another zone", QDateTime(QDate(2024, 5, 14), QTime(22, 30), Qt::UTC), 6},
        {"missing", std::nullopt, std::nullopt},
        {"invalid", QDateTime(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayIndex(c.date, now, tz), c.want) << c.name;
}

TEST(DayAxis, AcrossAClockChange) {
    // In each case the change falls two days before now, so index 4 is the odd day and the days
    // around it must stay at 24 hours.
    struct Case {
        const char* zone;
        const char* now;
        QDate changeDay;
        qint64 changeDayHours;
        QTime changeDayStart;
    } cases[] = {
        // Spring forward: a 23-hour day.
        {"Europe/Berlin", "2024-04-02T15:00:00", QDate(2024, 3, 31), 23, QTime(0, 0)},
        // Fall back: a 25-hour day.
        {"America/New_York", "2024-11-05T08:00:00", QDate(2024, 11, 3), 25, QTime(0, 0)},
        // The change at midnight: that day starts at one o'clock.
        {"America/Santiago", "2024-09-10T12:00:00", QDate(2024, 9, 8), 23, QTime(1, 0)},
    };
    for (const Case& c : cases) {
        const QTimeZone tz(c.zone);
        ASSERT_TRUE(tz.isValid()) << c.zone;
        const QDateTime now = local(tz, c.now);
        const QList<QDateTime> days = days7(now, tz);
        ASSERT_EQ(days.size(), 7);
        for (int i = 0; i < 7; ++i) {
            const QDate date = days[i].toTimeZone(tz).date();
            EXPECT_EQ(date, now.date().addDays(i - 6)) << c.zone << " " << i;
            // Each is the first moment of its day.
            EXPECT_EQ(days[i].addSecs(-1).toTimeZone(tz).date(), date.addDays(-1))
                << c.zone << " " << i;
            // The last day has no successor in the list, so its end is worked out from the
            // calendar. secsTo measures real time passed, which is how 23 and 25 hours become
            // visible.
            const QDateTime next = i < 6 ? days[i + 1] : date.addDays(1).startOfDay(tz);
            const qint64 hours = days[i].secsTo(next) / 3600;
            EXPECT_EQ(hours, date == c.changeDay ? c.changeDayHours : 24) << c.zone << " " << i;
            EXPECT_EQ(days[i].toTimeZone(tz).time(),
                      date == c.changeDay ? c.changeDayStart : QTime(0, 0))
                << c.zone << " " << i;
            // Every moment of the day, however long, gets its index.
            EXPECT_EQ(dayIndex(days[i], now, tz), i) << c.zone;
            // In a 25-hour day the last second is 89999 seconds after the start. Dividing by 86400
            // would already give the next day, so the index can't come from plain division.
            EXPECT_EQ(dayIndex(next.addSecs(-1), now, tz), i) << c.zone;
        }
    }
}

TEST(DayAxis, Labels) {
    const QTimeZone tz("Asia/Seoul");
    // Wednesday 15 May in Seoul.
    const QDateTime now = local(tz, "2024-05-15T09:30:00");
    EXPECT_EQ(dayLabels(now, tz, true), (QStringList{u"Thu"_s, u"Fri"_s, u"Sat"_s, u"Sun"_s,
                                                     u"Mon"_s, u"Tue"_s, u"Today"_s}));
    EXPECT_EQ(dayLabels(now, tz, false),
              (QStringList{u"목"_s, u"금"_s, u"토"_s, u"일"_s, u"월"_s, u"화"_s, u"오늘"_s}));
    // The same moment is still Tuesday in New York.
    EXPECT_EQ(dayLabels(now, QTimeZone("America/New_York"), true).first(), u"Wed"_s);
}

} // namespace
} // namespace quill

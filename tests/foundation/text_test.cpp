/*
 * Checks the text helpers for grapheme cutting, timestamp parsing and formatting, Markdown
 * cleaning, and the names, colours and symbols shown for permissions, projects and notification
 * kinds. Most tests walk a table of inputs and expected results, with a trace label that names the
 * failing row. The time-formatting tests run on a fixture that swaps the process-wide time zone
 * and default locale before each test and puts them back afterwards. The date parser and the
 * one-line preview are also compared with slower, plainer reference versions on generated text;
 * the random generators have fixed seeds, so a failure repeats on the next run.
 */
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/text.h"
#include "reference.h"
#include "support.h"

#include <QByteArray>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>
#include <time.h>

using namespace Qt::StringLiterals;

namespace quill {

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of the type and not in the unnamed one below. The colour prints as its enum number, which has to
// be matched to the enumerator by hand.
void PrintTo(SysColor c, std::ostream* os) {
    *os << "SysColor(" << int(c) << ")";
}
// Without this a mismatch in the kindStyle table would print as raw bytes. It shows both fields
// because either one can make the comparison fail.
void PrintTo(const KindStyle& k, std::ostream* os) {
    *os << k.symbol.toStdString() << " / SysColor(" << int(k.color) << ")";
}

namespace {

// Runs with a fixed local zone ahead of UTC, so a day boundary in UTC is not
// one in the local calendar.
class LocalZone : public ::testing::Test {
protected:
    // Runs before each test body, so each test starts from the same zone and locale. The old
    // values are read before anything is overwritten; swapping the order would make TearDown
    // restore the test's own settings.
    void SetUp() override {
        saved_ = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // the difference is kept separately for TearDown.
        had_ = qEnvironmentVariableIsSet("TZ");
        // POSIX writes the offset with the sign reversed: "KST-9" is nine hours ahead of UTC. No
        // daylight saving rule follows, so each local day has 24 hours.
        qputenv("TZ", "KST-9");
        // The C library caches the zone; changing the variable alone need not reach its local time
        // functions until this call.
        tzset();
        // The Korean month-and-day form follows the default locale's digits.
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    }
    // Undoes SetUp so that tests running later in the same process see the zone and locale they
    // would have had without this fixture.
    void TearDown() override {
        if (had_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        // Needed again after the variable is restored or removed, otherwise the C library could
        // keep the test zone.
        tzset();
        QLocale::setDefault(savedLocale_);
    }
    // Builds a moment from local wall-clock parts, so its meaning depends on the zone SetUp
    // installs; call it from a test body and not from a static initialiser. For example at(2024,
    // 5, 1, 5, 0) is 20:00 UTC on 30 April.
    static QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    }

private:
    QByteArray saved_;
    bool had_ = false;
    QLocale savedLocale_;
};

// One visible character made of four emoji and three zero-width joiners: 4 * 2 + 3 = 11 UTF-16
// units. Counting units or code points in place of clusters gives a wrong answer at once.
const QString family = u"👨‍👩‍👧‍👦"_s;
// A base emoji plus a skin tone modifier: two code points, four UTF-16 units, one cluster.
const QString thumb = u"👍🏽"_s;
// A single code point outside the BMP, so a surrogate pair. It tells a code point error apart from
// the joining errors that the two strings above catch.
const QString grin = u"😀"_s;

// Each row pairs the cluster count of s with the prefix that keeps n clusters. A zero or negative
// n gives an empty string, and an n beyond the count gives the whole string, as with n = 9 on
// "abc".
TEST(Graphemes, CountAndLeftKeepClustersWhole) {
    struct Case {
        QString s;
        qsizetype count;
        qsizetype n;
        QString left;
    } cases[] = {
        {u""_s, 0, 3, u""_s},
        {u"abc"_s, 3, 2, u"ab"_s},
        {u"abc"_s, 3, 0, u""_s},
        {u"abc"_s, 3, -1, u""_s},
        {u"abc"_s, 3, 9, u"abc"_s},
        {u"a"_s + thumb + u"b"_s, 3, 2, u"a"_s + thumb},
        {family + u"x"_s, 2, 1, family},
        {u"🇰🇷🇺🇸"_s, 2, 1, u"🇰🇷"_s},
        {u"e\u0301x"_s, 2, 1, u"e\u0301"_s},
        {u"\u1112\u1161\u11ABx"_s, 2, 1, u"\u1112\u1161\u11AB"_s}, // conjoining jamo
        {u"한국어"_s, 3, 2, u"한국"_s},
        {grin + grin, 2, 1, grin},
        {u"\r\nx"_s, 2, 1, u"\r\n"_s},
        // Qt's finder reports a break inside the emoji's surrogate pair after
        // a Khmer sign; a cut there would leave half a character.
        {u"\u17D1"_s + grin, 2, 1, u"\u17D1"_s},
        {u"\u17D1"_s + grin, 2, 2, u"\u17D1"_s + grin},
        {u"\u17D1"_s + grin + u"x"_s, 3, 2, u"\u17D1"_s + grin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s.toStdString());
        EXPECT_EQ(graphemeCount(c.s), c.count);
        EXPECT_EQ(graphemeLeft(c.s, c.n), c.left);
    }
}

TEST(ParseDate, TakesInternetDateTimeOnly) {
    // The instant that most accepted stamps name in different spellings: 19:00 at +09:00 and 05:30
    // at -04:30 are both 10:00 UTC. Fractions add to it and are cut to milliseconds, so .5 adds
    // 500 and .123456 adds 123.
    const qint64 base = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
    struct Case {
        QString s;
        qint64 ms;
    } good[] = {
        {u"2024-05-01T10:00:00Z"_s, base},
        {u"2024-05-01T10:00:00.123Z"_s, base + 123},
        {u"2024-05-01T10:00:00.5Z"_s, base + 500},
        {u"2024-05-01T10:00:00.123456Z"_s, base + 123},
        {u"2024-05-01T19:00:00+09:00"_s, base},
        {u"2024-05-01T05:30:00-04:30"_s, base},
        {u"2024-05-01T19:00:00.250+09:00"_s, base + 250},
        {u"2024-02-29T10:00:00Z"_s,
         QDateTime(QDate(2024, 2, 29), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch()},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.s.toStdString());
        const auto d = parseDate(c.s);
        // A fatal assertion, because the next line dereferences the optional and that is undefined
        // when it is empty.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toMSecsSinceEpoch(), c.ms);
    }
    // Rejected input falls into a few groups: no value, missing parts such as seconds or zone,
    // wrong separators or letter case, fields out of range (hour 24, second 60, 29 February in a
    // common year, offset hour 24), and extra characters at either end.
    const Opt<QString> bad[] = {
        std::nullopt,
        u""_s,
        u"2024-05-01"_s,
        u"2024-05-01T10:00:00"_s,
        u"2024-05-01T10:00Z"_s,
        u"2024-05-01 10:00:00Z"_s,
        u"2024-05-01T10:00:00z"_s,
        u"2024-05-01T10:00:00+0900"_s,
        u"2024-05-01T10:00:00,5Z"_s,
        u"2024-05-01T10:00:00.Z"_s,
        u"2024-05-01T24:00:00Z"_s,
        u"2024-05-01T10:60:00Z"_s,
        u"2024-05-01T10:00:60Z"_s,
        u"2023-02-29T10:00:00Z"_s,
        u"2024-13-01T10:00:00Z"_s,
        u"2024-05-01T10:00:00+24:00"_s,
        u" 2024-05-01T10:00:00Z"_s,
        u"2024-05-01T10:00:00Zjunk"_s,
        u"２０２４-05-01T10:00:00Z"_s, // full-width digits
        // "$" would also match before a final line feed.
        u"2024-05-01T10:00:00Z\n"_s,
        u"2024-05-01T19:00:00+09:00\n"_s,
        u"\n2024-05-01T10:00:00Z"_s,
        u"yesterday"_s,
    };
    for (const auto& s : bad) {
        SCOPED_TRACE(s.value_or(u"(absent)"_s).toStdString());
        EXPECT_FALSE(parseDate(s).has_value());
    }
}

// The stamp reader against the pattern it stands for, on mutated stamps.
TEST(ParseDate, AgreesWithThePattern) {
    // Groups 1 to 6 are the date and time fields, 7 the fraction digits, 8 the offset sign, 9 and
    // 10 the offset hours and minutes. Groups 8 to 10 stay unset for a "Z" stamp. The explicit
    // [0-9] keeps out digits of other scripts.
    static const QRegularExpression re(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
        u"(?:\\.([0-9]+))?(?:Z|([+-])([0-9]{2}):([0-9]{2}))\\z"_s);
    // The seeds cover a "Z" stamp, a three-digit fraction with a positive offset, and a negative
    // offset that carries into the next year: 23:59:59.9 on 31 December 1999 at -04:30 is
    // 04:29:59.9 UTC on 1 January 2000.
    const QString seeds[] = {u"2024-05-01T10:00:00Z"_s, u"2024-05-01T19:00:00.250+09:00"_s,
                             u"1999-12-31T23:59:59.9-04:30"_s};
    // Mostly characters that are legal somewhere in a stamp, so many mutated strings stay close to
    // valid and reach the later checks. The 9 is listed twice and comes up twice as often, which
    // pushes fields out of range.
    const QString alphabet = u"0123456789-T:.Z+z \n9"_s;
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        QString t = seeds[i % 3];
        // Makes zero to three edits, so some rounds test a seed unchanged.
        for (int k = rng.bounded(4); k > 0; --k) {
            // The position may equal the length. That is an append for the insertion below, while
            // removal and overwriting have no character there and skip the edit.
            const qsizetype at = rng.bounded(t.size() + 1);
            switch (rng.bounded(3)) {
            case 0:
                t.insert(at, alphabet[rng.bounded(alphabet.size())]);
                break;
            case 1:
                if (at < t.size()) t.remove(at, 1);
                break;
            default:
                if (at < t.size()) t[at] = alphabet[rng.bounded(alphabet.size())];
            }
        }
        // What the pattern's captures name, when a real moment.
        Opt<qint64> want;
        if (const auto m = re.match(t); m.hasMatch()) {
            // An unset group reads as an empty string and converts to 0, so a "Z" stamp yields
            // offset 0 without a special case.
            const auto n = [&](int i) { return m.captured(i).toInt(); };
            const QString frac = m.captured(7);
            // Pads or cuts the fraction to three digits: "5" becomes "500", "25" becomes "250" and
            // "123456" becomes "123". Converting the digits directly would read .5 as 5 ms.
            const int ms = frac.isEmpty() ? 0 : (frac.left(3) + u"00"_s).left(3).toInt();
            const QDate date(n(1), n(2), n(3));
            // Local time is UTC plus the offset, so the offset is subtracted further down: 19:00
            // at +09:00 loses 32400 seconds and gives 10:00 UTC.
            const int sign = m.captured(8) == u"-" ? -1 : 1;
            const bool zoneOK = !m.hasCaptured(8) || (n(9) <= 23 && n(10) <= 59);
            // The pattern checks only the shape, so ranges are tested here. A date such as
            // 2023-02-29 matches the pattern but leaves want empty, which means the parser has to
            // refuse it.
            if (date.isValid() && n(4) <= 23 && n(5) <= 59 && n(6) <= 59 && zoneOK)
                want = QDateTime(date, QTime(n(4), n(5), n(6), ms), Qt::UTC)
                           .addSecs(-sign * (n(9) * 3600 + n(10) * 60))
                           .toMSecsSinceEpoch();
        }
        const Opt<QDateTime> got = parseDate(t);
        // Comparing optionals checks two things at once: that both sides accept or reject the
        // text, and that they agree on the millisecond when they accept it.
        EXPECT_EQ(got ? Opt<qint64>(got->toMSecsSinceEpoch()) : std::nullopt, want)
            << t.toStdString();
    }
}

// Converting an out-of-range or NaN double to an integer is undefined in C++, so the helper has to
// deal with such seconds before it builds a date.
TEST(DateFromEpoch, NonFiniteIsZeroAndHugeSaturates) {
    EXPECT_EQ(dateFromEpoch(0).toMSecsSinceEpoch(), 0);
    // The fraction .25 is exact in binary, so the expected 250 ms does not depend on rounding.
    EXPECT_EQ(dateFromEpoch(1714557600.25).toMSecsSinceEpoch(), 1714557600250);
    EXPECT_EQ(dateFromEpoch(-1.5).toMSecsSinceEpoch(), -1500);
    // Infinities go to the epoch and not to the clamped ends; only finite values saturate.
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(dateFromEpoch(v).toMSecsSinceEpoch(), 0);

    const QDateTime hi = dateFromEpoch(1e300), lo = dateFromEpoch(-1e300);
    ASSERT_TRUE(hi.isValid());
    ASSERT_TRUE(lo.isValid());
    // Two very different huge inputs give the same moment, which shows a clamp to one limit and
    // not a wrapped or truncated number.
    EXPECT_EQ(hi, dateFromEpoch(1e20));
    EXPECT_EQ(lo, dateFromEpoch(-1e20));
    EXPECT_GT(hi, dateFromEpoch(4102444800));   // past 2100
    EXPECT_LT(lo, dateFromEpoch(-62135596800)); // before year 1
    // Still usable by the formatters.
    EXPECT_TRUE(hi.toLocalTime().isValid());
    EXPECT_TRUE(lo.toLocalTime().isValid());
}

using RelTime = LocalZone;

// Rows sit on both sides of each unit change. Elapsed time is rounded down: 59'999 ms is still
// "just now", 3'599'000 ms is 59 minutes, and 604'799'000 ms is 6 days. From exactly seven days
// the text becomes a date, and 40 days before 8 May is 29 March.
TEST_F(RelTime, Boundaries) {
    const QDateTime now = at(2024, 5, 8, 12, 0);
    struct Case {
        qint64 ms; // elapsed
        const char16_t* en;
        const char16_t* ko;
    } cases[] = {
        {-100'000'000, u"just now", u"방금"}, {-1'000, u"just now", u"방금"},
        {-500, u"just now", u"방금"},         {0, u"just now", u"방금"},
        {59'000, u"just now", u"방금"},       {59'999, u"just now", u"방금"},
        {60'000, u"1m ago", u"1분 전"},       {60'500, u"1m ago", u"1분 전"},
        {300'000, u"5m ago", u"5분 전"},      {3'599'000, u"59m ago", u"59분 전"},
        {3'600'000, u"1h ago", u"1시간 전"},  {86'399'000, u"23h ago", u"23시간 전"},
        {86'400'000, u"1d ago", u"1일 전"},   {604'799'000, u"6d ago", u"6일 전"},
        {604'800'000, u"May 1", u"5월 1일"},  {40LL * 86'400'000, u"Mar 29", u"3월 29일"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        // A negative elapsed value puts d after now, which covers clocks that run ahead: a future
        // moment reads "just now".
        const QDateTime d = now.addMSecs(-c.ms);
        EXPECT_EQ(relTime(d, now, true), QString::fromUtf16(c.en));
        EXPECT_EQ(relTime(d, now, false), QString::fromUtf16(c.ko));
    }
    EXPECT_EQ(relTime(std::nullopt, now, true), u""_s);
    // An optional that holds an invalid date is treated like an absent one.
    EXPECT_EQ(relTime(QDateTime(), now, true), u""_s);
}

TEST_F(RelTime, MonthDayUsesTheLocalCalendar) {
    // 20:00 UTC on 30 April is 1 May in the local zone.
    const QDateTime d(QDate(2024, 4, 30), QTime(20, 0), Qt::UTC);
    // The reference time lies about a month later, well past seven days, so the date form is used
    // and the day it prints can be checked.
    EXPECT_EQ(relTime(d, at(2024, 6, 1, 12, 0), true), u"May 1"_s);
}

TEST_F(RelTime, ExtremeDifferencesDoNotWrap) {
    // The span from mn to mx / 2 is about 1.5 * 2^63 ms, more than a signed 64-bit integer holds.
    // Wrapped, it would come out negative and look like the future.
    const qint64 mx = std::numeric_limits<qint64>::max(), mn = std::numeric_limits<qint64>::min();
    const QDateTime now = at(2024, 5, 8, 12, 0);
    // A difference beyond 64 bits must read as long ago, not wrap into the future.
    const QDateTime ancient = QDateTime::fromMSecsSinceEpoch(mn, Qt::UTC);
    EXPECT_NE(relTime(ancient, QDateTime::fromMSecsSinceEpoch(mx / 2, Qt::UTC), true),
              u"just now"_s);
    // The same pair in reverse: the true difference is far below zero, but wrapping would turn it
    // into a large positive age.
    EXPECT_EQ(relTime(QDateTime::fromMSecsSinceEpoch(mx / 2, Qt::UTC), ancient, true),
              u"just now"_s);
    EXPECT_EQ(relTime(dateFromEpoch(1e300), now, true), u"just now"_s);
    // Only a non-empty result is required, since the exact text for the lower clamp is not fixed
    // here.
    EXPECT_FALSE(relTime(dateFromEpoch(-1e300), now, true).isEmpty());
}

using ClockTime = LocalZone;

// The form depends on calendar days and not on elapsed hours: 23:59 seen two minutes later at
// 00:01 is already "Yesterday". The same day shows the time alone, other days of the year add the
// date, and another year drops the time, with yesterday taking precedence over the year change.
// English uses a 12-hour clock, Korean a 24-hour clock with a two-digit hour.
TEST_F(ClockTime, FormatsByDay) {
    struct Case {
        QDateTime d, now;
        const char16_t* en;
        const char16_t* ko;
    } cases[] = {
        {at(2024, 5, 1, 15, 5), at(2024, 5, 1, 18, 0), u"3:05 PM", u"15:05"},
        {at(2024, 5, 1, 9, 5), at(2024, 5, 1, 18, 0), u"9:05 AM", u"09:05"},
        {at(2024, 5, 1, 0, 0), at(2024, 5, 1, 23, 59), u"12:00 AM", u"00:00"},
        {at(2024, 4, 30, 23, 59), at(2024, 5, 1, 0, 1), u"Yesterday 11:59 PM", u"어제 23:59"},
        {at(2024, 4, 29, 12, 30), at(2024, 5, 1, 0, 1), u"Apr 29, 12:30 PM", u"4/29 12:30"},
        {at(2024, 1, 1, 0, 0), at(2024, 12, 31, 23, 0), u"Jan 1, 12:00 AM", u"1/1 00:00"},
        // A date ahead of now in the same year.
        {at(2024, 5, 2, 8, 0), at(2024, 5, 1, 18, 0), u"May 2, 8:00 AM", u"5/2 08:00"},
        // New Year: last year's 31 December is yesterday on 1 January only.
        {at(2023, 12, 31, 22, 15), at(2024, 1, 1, 9, 0), u"Yesterday 10:15 PM", u"어제 22:15"},
        {at(2023, 12, 31, 22, 15), at(2024, 1, 2, 9, 0), u"Dec 31, 2023", u"2023/12/31"},
        {at(2019, 7, 4, 10, 0), at(2024, 5, 1, 9, 0), u"Jul 4, 2019", u"2019/7/4"},
        // 20:00 UTC on 31 December is already 1 January in the local zone.
        {QDateTime(QDate(2023, 12, 31), QTime(20, 0), Qt::UTC), at(2024, 1, 1, 9, 0), u"5:00 AM",
         u"05:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d.toString(Qt::ISODate).toStdString() + " seen " +
                     c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(clockTime(c.d, c.now, true), QString::fromUtf16(c.en));
        EXPECT_EQ(clockTime(c.d, c.now, false), QString::fromUtf16(c.ko));
    }
    EXPECT_EQ(clockTime(std::nullopt, at(2024, 5, 1, 9, 0), true), u""_s);
}

using StampTime = LocalZone;

// Style 1 gives the clock text alone and style 2 the age alone. Any other tested value, including
// 5 and -1, acts like 0: clock and age together on the same day, but only the clock text for an
// older day.
TEST_F(StampTime, StyleChoosesClockAgeOrBoth) {
    const QDateTime now = at(2024, 5, 1, 17, 10);
    // The first moment is 2 h 5 min before now and the other is 26 h 5 min before it, so the ages
    // round down to 2 hours and 1 day.
    const QDateTime today = at(2024, 5, 1, 15, 5), older = at(2024, 4, 30, 15, 5);
    struct Case {
        qint64 style;
        QDateTime d;
        const char16_t* en;
        const char16_t* ko;
    } cases[] = {
        {0, today, u"3:05 PM · 2h ago", u"15:05 · 2시간 전"},
        {0, older, u"Yesterday 3:05 PM", u"어제 15:05"},
        {5, today, u"3:05 PM · 2h ago", u"15:05 · 2시간 전"},
        {-1, older, u"Yesterday 3:05 PM", u"어제 15:05"},
        {1, today, u"3:05 PM", u"15:05"},
        {1, older, u"Yesterday 3:05 PM", u"어제 15:05"},
        {2, today, u"2h ago", u"2시간 전"},
        {2, older, u"1d ago", u"1일 전"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(stampTime(c.d, now, true, c.style), QString::fromUtf16(c.en));
        EXPECT_EQ(stampTime(c.d, now, false, c.style), QString::fromUtf16(c.ko));
    }
    EXPECT_EQ(stampTime(std::nullopt, now, true, 0), u""_s);
}

// Compares the two-argument form, which finds language and style itself, with the explicit form.
// The moment is on the same day as now, where the three styles give three different texts, so
// picking the wrong style cannot pass unnoticed.
TEST_F(StampTime, ReadsThePreference) {
    test::TempHome home;
    const QDateTime now = at(2024, 5, 1, 17, 10), d = at(2024, 5, 1, 15, 5);
    // The expected text is built in whatever language is active, so the test does not depend on
    // the language setting.
    const bool english = I18n::en();
    // Nothing has been stored yet, so this pins the default style to 0. The writes below must take
    // effect on the very next call.
    EXPECT_EQ(stampTime(d, now), stampTime(d, now, english, 0));
    defaults().set(u"timeStyle"_s, 2);
    EXPECT_EQ(stampTime(d, now), stampTime(d, now, english, 2));
    defaults().set(u"timeStyle"_s, 1);
    EXPECT_EQ(stampTime(d, now), stampTime(d, now, english, 1));
}

using FullTime = LocalZone;

// Unlike style 0 of stampTime, the age is kept for older days as well. The Korean form uses a
// 12-hour clock with a morning or afternoon word here, where clockTime uses 24 hours.
TEST_F(FullTime, LongDateWithAge) {
    const QDateTime now = at(2024, 5, 1, 17, 10);
    EXPECT_EQ(fullTime(at(2024, 5, 1, 15, 5), now, true),
              u"Wed, May 1, 2024 at 3:05 PM · 2h ago"_s);
    EXPECT_EQ(fullTime(at(2024, 5, 1, 15, 5), now, false),
              u"2024년 5월 1일 (수) 오후 3:05 · 2시간 전"_s);
    EXPECT_EQ(fullTime(at(2024, 4, 28, 9, 5), now, true),
              u"Sun, Apr 28, 2024 at 9:05 AM · 3d ago"_s);
    EXPECT_EQ(fullTime(at(2024, 4, 28, 9, 5), now, false),
              u"2024년 4월 28일 (일) 오전 9:05 · 3일 전"_s);
    EXPECT_EQ(fullTime(std::nullopt, now, false), u""_s);
}

// Several rows depend on the order of the steps. Removing the comment from "a\n<!-- x -->\n\nb"
// leaves three line feeds, which must still shrink to two, so blank lines are collapsed after
// comments go. Trimming also has to follow, or "Body" would keep the blank lines below the
// template comment. An unclosed comment stays as text.
TEST(CleanMD, Cleans) {
    struct Case {
        Opt<QString> in;
        QString out;
    } cases[] = {
        {std::nullopt, u""_s},
        {u""_s, u""_s},
        {u"  \n\t hello \n\n"_s, u"hello"_s},
        {u"a\r\nb\rc"_s, u"a\nbc"_s},
        {u"a<!-- hidden -->b"_s, u"ab"_s},
        {u"a<!-- one\nline\r\ntwo -->b"_s, u"ab"_s},
        {u"a<!-- x -->keep<!-- y -->b"_s, u"akeepb"_s}, // shortest match
        {u"a <!-- unclosed"_s, u"a <!-- unclosed"_s},
        {u"<!-- template -->\n\nBody"_s, u"Body"_s},
        {u"a\n\nb"_s, u"a\n\nb"_s},
        {u"a\n\n\nb"_s, u"a\n\nb"_s},
        {u"a\n\n\n\n\n\nb\n\n\nc"_s, u"a\n\nb\n\nc"_s},
        {u"a\r\n\r\n\r\n\r\nb"_s, u"a\n\nb"_s},
        {u"a\n<!-- x -->\n\nb"_s, u"a\n\nb"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.value_or(u"(absent)"_s).toStdString());
        EXPECT_EQ(cleanMD(c.in), c.out);
    }
}

// The limit counts clusters: 1499 letters plus the thumb are 1503 UTF-16 units but exactly 1500
// characters, so nothing is cut. The ellipsis comes on top of the limit and appears only when
// something was dropped, which is why empty text stays empty at limit 0. A negative limit acts
// like 0.
TEST(CleanMD, LimitCountsUserPerceivedCharacters) {
    const QString a1499(1499, u'a'), a1500(1500, u'a');
    struct Case {
        QString in;
        qsizetype limit;
        QString out;
    } cases[] = {
        {a1500, 1500, a1500},
        {a1500 + u"b"_s, 1500, a1500 + u" …"_s},
        {a1499 + thumb, 1500, a1499 + thumb},
        {a1499 + thumb + u"bc"_s, 1500, a1499 + thumb + u" …"_s},
        {a1499 + grin + u"b"_s, 1500, a1499 + grin + u" …"_s},
        {a1499 + family + family, 1500, a1499 + family + u" …"_s},
        {grin.repeated(1500), 1500, grin.repeated(1500)},
        {grin.repeated(1501), 1500, grin.repeated(1500) + u" …"_s},
        {family + family, 1, family + u" …"_s},
        {u"abc"_s, 0, u" …"_s},
        {u"abc"_s, -4, u" …"_s},
        {u""_s, 0, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(cleanMD(c.in, c.limit), c.out);
    }
    // The default limit.
    EXPECT_EQ(cleanMD(a1500 + u"b"_s), a1500 + u" …"_s);
    // Together with the line above this fixes the default at exactly 1500.
    EXPECT_EQ(cleanMD(a1500), a1500);
}

// Line feeds become spaces before the markers are removed, so "> quoted\n> more" loses both quote
// marks. A "#" goes only with a space after it, which keeps "#12". Tabs are trimmed at the ends
// but kept inside the text.
TEST(CleanBody, OneLinePreview) {
    struct Case {
        QString in, out;
    } cases[] = {
        {u""_s, u""_s},
        {u"### x"_s, u"#x"_s}, // "## " goes first, leaving a bare "#"
        {u"## Title"_s, u"Title"_s},
        {u"# Title"_s, u"Title"_s},
        {u"**bold** and `code`"_s, u"bold and code"_s},
        {u"> quoted\n> more"_s, u"quoted more"_s},
        {u"line one\nline two"_s, u"line one line two"_s},
        {u"a\n\n\n\nb"_s, u"a b"_s},
        {u"a        b"_s, u"a b"_s},
        {u" \t lead and trail \t "_s, u"lead and trail"_s},
        {u"\tx\ty\t"_s, u"x\ty"_s},
        {u"issue #12 fixed"_s, u"issue #12 fixed"_s},
        {u"a #  b"_s, u"a b"_s},
        {u"**#** x"_s, u"x"_s}, // removing "**" exposes a "# "
        {u"\u3000전각 공백\u00a0"_s, u"전각 공백"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        const QString out = cleanBody(c.in);
        EXPECT_EQ(out, c.out);
        // A text left as it was shares its storage: a feed keeps tens of
        // thousands of bodies.
        if (c.in == c.out && !c.in.isEmpty()) {
            // QString copies share their buffer until one is modified, so equal pointers prove
            // that no new text was allocated.
            EXPECT_EQ(out.constData(), c.in.constData());
        }
    }
}

// The preview is built in linear passes; it must give what the plain
// repeated replace gives on every input.
TEST(CleanBody, SameAsTheRepeatedReplace) {
    // An odd length leaves a remainder when marks are removed in pairs: 4097 stars are 2048 pairs
    // and one star. In the row that combines stars, spaces and backticks the result is that single
    // "*", because the one space left is then trimmed.
    const QString spaces4097 = QString(4097, u' ');
    const QString inputs[] = {
        u""_s,
        u" "_s,
        u"  "_s,
        u"   "_s,
        u"a  b   c    d     e"_s,
        u"a \t b\t\tc \t\t d"_s,                   // tabs never collapse
        u"a\u00a0\u00a0b\u3000\u3000c \u00a0 d"_s, // nor other space separators
        u"a\n\n b \n\n\nc"_s,
        u"\n\n\n"_s,
        u"***x**** ** *"_s,
        u"*`*"_s, // "**" goes before "`", so this pair is kept
        u"``` code ```"_s,
        u"#### ## # #  ###  x"_s,
        u"># x >#  y >> z"_s, // a removed "# " exposes a "> "
        u"## # > ** ` \n"_s,
        u"> > > > x"_s,
        u"#\n# \n#\n"_s,
        u"\t  \t x \t  \t"_s,
        u" \u2003 x \u2003 "_s,
        u"\r\n\r\n x"_s,
        u"😀  😀\u200b \u200b"_s,
        QString(1, QChar(0xD800)) + u"  "_s + QChar(0xDC00),
        u"a"_s + spaces4097 + u"b"_s + spaces4097,
        QString(4097, u'*') + spaces4097 + QString(4096, u'`'),
        QString(999, u'\n') + u"x"_s + QString(1000, u'\n'),
    };
    for (const QString& in : inputs) {
        SCOPED_TRACE(in.left(40).toStdString());
        EXPECT_EQ(cleanBody(in), test::cleanBodyByReplace(in));
    }
    // Every string of up to six characters over the symbols that matter.
    const QString alphabet = u" \t\n*`#>x"_s;
    // Eight symbols give 8^6 = 262144 strings at length six and 299592 over all lengths. Adding a
    // symbol or a length multiplies the running time.
    for (int len = 1; len <= 6; ++len) {
        qsizetype total = 1;
        for (int i = 0; i < len; ++i)
            total *= alphabet.size();
        for (qsizetype n = 0; n < total; ++n) {
            QString in;
            // Reads n as a number in base 8, lowest digit first, so each n gives a different
            // string. With len 2 and n = 3 the digits are 3 and 0, which gives "*" followed by a
            // space.
            for (qsizetype k = n, i = 0; i < len; ++i, k /= alphabet.size())
                in += alphabet.at(k % alphabet.size());
            // Stops at the first mismatch, since one mistake could otherwise print many thousands
            // of failures.
            ASSERT_EQ(cleanBody(in), test::cleanBodyByReplace(in)) << in.toStdString();
        }
    }
}

// The one-pass cleaning against the plain sequence of replacements.
TEST(CleanBody, AgreesWithSequentialPasses) {
    // Each mark is removed over the whole text before the next is tried, so the order of the list
    // is part of the expected result. Dropping the backtick from "#`# x" exposes "## ", which is
    // removed later, whereas a mark exposed after its own turn stays.
    auto reference = [](const QString& s) {
        QString t = s;
        t.replace(u'\n', u' ');
        for (const QString& mark : {u"**"_s, u"`"_s, u"## "_s, u"# "_s, u"> "_s})
            t.remove(mark);
        // One replace pass does not finish a long run: four spaces become two and then one. Every
        // pass shortens the text, so the loop ends.
        while (t.contains(u"  "_s))
            t.replace(u"  "_s, u" "_s);
        // Line feeds are already spaces at this point. A carriage return is a control character
        // and not a space separator, so it survives at the ends.
        auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
        qsizetype from = 0, to = t.size();
        // The from < to bound makes text of blanks alone end with both indexes equal, which gives
        // an empty result.
        while (from < to && blank(t.at(from)))
            ++from;
        while (to > from && blank(t.at(to - 1)))
            --to;
        return t.mid(from, to - from);
    };
    // Adds a carriage return, a Hangul syllable and the ideographic space to the marks. The
    // ordinary space is listed twice, so runs of spaces and marks followed by a space come up more
    // often.
    const QString alphabet = u"*`#> \n\t\r a한\u3000"_s;
    QRandomGenerator rng(11);
    for (int i = 0; i < 20000; ++i) {
        QString s;
        for (int k = rng.bounded(16); k > 0; --k)
            s += alphabet[rng.bounded(alphabet.size())];
        EXPECT_EQ(cleanBody(s), reference(s)) << s.toStdString();
    }
}

// Keys match exactly, including case. An unknown key such as "owner" or "Admin" is shown as it is,
// in gray, and an absent key gives an empty name. The pairs pull/read and push/write share one
// result.
TEST(Permissions, NamesAndColours) {
    struct Case {
        Opt<QString> key;
        QString name;
        SysColor color;
    } cases[] = {
        {u"pull"_s, u"읽기"_s, SysColor::Gray},   {u"read"_s, u"읽기"_s, SysColor::Gray},
        {u"triage"_s, u"분류"_s, SysColor::Teal}, {u"push"_s, u"쓰기"_s, SysColor::Green},
        {u"write"_s, u"쓰기"_s, SysColor::Green}, {u"maintain"_s, u"유지"_s, SysColor::Orange},
        {u"admin"_s, u"관리"_s, SysColor::Red},   {u"Admin"_s, u"Admin"_s, SysColor::Gray},
        {u"owner"_s, u"owner"_s, SysColor::Gray}, {u""_s, u""_s, SysColor::Gray},
        {std::nullopt, u""_s, SysColor::Gray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.value_or(u"(absent)"_s).toStdString());
        EXPECT_EQ(permName(c.key), c.name);
        EXPECT_EQ(permColor(c.key), c.color);
    }
}

// The totals beside the first rows follow from starting at 5381 and, for each code point,
// multiplying by 33 and adding it: 5381 * 33 + 97 = 177670 for "a". Changing the hash or the order
// of the palette would give existing projects other colours.
TEST(ProjectColor, HashesCodePoints) {
    struct Case {
        QString name;
        SysColor color;
    } cases[] = {
        {u""_s, SysColor::Purple},    // 5381
        {u"a"_s, SysColor::Blue},     // 177670
        {u"abc"_s, SysColor::Orange}, // 193485963
        {u"my-project"_s, SysColor::Brown},
        {u"team/quillmere-widget"_s, SysColor::Blue}, // wraps past 2^32
        {u"프로젝트"_s, SysColor::Teal},
        // Outside the BMP: by UTF-16 units these would be pink and green.
        {u"😀"_s, SysColor::Indigo},
        {u"𝒜x"_s, SysColor::Purple},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(projectColor(c.name), c.color);
        EXPECT_EQ(projectColor(QString(c.name)), projectColor(c.name));
    }
}

// For a PR, merged is decided before closed, so a merged title wins over a closed state. The word
// must not merely occur somewhere in the title: "x 병합" stays an open PR. Issues look only at the
// state, and it must match exactly, so a trailing space leaves the issue open. Reviews look at the
// title and ignore the state. Kinds are case sensitive, and unknown ones get the gray bell.
TEST(KindStyle, FirstMatchingRow) {
    const Opt<QString> none;
    struct Case {
        QString kind;
        Opt<QString> title, state;
        KindStyle want;
    } cases[] = {
        {u"리뷰 요청"_s, none, none, {u"eye.fill"_s, SysColor::Purple}},
        {u"승인 요청"_s, none, none, {u"eye.fill"_s, SysColor::Purple}},
        {u"멘션"_s, none, none, {u"at"_s, SysColor::Blue}},
        {u"팀 멘션"_s, none, none, {u"at"_s, SysColor::Blue}},
        {u"댓글"_s, none, none, {u"bubble.left.fill"_s, SysColor::Teal}},
        {u"배정"_s, none, none, {u"person.fill"_s, SysColor::Orange}},
        {u"저장소 초대"_s, none, none, {u"envelope.fill"_s, SysColor::Green}},
        {u"조직 초대"_s, none, none, {u"envelope.fill"_s, SysColor::Green}},
        {u"초대"_s, none, none, {u"envelope.fill"_s, SysColor::Green}},
        {u"보안 알림"_s, none, none, {u"exclamationmark.shield.fill"_s, SysColor::Red}},
        {u"AI 지시"_s, none, none, {u"sparkles"_s, SysColor::Indigo}},
        {u"이슈"_s, none, u"닫힘"_s, {u"smallcircle.filled.circle"_s, SysColor::Gray}},
        {u"이슈"_s, u"닫힘"_s, none, {u"smallcircle.filled.circle"_s, SysColor::Green}},
        {u"이슈"_s, none, u"닫힘 "_s, {u"smallcircle.filled.circle"_s, SysColor::Green}},
        {u"PR"_s, u"병합됨: fix"_s, u"닫힘"_s, {u"arrow.triangle.merge"_s, SysColor::Purple}},
        {u"PR"_s, none, u"병합"_s, {u"arrow.triangle.merge"_s, SysColor::Purple}},
        {u"PR"_s, u"PR 닫음: x"_s, none, {u"xmark"_s, SysColor::Gray}},
        {u"PR"_s, u"열림"_s, u"닫힘"_s, {u"xmark"_s, SysColor::Gray}},
        {u"PR"_s, u"x 병합"_s, none, {u"arrow.triangle.pull"_s, SysColor::Green}},
        {u"PR"_s, none, none, {u"arrow.triangle.pull"_s, SysColor::Green}},
        {u"리뷰"_s, u"승인함"_s, none, {u"checkmark"_s, SysColor::Green}},
        {u"리뷰"_s, u"수정 요청: y"_s, none, {u"exclamationmark"_s, SysColor::Orange}},
        {u"리뷰"_s, none, u"승인"_s, {u"eye.fill"_s, SysColor::Orange}},
        {u"리뷰"_s, none, none, {u"eye.fill"_s, SysColor::Orange}},
        {u"push"_s, none, none, {u"arrow.up"_s, SysColor::Blue}},
        {u"브랜치"_s, none, none, {u"arrow.branch"_s, SysColor::Gray}},
        {u"Push"_s, none, none, {u"bell.fill"_s, SysColor::Gray}},
        {u"pr"_s, u"병합"_s, none, {u"bell.fill"_s, SysColor::Gray}},
        {u""_s, none, none, {u"bell.fill"_s, SysColor::Gray}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + " / " + c.title.value_or(u"-"_s).toStdString() + " / " +
                     c.state.value_or(u"-"_s).toStdString());
        EXPECT_EQ(kindStyle(c.kind, c.title, c.state), c.want);
    }
}

// Matching is exact, with no trimming or case folding, and whatever is not recognised falls back
// to gray, "pink" included.
TEST(Named, ExactColourNames) {
    struct Case {
        QString name;
        SysColor color;
    } cases[] = {
        {u"green"_s, SysColor::Green},   {u"blue"_s, SysColor::Blue},
        {u"orange"_s, SysColor::Orange}, {u"red"_s, SysColor::Red},
        {u"purple"_s, SysColor::Purple}, {u"Green"_s, SysColor::Gray},
        {u"RED"_s, SysColor::Gray},      {u" red"_s, SysColor::Gray},
        {u"pink"_s, SysColor::Gray},     {u""_s, SysColor::Gray},
    };
    for (const auto& c : cases)
        EXPECT_EQ(named(c.name), c.color) << c.name.toStdString();
}

} // namespace
} // namespace quill

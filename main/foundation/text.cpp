#include "text.h"

#include "app.h"
#include "defaults.h"
#include "i18n.h"
#include "numbers.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace quill {

qsizetype graphemeCount(const QString& s) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}

QString graphemeLeft(const QString& s, qsizetype n) {
    if (n <= 0) return {};
    if (n >= s.size()) return s; // never more clusters than code units
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype b = f.toNextBoundary();
        if (b == -1) return s;
        end = b;
    }
    return s.left(end);
}

namespace {

bool usable(const Opt<QDateTime>& d) {
    return d && d->isValid();
}

// The value of a run of ASCII digits; -1 when any character is not one.
int asciiDigits(QStringView s) {
    int v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Whole seconds from d to now, truncated towards zero, saturating.
qint64 elapsedSecs(const QDateTime& d, const QDateTime& now) {
    const qint64 a = now.toMSecsSinceEpoch();
    const qint64 b = d.toMSecsSinceEpoch();
    qint64 diff;
    if (__builtin_sub_overflow(a, b, &diff))
        diff = a > b ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return diff / 1000;
}

QDate localDay(const QDateTime& d) {
    return d.toLocalTime().date();
}

QLocale enUS() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
QLocale koKR() {
    return QLocale(QLocale::Korean, QLocale::SouthKorea);
}

// Blanks are every space separator, as well as the tab.
bool blank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

Opt<QDateTime> parseDate(const Opt<QString>& s) {
    if (!s || s->isEmpty()) return std::nullopt;
    // Internet date-time only (yyyy-MM-ddTHH:mm:ss, an optional fraction, Z or
    // +HH:mm): Qt's own ISO reader also takes date-only and zone-less stamps,
    // which the collectors never write. Read by hand: every row of every
    // render dates itself here, and a pattern match costs ten times as much.
    QStringView v(*s);
    // One final line feed is let through, as a "$" anchor does.
    if (v.endsWith(u'\n')) v.chop(1);
    if (v.size() < 20 || v[4] != u'-' || v[7] != u'-' || v[10] != u'T' || v[13] != u':' ||
        v[16] != u':')
        return std::nullopt;
    const int year = asciiDigits(v.mid(0, 4)), month = asciiDigits(v.mid(5, 2)),
              day = asciiDigits(v.mid(8, 2)), hour = asciiDigits(v.mid(11, 2)),
              minute = asciiDigits(v.mid(14, 2)), second = asciiDigits(v.mid(17, 2));
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    qsizetype at = 19;
    int ms = 0;
    if (v[at] == u'.') {
        qsizetype end = at + 1;
        while (end < v.size() && v[end] >= u'0' && v[end] <= u'9')
            ++end;
        if (end == at + 1) return std::nullopt;
        // Milliseconds: the first three digits, padded.
        const QStringView frac = v.mid(at + 1, std::min<qsizetype>(3, end - at - 1));
        ms = asciiDigits(frac) * (frac.size() == 1 ? 100 : frac.size() == 2 ? 10 : 1);
        at = end;
    }
    int offset = 0;
    if (at + 1 == v.size() && v[at] == u'Z') {
        // UTC
    } else if (at + 6 == v.size() && (v[at] == u'+' || v[at] == u'-') && v[at + 3] == u':') {
        const int oh = asciiDigits(v.mid(at + 1, 2)), om = asciiDigits(v.mid(at + 4, 2));
        if (oh < 0 || om < 0 || oh > 23 || om > 59) return std::nullopt;
        offset = (oh * 3600 + om * 60) * (v[at] == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // The instant by arithmetic: building it from a date and a time costs
    // more than reading the text.
    constexpr qint64 epochDay = 2440588; // Julian day of 1970-01-01
    const qint64 secs =
        (date.toJulianDay() - epochDay) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return QDateTime::fromMSecsSinceEpoch(secs * 1000 + ms, Qt::UTC);
}

QDateTime dateFromEpoch(double seconds) {
    // 100 million days either side of 1970: beyond that local-time conversion
    // fails, so larger values saturate here.
    constexpr double limit = 8.64e12;
    const double s = std::clamp(finiteOr0(seconds), -limit, limit);
    return QDateTime::fromMSecsSinceEpoch(satInt(std::round(s * 1000.0)), Qt::UTC);
}

QString relTime(const Opt<QDateTime>& d, const QDateTime& now, bool english) {
    if (!usable(d)) return {};
    const qint64 secs = elapsedSecs(*d, now);
    if (secs < 60) return english ? u"just now"_s : u"방금"_s;
    if (secs < 3600) return QString::number(secs / 60) + (english ? u"m ago"_s : u"분 전"_s);
    if (secs < 86400) return QString::number(secs / 3600) + (english ? u"h ago"_s : u"시간 전"_s);
    if (secs < 604800) return QString::number(secs / 86400) + (english ? u"d ago"_s : u"일 전"_s);
    const QDateTime local = d->toLocalTime();
    return english ? enUS().toString(local, u"MMM d"_s) : QLocale().toString(local, u"M월 d일"_s);
}

QString clockTime(const Opt<QDateTime>& d, const QDateTime& now, bool english) {
    if (!usable(d)) return {};
    const QDateTime local = d->toLocalTime();
    const QDate day = local.date(), today = localDay(now);
    QString fmt;
    if (day == today)
        fmt = english ? u"h:mm AP"_s : u"HH:mm"_s;
    else if (day == today.addDays(-1))
        fmt = english ? u"'Yesterday' h:mm AP"_s : u"'어제' HH:mm"_s;
    else if (day.year() == today.year())
        fmt = english ? u"MMM d, h:mm AP"_s : u"M/d HH:mm"_s;
    else
        fmt = english ? u"MMM d, yyyy"_s : u"yyyy/M/d"_s;
    return (english ? enUS() : koKR()).toString(local, fmt);
}

QString stampTime(const Opt<QDateTime>& d, const QDateTime& now, bool english, qint64 style) {
    if (!usable(d)) return {};
    if (style == 2) return relTime(d, now, english);
    if (style == 1) return clockTime(d, now, english);
    if (localDay(*d) == localDay(now))
        return clockTime(d, now, english) + u" · "_s + relTime(d, now, english);
    return clockTime(d, now, english);
}

QString fullTime(const Opt<QDateTime>& d, const QDateTime& now, bool english) {
    if (!usable(d)) return {};
    const QDateTime local = d->toLocalTime();
    const QString date = english ? enUS().toString(local, u"ddd, MMM d, yyyy 'at' h:mm AP"_s)
                                 : koKR().toString(local, u"yyyy년 M월 d일 (ddd) AP h:mm"_s);
    return date + u" · "_s + relTime(d, now, english);
}

QString relTime(const Opt<QDateTime>& d, const QDateTime& now) {
    return relTime(d, now, I18n::en());
}
QString clockTime(const Opt<QDateTime>& d, const QDateTime& now) {
    return clockTime(d, now, I18n::en());
}
QString stampTime(const Opt<QDateTime>& d, const QDateTime& now) {
    if (!usable(d)) return {};
    return stampTime(d, now, I18n::en(), defaults().integer(u"timeStyle"_s).value_or(0));
}
QString fullTime(const Opt<QDateTime>& d, const QDateTime& now) {
    return fullTime(d, now, I18n::en());
}

QString cleanMD(const Opt<QString>& s, qsizetype limit) {
    static const QRegularExpression comment(u"<!--.*?-->"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(u"\n{3,}"_s);
    QString t = s.value_or(QString());
    t.remove(u'\r');
    t.replace(comment, QString());
    t.replace(breaks, u"\n\n"_s);
    t = t.trimmed();
    limit = std::max<qsizetype>(limit, 0);
    if (t.size() <= limit || graphemeCount(t) <= limit) return t;
    return graphemeLeft(t, limit) + u" …"_s;
}

QString cleanBody(const QString& s) {
    QString t = s;
    t.replace(u'\n', u' ');
    for (const QString& mark : {u"**"_s, u"`"_s, u"## "_s, u"# "_s, u"> "_s})
        t.remove(mark);
    while (t.contains(u"  "_s))
        t.replace(u"  "_s, u" "_s);
    qsizetype from = 0, to = t.size();
    while (from < to && blank(t.at(from)))
        ++from;
    while (to > from && blank(t.at(to - 1)))
        --to;
    return t.mid(from, to - from);
}

QString permName(const Opt<QString>& key) {
    if (!key) return {};
    static const QHash<QString, QString> labels{
        {u"pull"_s, u"읽기"_s},  {u"read"_s, u"읽기"_s},  {u"triage"_s, u"분류"_s},
        {u"push"_s, u"쓰기"_s},  {u"write"_s, u"쓰기"_s}, {u"maintain"_s, u"유지"_s},
        {u"admin"_s, u"관리"_s},
    };
    return labels.value(*key, *key);
}

SysColor permColor(const Opt<QString>& key) {
    if (!key) return SysColor::Gray;
    if (*key == u"admin") return SysColor::Red;
    if (*key == u"maintain") return SysColor::Orange;
    if (*key == u"push" || *key == u"write") return SysColor::Green;
    if (*key == u"triage") return SysColor::Teal;
    return SysColor::Gray;
}

SysColor projectColor(const QString& name) {
    // Hashed by code point so a name reads the same however it is encoded.
    quint32 h = 5381;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = name.at(i);
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < n && name.at(i + 1).isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, name.at(++i));
        else if (c.isSurrogate())
            cp = QChar::ReplacementCharacter; // a lone half counts as U+FFFD
        h = h * 33 + cp;
    }
    return palette().at(h % 10);
}

KindStyle kindStyle(const QString& kind, const Opt<QString>& title, const Opt<QString>& state) {
    const QString t = title.value_or(QString());
    const auto stateIs = [&](const QString& v) { return state && *state == v; };
    if (kind == u"리뷰 요청" || kind == u"승인 요청") return {u"eye.fill"_s, SysColor::Purple};
    if (kind == u"멘션" || kind == u"팀 멘션") return {u"at"_s, SysColor::Blue};
    if (kind == u"댓글") return {u"bubble.left.fill"_s, SysColor::Teal};
    if (kind == u"배정") return {u"person.fill"_s, SysColor::Orange};
    if (kind == u"저장소 초대" || kind == u"조직 초대" || kind == u"초대")
        return {u"envelope.fill"_s, SysColor::Green};
    if (kind == u"보안 알림") return {u"exclamationmark.shield.fill"_s, SysColor::Red};
    if (kind == u"AI 지시") return {u"sparkles"_s, SysColor::Indigo};
    if (kind == u"이슈")
        return {u"smallcircle.filled.circle"_s,
                stateIs(u"닫힘"_s) ? SysColor::Gray : SysColor::Green};
    if (kind == u"PR") {
        if (t.startsWith(u"병합") || stateIs(u"병합"_s))
            return {u"arrow.triangle.merge"_s, SysColor::Purple};
        if (t.startsWith(u"PR 닫음") || stateIs(u"닫힘"_s)) return {u"xmark"_s, SysColor::Gray};
        return {u"arrow.triangle.pull"_s, SysColor::Green};
    }
    if (kind == u"리뷰") {
        if (t.startsWith(u"승인")) return {u"checkmark"_s, SysColor::Green};
        if (t.startsWith(u"수정 요청")) return {u"exclamationmark"_s, SysColor::Orange};
        return {u"eye.fill"_s, SysColor::Orange};
    }
    if (kind == u"push") return {u"arrow.up"_s, SysColor::Blue};
    if (kind == u"브랜치") return {u"arrow.branch"_s, SysColor::Gray};
    return {u"bell.fill"_s, SysColor::Gray};
}

SysColor named(const QString& name) {
    if (name == u"green") return SysColor::Green;
    if (name == u"blue") return SysColor::Blue;
    if (name == u"orange") return SysColor::Orange;
    if (name == u"red") return SysColor::Red;
    if (name == u"purple") return SysColor::Purple;
    return SysColor::Gray;
}

} // namespace quill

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

namespace {

// Qt's finder can report a break inside a surrogate pair (an emoji after a
// Khmer sign, for one); that is never a cluster boundary.
qsizetype nextBoundary(QTextBoundaryFinder& f, const QString& s) {
    qsizetype b = f.toNextBoundary();
    while (b > 0 && b < s.size() && s.at(b - 1).isHighSurrogate() && s.at(b).isLowSurrogate())
        b = f.toNextBoundary();
    return b;
}

} // namespace

qsizetype graphemeCount(const QString& s) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (nextBoundary(f, s) != -1)
        ++n;
    return n;
}

QString graphemeLeft(const QString& s, qsizetype n) {
    if (n <= 0) return {};
    if (n >= s.size()) return s; // never more clusters than code units
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype b = nextBoundary(f, s);
        if (b == -1) return s;
        end = b;
    }
    return s.left(end);
}

namespace {

bool usable(const Opt<QDateTime>& d) {
    return d && d->isValid();
}

int digits(QStringView s) {
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - u'0');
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
    // Internet date-time only: Qt's own ISO reader also takes date-only and
    // zone-less stamps, which the collectors never write. Read by hand, as
    // every feed row has a stamp: YYYY-MM-DDTHH:MM:SS[.frac](Z|+HH:MM|-HH:MM),
    // ASCII digits only, nothing after the zone.
    QStringView t(*s);
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    auto field = [&](qsizetype at, qsizetype n) -> int {
        if (at + n > t.size()) return -1;
        const QStringView v = t.sliced(at, n);
        for (QChar c : v)
            if (!isDigit(c)) return -1;
        return digits(v);
    };
    auto is = [&](qsizetype at, char16_t c) { return at < t.size() && t[at] == c; };
    const int year = field(0, 4), month = field(5, 2), dayOfMonth = field(8, 2),
              hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || minute < 0 || second < 0 ||
        !is(4, u'-') || !is(7, u'-') || !is(10, u'T') || !is(13, u':') || !is(16, u':'))
        return std::nullopt;
    qsizetype at = 19;
    int ms = 0;
    if (is(at, u'.')) {
        qsizetype end = at + 1;
        while (end < t.size() && isDigit(t[end]))
            ++end;
        if (end == at + 1) return std::nullopt;
        const QStringView frac = t.sliced(at + 1, end - at - 1);
        ms = digits((frac.left(3).toString() + u"00"_s).left(3));
        at = end;
    }
    int offset = 0;
    if (is(at, u'Z')) {
        ++at;
    } else if (is(at, u'+') || is(at, u'-')) {
        const int oh = field(at + 1, 2), om = field(at + 4, 2);
        if (oh < 0 || om < 0 || !is(at + 3, u':')) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        offset = (oh * 3600 + om * 60) * (t[at] == u'-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != t.size()) return std::nullopt;
    const QDate date(year, month, dayOfMonth);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const QDateTime utc(date, QTime(hour, minute, second, ms), Qt::UTC);
    return utc.addSecs(-offset);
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
    // One buffer, changed in place. The marks go in their own passes and in
    // this order, as removing one can expose the next ("**#** x" loses its
    // "# " only once the "**" are gone); each pass is left to right and
    // never looks back across what it removed. Removing never brings in a
    // character that was not there, so a mark whose first character is
    // absent needs no pass.
    // A text with nothing to change is given back as it is, sharing its
    // storage: most bodies are plain, and a feed keeps tens of thousands.
    {
        const QChar* c = s.constData();
        const qsizetype len = s.size();
        bool plain = len == 0 || (!blank(c[0]) && !blank(c[len - 1]));
        // Only a removal can expose a mark, so the marks as they stand decide.
        for (qsizetype i = 0; plain && i < len; ++i) {
            const char16_t u = c[i].unicode();
            const char16_t next = i + 1 < len ? c[i + 1].unicode() : u'\0';
            plain = u != u'\n' && u != u'`' && !(u == u'*' && next == u'*') &&
                    !((u == u'#' || u == u'>' || u == u' ') && next == u' ');
        }
        if (plain) return s;
    }
    QString t = s;
    QChar* d = t.data();
    qsizetype n = t.size();
    bool star = false, tick = false, hash = false, quote = false, space = false;
    for (qsizetype i = 0; i < n; ++i) {
        switch (d[i].unicode()) {
        case u'\n':
            d[i] = u' ';
            space = true;
            break;
        case u'*':
            star = true;
            break;
        case u'`':
            tick = true;
            break;
        case u'#':
            hash = true;
            break;
        case u'>':
            quote = true;
            break;
        case u' ':
            space = true;
            break;
        }
    }
    const std::pair<const char16_t*, bool> marks[] = {
        {u"**", star}, {u"`", tick}, {u"## ", hash}, {u"# ", hash}, {u"> ", quote}};
    for (const auto& [mark, present] : marks) {
        if (!present) continue;
        const QStringView m(mark);
        auto at = [&](qsizetype r) {
            return d[r] == m[0] && r + m.size() <= n && QStringView(d + r, m.size()) == m;
        };
        // Nothing moves before the first mark.
        qsizetype r = 0;
        while (r < n && !at(r))
            ++r;
        qsizetype w = r;
        while (r < n) {
            if (at(r)) {
                r += m.size();
                continue;
            }
            d[w++] = d[r++];
        }
        n = w;
    }
    // Every run of spaces becomes one.
    if (space) {
        qsizetype r = 1;
        while (r < n && !(d[r] == u' ' && d[r - 1] == u' '))
            ++r;
        qsizetype w = r;
        for (; r < n; ++r)
            if (!(d[r] == u' ' && d[w - 1] == u' ')) d[w++] = d[r];
        n = std::min(w, n);
    }
    qsizetype from = 0, to = n;
    while (from < to && blank(d[from]))
        ++from;
    while (to > from && blank(d[to - 1]))
        --to;
    t.truncate(to);
    t.remove(0, from);
    return t;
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

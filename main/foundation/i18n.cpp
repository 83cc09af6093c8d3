#include "i18n.h"

#include "app.h"
#include "defaults.h"
#include "process.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

// The library is static: its resources are registered only when something
// asks for them, and Q_INIT_RESOURCE must be used outside any namespace.
static void initI18nResources() {
    Q_INIT_RESOURCE(resources);
}

namespace quill::I18n {
namespace {

constexpr qsizetype cacheLimit = 8000;
// Counted as the UTF-16 of key and value; an entry above it is never kept.
constexpr qsizetype cacheByteLimit = 4 << 20;
constexpr qsizetype templateLimit = 160;
constexpr int maxDepth = 4;

using Dict = QHash<QString, QString>;

struct Compiled {
    Tpl tpl;
    QStringList parts; // the literal text around the placeholders
};

// Every process-wide value, built on first use. reset() swaps in a fresh one.
struct Core {
    std::optional<bool> forcedEn;
    std::optional<QByteArray> forcedDict;

    std::once_flag enOnce, dictOnce, piecesOnce, templatesOnce, prefixesOnce;
    bool en = false;
    Dict dict;
    Dict pieces;
    QList<Compiled> templates;
    QList<std::pair<QString, QString>> prefixes;

    QMutex lock;
    Dict cache;
    qsizetype cacheBytes = 0;
};

std::atomic<Core*>& slot() {
    static std::atomic<Core*> s{new Core};
    return s;
}

Core& core() {
    return *slot().load(std::memory_order_acquire);
}

qsizetype graphemes(const QString& s, qsizetype stopAbove = -1) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (f.toNextBoundary() != -1)
        if (++n > stopAbove && stopAbove >= 0) break;
    return n;
}

bool templateSized(const QString& s) {
    // A cluster is at least one code unit, so short texts need no count.
    return s.size() <= templateLimit || graphemes(s, templateLimit) <= templateLimit;
}

// Code-point order: UTF-16 order differs only where a surrogate meets U+E000..U+FFFF.
bool scalarLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        auto fix = [](char16_t c) {
            if (c >= 0xE000) return int(c) - 0x800;
            if (c >= 0xD800) return int(c) + 0x2000;
            return int(c);
        };
        return fix(x) < fix(y);
    }
    return a.size() < b.size();
}

qsizetype entryBytes(const QString& key, const QString& value) {
    return (key.size() + value.size()) * qsizetype(sizeof(QChar));
}

// "{" position "}" at `open`, spelled as QString::number spells it: the
// position, or 0 when the text there is something else.
qsizetype positionAt(QStringView s, qsizetype open, qsizetype& end) {
    constexpr qsizetype maxDigits = 18; // beyond any list's size, and no overflow
    qsizetype i = open + 1, n = 0;
    while (i < s.size() && i - open <= maxDigits && s[i] >= u'0' && s[i] <= u'9')
        n = n * 10 + (s[i++].unicode() - u'0');
    if (i == open + 1 || s[open + 1] == u'0' || i >= s.size() || s[i] != u'}') return 0;
    end = i + 1;
    return n;
}

// The scalar at i; steps i over the low half of a surrogate pair.
char32_t scalarAt(QStringView s, qsizetype& i) {
    const char16_t u = s[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(u, s[++i].unicode());
    return u;
}

constexpr char16_t isolateOpen = 0x2068;  // FIRST STRONG ISOLATE
constexpr char16_t isolateClose = 0x2069; // POP DIRECTIONAL ISOLATE
// While a text is translated, each outside part of it stands in as one of
// the noncharacters U+FDD0..U+FDEF: no Hangul, separator, brace or digit
// the cascade could read, and one code unit that no template can cut.
constexpr char16_t heldFirst = 0xFDD0;
constexpr qsizetype heldMax = 32;

bool marked(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() == isolateOpen || c.unicode() == isolateClose) return true;
    return false;
}

QString withoutMarks(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() != isolateOpen && c.unicode() != isolateClose) out += c;
    return out;
}

// The text with each outside part replaced by its placeholder, the parts in
// `held`; a mark without its partner, or inside a part, is dropped. A placeholder's own code in
// the text is held as a part too, so it comes back as it was. With more
// parts than placeholders the text is read whole, without its marks.
QString hold(QStringView s, QStringList& held) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        qsizetype from = i, size = 1;
        if (c == isolateOpen) {
            const qsizetype close = s.indexOf(QChar(isolateClose), i + 1);
            if (close < 0) continue;
            from = i + 1;
            size = close - i - 1;
            i = close;
        } else if (c < heldFirst || c >= heldFirst + heldMax) {
            if (c != isolateClose) out += s[i];
            continue;
        }
        if (held.size() == heldMax) {
            held.clear();
            return withoutMarks(s);
        }
        out += QChar(char16_t(heldFirst + held.size()));
        held.append(withoutMarks(s.sliced(from, size)));
    }
    return out;
}

// The outside parts back in place of their placeholders.
QString release(QStringView s, const QStringList& held) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const qsizetype n = qsizetype(c.unicode()) - heldFirst;
        if (n >= 0 && n < held.size())
            out += held[n];
        else
            out += c;
    }
    return out;
}

int hangulCount(QStringView s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (hangul(scalarAt(s, i))) ++n;
    return n;
}

bool enOf(Core& c) {
    std::call_once(c.enOnce, [&c] {
        if (c.forcedEn) {
            c.en = *c.forcedEn;
            return;
        }
        const qint64 lang = defaults().integer(u"lang"_s).value_or(0);
        if (lang == 1) {
            c.en = false;
        } else if (lang == 2) {
            c.en = true;
        } else {
            const QStringList langs = QLocale::system().uiLanguages();
            const QString first = langs.isEmpty() ? u"en"_s : langs.first();
            c.en = !first.startsWith(u"ko"_s);
        }
    });
    return c.en;
}

Dict parseDict(const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject()) return {};
    const QJsonObject obj = doc.object();
    Dict out;
    out.reserve(obj.size());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!it.value().isString()) return {};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

const Dict& dictOf(Core& c) {
    std::call_once(c.dictOnce, [&c] {
        if (!enOf(c)) return;
        if (c.forcedDict) {
            c.dict = parseDict(*c.forcedDict);
            return;
        }
        static const bool registered = (initI18nResources(), true);
        Q_UNUSED(registered);
        QFile f(u":/en.json"_s);
        if (f.open(QIODevice::ReadOnly)) c.dict = parseDict(f.readAll());
    });
    return c.dict;
}

const Dict& piecesOf(Core& c) {
    std::call_once(c.piecesOnce, [&c] {
        const Dict& d = dictOf(c);
        c.pieces = d;
        const QString dot = u" · "_s;
        for (auto it = d.begin(); it != d.end(); ++it) {
            if (!it.key().startsWith(dot) || !it.value().startsWith(dot)) continue;
            const QString key = it.key().mid(dot.size());
            if (!c.pieces.contains(key)) c.pieces.insert(key, it.value().mid(dot.size()));
        }
    });
    return c.pieces;
}

const QList<Compiled>& templatesOf(Core& c) {
    std::call_once(c.templatesOnce, [&c] {
        const Dict& p = piecesOf(c);
        QStringList keys;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().contains(u"{}"_s)) keys.append(it.key());
        // Hash order varies between runs; a fixed start keeps ties reproducible.
        std::sort(keys.begin(), keys.end());
        for (const QString& key : keys) {
            Compiled t;
            t.parts = key.split(u"{}"_s);
            QStringList escaped;
            for (const QString& part : t.parts)
                escaped.append(QRegularExpression::escape(part));
            t.tpl.re = QRegularExpression(u'^' + escaped.join(u"(.+?)"_s) + u'$',
                                          QRegularExpression::DotMatchesEverythingOption);
            if (!t.tpl.re.isValid()) continue;
            t.tpl.re.optimize();
            t.tpl.en = p.value(key);
            t.tpl.lit = hangulCount(t.parts.join(QString()));
            t.tpl.sep = key.contains(u'·') || key.contains(u'—');
            c.templates.append(std::move(t));
        }
        std::stable_sort(c.templates.begin(), c.templates.end(),
                         [](const Compiled& a, const Compiled& b) {
                             if (a.tpl.lit != b.tpl.lit) return a.tpl.lit > b.tpl.lit;
                             return scalarLess(a.tpl.en, b.tpl.en);
                         });
    });
    return c.templates;
}

const QList<std::pair<QString, QString>>& prefixesOf(Core& c) {
    std::call_once(c.prefixesOnce, [&c] {
        const Dict& d = dictOf(c);
        QList<std::pair<qsizetype, std::pair<QString, QString>>> rows;
        for (auto it = d.begin(); it != d.end(); ++it)
            if (it.key().endsWith(u": "_s))
                rows.append({graphemes(it.key()), {it.key(), it.value()}});
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first > b.first;
            return a.second.first < b.second.first;
        });
        for (auto& r : rows)
            c.prefixes.append(std::move(r.second));
    });
    return c.prefixes;
}

// Cheap necessary condition for the template's pattern: its literal parts in
// order, each gap at least one unit, the last at the end ("$" also matches
// before one final line feed).
bool literalsFit(const QStringList& parts, const QString& s) {
    if (!s.startsWith(parts.first())) return false;
    qsizetype pos = parts.first().size();
    const qsizetype last = parts.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        const qsizetype at = s.indexOf(parts[i], pos + 1);
        if (at < 0) return false;
        pos = at + parts[i].size();
    }
    const QString& tail = parts[last];
    auto endsAt = [&](qsizetype end) {
        return end - tail.size() >= pos + 1 &&
               QStringView(s).first(end).endsWith(QStringView(tail));
    };
    if (endsAt(s.size())) return true;
    return s.endsWith(u'\n') && endsAt(s.size() - 1);
}

const QRegularExpression& numTail() {
    static const QRegularExpression re = [] {
        QRegularExpression r(u"^(.+?) ([0-9][0-9,.]*)$"_s);
        r.optimize();
        return r;
    }();
    return re;
}

const QRegularExpression& numHead() {
    static const QRegularExpression re = [] {
        QRegularExpression r(u"^([0-9]+\\. )(.+)$"_s);
        r.optimize();
        return r;
    }();
    return re;
}

struct Singular {
    QString needle; // "1 " and the plural
    QRegularExpression re;
    QString with;
};

const QList<Singular>& singulars() {
    static const QList<Singular> rows = [] {
        const std::pair<const char16_t*, const char16_t*> table[] = {
            {u"comments", u"comment"}, {u"replies", u"reply"},
            {u"items", u"item"},       {u"repos", u"repo"},
            {u"members", u"member"},   {u"commits", u"commit"},
            {u"sessions", u"session"}, {u"agents", u"agent"},
            {u"days", u"day"},         {u"files", u"file"},
            {u"pushes", u"push"},      {u"branches", u"branch"},
            {u"issues", u"issue"},     {u"events", u"event"},
            {u"people", u"person"},    {u"minutes", u"minute"},
            {u"hours", u"hour"},       {u"invites", u"invite"},
            {u"changes", u"change"},   {u"tasks", u"task"},
            {u"PRs", u"PR"},           {u"reviews", u"review"},
            {u"threads", u"thread"},   {u"projects", u"project"},
            {u"checks", u"check"},     {u"activities", u"activity"},
            {u"seats", u"seat"},       {u"more earlier replies", u"more earlier reply"},
            {u"tokens", u"token"},     {u"lines", u"line"},
            {u"plugins", u"plugin"},   {u"skills", u"skill"},
            {u"tools", u"tool"},
        };
        QList<Singular> out;
        for (const auto& [pl, sg] : table) {
            const QString plural = QString::fromUtf16(pl);
            Singular row;
            row.needle = u"1 "_s + plural;
            // Unicode classes, so that \d and \b see digits and letters of any script.
            row.re = QRegularExpression(u"(?<![\\d.,])1 "_s + QRegularExpression::escape(plural) +
                                            u"\\b"_s,
                                        QRegularExpression::UseUnicodePropertiesOption);
            row.re.optimize();
            row.with = u"1 "_s + QString::fromUtf16(sg);
            out.append(std::move(row));
        }
        return out;
    }();
    return rows;
}

} // namespace

bool hangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x318E);
}

bool hasHangul(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (hangul(scalarAt(s, i))) return true;
    return false;
}

bool en() {
    return enOf(core());
}

QString verbatim(const QString& text) {
    return QChar(isolateOpen) + withoutMarks(text) + QChar(isolateClose);
}

QString t(const QString& s, int depth) {
    if (marked(s)) {
        // An outside text alone, as a card's body: nothing to translate.
        if (s.front() == QChar(isolateOpen) && s.back() == QChar(isolateClose) &&
            s.lastIndexOf(QChar(isolateOpen)) == 0 &&
            s.indexOf(QChar(isolateClose)) == s.size() - 1)
            return s.sliced(1, s.size() - 2);
        // Translated with placeholders, so the cache keeps one entry for a
        // message whatever names it carries.
        QStringList held;
        return release(t(hold(s, held), depth), held);
    }
    Core& c = core();
    if (!enOf(c) || s.isEmpty() || !hasHangul(s)) return s;
    {
        QMutexLocker lock(&c.lock);
        const auto it = c.cache.constFind(s);
        if (it != c.cache.constEnd()) return *it;
    }
    // Not under the lock: the cascade translates its parts through here.
    QString out = look(s, depth);
    const qsizetype bytes = entryBytes(s, out);
    if (bytes > cacheByteLimit) return out;
    QMutexLocker lock(&c.lock);
    if (c.cache.size() > cacheLimit || c.cacheBytes + bytes > cacheByteLimit) {
        c.cache = Dict();
        c.cacheBytes = 0;
    }
    // Another thread may have stored the same text meanwhile.
    if (const auto it = c.cache.constFind(s); it != c.cache.constEnd())
        c.cacheBytes -= entryBytes(s, *it);
    c.cache.insert(s, out);
    c.cacheBytes += bytes;
    return out;
}

QString look(const QString& s, int depth) {
    Core& c = core();
    const Dict& pieces = piecesOf(c);

    if (const auto it = pieces.constFind(s); it != pieces.constEnd()) return *it;

    {
        // Every space separator and the tab, as cleanBody reads blanks; line
        // breaks stay, the line split below handles them.
        auto blank = [](QChar ch) {
            return ch == u'\t' || ch.category() == QChar::Separator_Space;
        };
        qsizetype b = 0, e = s.size();
        while (b < e && blank(s[b]))
            ++b;
        while (e > b && blank(s[e - 1]))
            --e;
        if (e > b && (b > 0 || e < s.size())) {
            const auto it = pieces.constFind(s.mid(b, e - b));
            if (it != pieces.constEnd()) return s.left(b) + *it + s.mid(e);
        }
    }

    if (depth > maxDepth) return s;

    QString sep;
    for (const QString& candidate : {u"  ·  "_s, u" · "_s, u" — "_s}) {
        if (s.contains(candidate)) {
            sep = candidate;
            break;
        }
    }

    if (templateSized(s)) {
        for (const Compiled& tc : templatesOf(c)) {
            const Tpl& tpl = tc.tpl;
            if (!sep.isEmpty() && !tpl.sep) continue;
            if (!literalsFit(tc.parts, s)) continue;
            const QRegularExpressionMatch m = tpl.re.match(s);
            if (!m.hasMatch()) continue;
            QStringList caps;
            bool korean = false;
            for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
                caps.append(t(m.captured(i), depth + 1));
                korean = korean || hasHangul(caps.last());
            }
            // A short template could otherwise swallow an untranslatable text.
            if (tpl.lit >= 3 || !korean) return fill(tpl.en, caps);
        }
    }

    auto joinTranslated = [depth](const QString& text, const QString& by) {
        QStringList parts = text.split(by);
        for (QString& p : parts)
            p = t(p, depth + 1);
        return parts.join(by);
    };

    if (s.contains(u'\n')) return joinTranslated(s, u"\n"_s);
    if (!sep.isEmpty()) return joinTranslated(s, sep);

    for (const auto& [ko, english] : prefixesOf(c))
        if (s.startsWith(ko)) return english + t(s.mid(ko.size()), depth + 1);

    if (const auto m = numTail().match(s); m.hasMatch()) {
        const QString text = t(m.captured(1), depth + 1);
        if (!hasHangul(text)) return text + u' ' + m.captured(2);
    }
    if (const auto m = numHead().match(s); m.hasMatch()) {
        const QString rest = t(m.captured(2), depth + 1);
        if (!hasHangul(rest)) return m.captured(1) + rest;
    }
    return s;
}

// One pass over the template: text a capture brings in is never read again,
// so a capture holding placeholders stays as it is.
QString fill(const QString& en, const QStringList& captures) {
    const QStringView tpl(en);
    QString out;
    out.reserve(en.size());
    qsizetype from = 0;
    if (en.contains(u"{1}"_s)) {
        for (qsizetype open = tpl.indexOf(u'{'); open >= 0; open = tpl.indexOf(u'{', open + 1)) {
            qsizetype end = 0;
            const qsizetype n = positionAt(tpl, open, end);
            if (n < 1 || n > captures.size()) continue;
            out += tpl.sliced(from, open - from);
            out += captures[n - 1];
            from = end;
            open = end - 1;
        }
        out += tpl.sliced(from);
        return out;
    }
    for (const QString& cap : captures) {
        const qsizetype at = tpl.indexOf(u"{}", from);
        if (at < 0) break;
        out += tpl.sliced(from, at - from);
        out += cap;
        from = at + 2;
    }
    out += tpl.sliced(from);
    return plural(out);
}

QString plural(const QString& s) {
    if (!s.contains(u"1 "_s)) return s;
    QString out = s;
    for (const Singular& row : singulars())
        if (out.contains(row.needle)) out.replace(row.re, row.with);
    return out;
}

void install() {
    writeOwed(stateDir + u"/lang"_s, en() ? QByteArrayLiteral("en") : QByteArrayLiteral("ko"));
}

void reset(std::optional<bool> english, std::optional<QByteArray> dictJson) {
    auto* fresh = new Core;
    fresh->forcedEn = english;
    fresh->forcedDict = std::move(dictJson);
    // Only tests call this, with no translation running on another thread.
    delete slot().exchange(fresh, std::memory_order_acq_rel);
}

int cacheSize() {
    Core& c = core();
    QMutexLocker lock(&c.lock);
    return int(c.cache.size());
}

qsizetype cacheBytes() {
    Core& c = core();
    QMutexLocker lock(&c.lock);
    return c.cacheBytes;
}

} // namespace quill::I18n

namespace quill {

QStringList T(const QStringList& list) {
    QStringList out;
    out.reserve(list.size());
    for (const QString& s : list)
        out.append(I18n::t(s));
    return out;
}

} // namespace quill

/*
 * Reads JSON straight from a byte buffer, one value at a time, as the caller asks for each type.
 * begin() comes first, the typed reads then move p_ through the input, and finish() checks that
 * nothing is left over. Each read returns false on failure with the reason in msg_. syntax() works
 * out the position from p_, so failing code first moves p_ to the offending byte, or to end_ for
 * input that stops too early. Path segments are added from the innermost value outwards, and
 * error() sets them before the message.
 */
#include "jsonreader.h"

#include <charconv>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexVal(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Needs exactly four hex digits and writes out only when all of them are good, so a failed try
// leaves the caller's value as it was.
bool hex4(const char* q, const char* end, char32_t& out) {
    if (end - q < 4) return false;
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexVal(q[i]);
        if (h < 0) return false;
        v = v << 4 | char32_t(h);
    }
    out = v;
    return true;
}

// Length of the well-formed UTF-8 sequence at q (0 when ill-formed): no
// overlong forms, no encoded surrogates, nothing above U+10FFFF.
inline int utf8Seq(const uchar* q, const uchar* e, char32_t& cp) {
    const uchar c = q[0];
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
        if (e - q < 2 || (q[1] & 0xC0) != 0x80) return 0;
        cp = char32_t(c & 0x1F) << 6 | (q[1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (e - q < 3) return 0;
        // The range of the second byte does the checking: after 0xE0 a byte below 0xA0 would
        // encode less than 0x800, and after 0xED one above 0x9F would reach the surrogates at
        // 0xD800.
        const uchar lo = c == 0xE0 ? 0xA0 : 0x80;
        const uchar hi = c == 0xED ? 0x9F : 0xBF;
        if (q[1] < lo || q[1] > hi || (q[2] & 0xC0) != 0x80) return 0;
        cp = char32_t(c & 0x0F) << 12 | char32_t(q[1] & 0x3F) << 6 | (q[2] & 0x3F);
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (e - q < 4) return 0;
        // After 0xF0 a second byte below 0x90 would encode less than 0x10000, and after 0xF4 one
        // above 0x8F would pass U+10FFFF.
        const uchar lo = c == 0xF0 ? 0x90 : 0x80;
        const uchar hi = c == 0xF4 ? 0x8F : 0xBF;
        if (q[1] < lo || q[1] > hi || (q[2] & 0xC0) != 0x80 || (q[3] & 0xC0) != 0x80) return 0;
        cp = char32_t(c & 0x07) << 18 | char32_t(q[1] & 0x3F) << 12 | char32_t(q[2] & 0x3F) << 6 |
             (q[3] & 0x3F);
        return 4;
    }
    return 0;
}

// Whether the ill-formed sequence at q is only a well-begun one cut off by the
// end of the input, so that the failure reads as truncation.
bool cutShort(const uchar* q, const uchar* e) {
    const int len = q[0] >= 0xF0 && q[0] <= 0xF4 ? 4 : q[0] >= 0xE0 ? 3 : q[0] >= 0xC2 ? 2 : 0;
    // With 0xE2 0x82 as the last two bytes, len is 3 and only 2 are there, so the sequence counts
    // as cut off. A sequence with all its bytes present is plainly wrong instead.
    if (len == 0 || e - q >= len) return false;
    for (const uchar* c = q + 1; c < e; ++c)
        if ((*c & 0xC0) != 0x80) return false;
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD; // a lone surrogate has no UTF-8 form
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | cp >> 18);
        out += char(0x80 | (cp >> 12 & 0x3F));
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Writes one or two units and returns the next free place; the caller provides the room. U+1F600
// less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00. A lone surrogate goes through unchanged.
inline char16_t* putUtf16(char16_t* d, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        *d++ = char16_t(0xD800 | cp >> 10);
        *d++ = char16_t(0xDC00 | (cp & 0x3FF));
    } else {
        *d++ = char16_t(cp);
    }
    return d;
}

// Path segments print bare when they cannot be misread, otherwise quoted.
bool plainKey(const QString& k) {
    // An empty key would leave no trace in a path, so it is quoted.
    if (k.isEmpty()) return false;
    for (QChar c : k)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'/' && c != u'@' && c != u'+')
            return false;
    return true;
}

QString quoted(const QString& k) {
    QString out = u"\""_s;
    for (QChar c : k) {
        if (c == u'"' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString clipped(const char* b, const char* e) {
    constexpr qsizetype kMax = 40;
    const qsizetype n = e - b;
    if (n <= kMax) return QString::fromLatin1(b, n);
    return QString::fromLatin1(b, kMax) + u"…"_s;
}

} // namespace

// Only pointers into the bytes are kept, so the array must stay alive and unchanged while the
// reader is in use.
JsonReader::JsonReader(const QByteArray& bytes)
    : begin_(bytes.constData()), p_(bytes.constData()), end_(bytes.constData() + bytes.size()) {}

bool JsonReader::begin() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    ws();
    if (p_ == end_) return fail(u"empty input"_s);
    return true;
}

bool JsonReader::finish() {
    ws();
    if (p_ != end_) return syntax("unexpected data after the JSON value");
    return true;
}

bool JsonReader::halt() {
    return fail(u"the read was stopped"_s);
}

// The size test comes first so that the comparison stays inside the input. Only the word's own
// bytes are compared: in "nullx" the x is left for whatever reads next.
bool JsonReader::literal(std::string_view word) const {
    return size_t(end_ - p_) >= word.size() && std::memcmp(p_, word.data(), word.size()) == 0;
}

// A miss is not a failure: no message is set and p_ moves past whitespace at most, so the caller
// can go on to try another type.
bool JsonReader::null() {
    ws();
    if (at('n') && literal("null")) {
        p_ += 4;
        return true;
    }
    return false;
}

bool JsonReader::flag(bool& out) {
    ws();
    if (at('t') && literal("true")) {
        p_ += 4;
        out = true;
        return true;
    }
    if (at('f') && literal("false")) {
        p_ += 5;
        out = false;
        return true;
    }
    return typeError("boolean");
}

// Expects p_ at the opening quote and skips no whitespace. The view points into the input for a
// plain ASCII key and into keyBuf_ otherwise, where the next key that takes the slow path
// overwrites it, so copy what must last longer.
bool JsonReader::key(std::string_view& out) {
    if (!at('"')) return syntax("expected a string key");
    const char* s = ++p_;
    for (const char* q = s; q < end_; ++q) {
        const uchar c = uchar(*q);
        if (c == '"') {
            out = std::string_view(s, size_t(q - s));
            p_ = q + 1;
            return true;
        }
        // Control characters leave the loop too; keySlow() starts again from the first character
        // and reports them.
        if (c == '\\' || c < 0x20 || c >= 0x80) break;
    }
    return keySlow(s, out);
}

bool JsonReader::keySlow(const char* start, std::string_view& out) {
    keyBuf_.clear();
    const char* q = start;
    for (;;) {
        if (q >= end_) {
            // With p_ at the end, syntax() reports an unexpected end of input by itself, so the
            // text passed to it can be empty.
            p_ = end_;
            return syntax("");
        }
        const uchar c = uchar(*q);
        if (c == '"') break;
        if (c == '\\') {
            char32_t cp = 0;
            if (!escape(q, cp)) return false;
            appendUtf8(keyBuf_, cp);
        } else if (c < 0x20) {
            p_ = q;
            return syntax("control character in string");
        } else if (c < 0x80) {
            keyBuf_ += char(c);
            ++q;
        } else {
            char32_t cp = 0;
            const int n = utf8Seq(reinterpret_cast<const uchar*>(q),
                                  reinterpret_cast<const uchar*>(end_), cp);
            if (n == 0) return badUtf8(q);
            // The sequence has just been checked, so its bytes are copied without encoding them
            // again.
            keyBuf_.append(q, size_t(n));
            q += n;
        }
    }
    out = keyBuf_;
    p_ = q + 1;
    return true;
}

// q is at the backslash; on success it is past the escape. A \u escape that is
// not part of a surrogate pair gives the lone surrogate, as other readers do.
bool JsonReader::escape(const char*& q, char32_t& cp) {
    if (end_ - q < 2) {
        p_ = end_;
        return syntax("");
    }
    switch (q[1]) {
    case '"':
        cp = '"';
        break;
    case '\\':
        cp = '\\';
        break;
    case '/':
        cp = '/';
        break;
    case 'b':
        cp = '\b';
        break;
    case 'f':
        cp = '\f';
        break;
    case 'n':
        cp = '\n';
        break;
    case 'r':
        cp = '\r';
        break;
    case 't':
        cp = '\t';
        break;
    case 'u': {
        if (end_ - q < 6) {
            p_ = end_;
            return syntax("");
        }
        if (!hex4(q + 2, end_, cp)) {
            p_ = q;
            return syntax("invalid \\u escape");
        }
        q += 6;
        char32_t lo = 0;
        // When the next escape is no low surrogate, q stays in front of it and the caller's loop
        // reads it as a character of its own.
        if (cp >= 0xD800 && cp <= 0xDBFF && end_ - q >= 6 && q[0] == '\\' && q[1] == 'u' &&
            hex4(q + 2, end_, lo) && lo >= 0xDC00 && lo <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            q += 6;
        }
        return true;
    }
    default:
        p_ = q;
        return syntax("invalid escape in string");
    }
    q += 2;
    return true;
}

bool JsonReader::text(QString& out) {
    ws();
    if (!at('"')) return typeError("string");
    const char* s = ++p_;
    for (const char* q = s; q < end_; ++q) {
        const uchar c = uchar(*q);
        if (c == '"') {
            // Only bytes below 0x80 get this far, and for those Latin-1 and UTF-8 agree.
            out = QString::fromLatin1(s, q - s);
            p_ = q + 1;
            return true;
        }
        if (c == '\\' || c < 0x20 || c >= 0x80) break;
    }
    return textSlow(s, out);
}

bool JsonReader::textSlow(const char* start, QString& out) {
    // A string never has more UTF-16 units than the input has bytes.
    if (!textBuf_) textBuf_.reset(new char16_t[size_t(end_ - begin_)]);
    char16_t* const base = textBuf_.get();
    char16_t* d = base;
    const char* q = start;
    for (;;) {
        if (q >= end_) {
            p_ = end_;
            return syntax("");
        }
        const uchar c = uchar(*q);
        if (c < 0x80) {
            if (c == '"') break;
            if (c == '\\') {
                char32_t cp = 0;
                if (!escape(q, cp)) return false;
                d = putUtf16(d, cp);
                continue;
            }
            if (c < 0x20) {
                p_ = q;
                return syntax("control character in string");
            }
            *d++ = char16_t(c);
            ++q;
            continue;
        }
        char32_t cp = 0;
        const int n =
            utf8Seq(reinterpret_cast<const uchar*>(q), reinterpret_cast<const uchar*>(end_), cp);
        if (n == 0) return badUtf8(q);
        d = putUtf16(d, cp);
        q += n;
    }
    // The explicit length keeps a U+0000 that came from an escape, and the copy frees the buffer
    // for the next string.
    out = QString(reinterpret_cast<const QChar*>(base), d - base);
    p_ = q + 1;
    return true;
}

// Checks the grammar and records where the parts lie, converting nothing. For -12.5e-3 the spans
// hold 12, 5 and 3, while the two signs go to neg and expNeg.
bool JsonReader::scanNumber(Num& n) {
    const char* q = p_;
    n = Num{};
    n.b = q;
    if (q < end_ && *q == '-') {
        n.neg = true;
        ++q;
    }
    n.intB = q;
    // A leading zero ends the integer part, so in 012 the scan stops after the 0 and leaves 12
    // unread.
    if (q < end_ && *q == '0') {
        ++q;
    } else if (q < end_ && *q >= '1' && *q <= '9') {
        while (q < end_ && isDigit(*q))
            ++q;
    } else {
        p_ = q;
        return syntax("invalid number");
    }
    // Equal begin and end pointers mean that a part is absent, which integer() relies on to pick
    // its plain path.
    n.intE = n.fracB = n.fracE = q;
    if (q < end_ && *q == '.') {
        n.fracB = ++q;
        while (q < end_ && isDigit(*q))
            ++q;
        if (q == n.fracB) {
            p_ = q;
            return syntax("invalid number");
        }
        n.fracE = q;
    }
    n.expB = n.expE = q;
    if (q < end_ && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end_ && (*q == '+' || *q == '-')) n.expNeg = *q++ == '-';
        n.expB = q;
        while (q < end_ && isDigit(*q))
            ++q;
        if (q == n.expB) {
            p_ = q;
            return syntax("invalid number");
        }
        n.expE = q;
    }
    n.e = p_ = q;
    return true;
}

namespace {

// The exponent as written, saturated far beyond any meaningful magnitude.
qint64 exponentOf(const char* b, const char* e, bool neg) {
    // The cap is applied at every digit, so v * 10 cannot overflow however long the exponent is.
    qint64 v = 0;
    for (; b < e; ++b)
        v = std::min<qint64>(v * 10 + (*b - '0'), 1'000'000'000);
    return neg ? -v : v;
}

} // namespace

bool JsonReader::number(double& out) {
    ws();
    if (!at('-') && !(p_ < end_ && isDigit(*p_))) return typeError("number");
    Num n;
    if (!scanNumber(n)) return false;
    const auto [ptr, ec] = std::from_chars(n.b, n.e, out);
    // from_chars leaves out untouched here and does not say whether the value was too large or too
    // small, so the digits and the exponent have to decide.
    if (ec == std::errc::result_out_of_range) {
        // Beyond double range: overflow reads as infinity, underflow as zero.
        const qint64 exp = exponentOf(n.expB, n.expE, n.expNeg);
        qint64 mag = 0; // decimal position of the first significant digit
        bool nonzero = false;
        if (*n.intB != '0') {
            mag = (n.intE - n.intB) + exp;
            nonzero = true;
        } else {
            for (const char* q = n.fracB; q < n.fracE; ++q) {
                if (*q != '0') {
                    mag = -(q - n.fracB) + exp;
                    nonzero = true;
                    break;
                }
            }
        }
        // 1e400 has mag 401 and becomes infinity; 0.001e-400 has mag -402 and becomes zero. The
        // sign is kept, even on zero.
        const double big = nonzero && mag > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        out = n.neg ? -big : big;
    } else if (ec != std::errc() || ptr != n.e) {
        p_ = n.b;
        return syntax("invalid number");
    }
    return true;
}

bool JsonReader::integer(qint64& out) {
    ws();
    if (!at('-') && !(p_ < end_ && isDigit(*p_))) return typeError("integer");
    Num n;
    if (!scanNumber(n)) return false;
    // The negative side reaches one further: 2^63 is allowed as a magnitude after a minus sign,
    // 2^63 - 1 without one.
    const quint64 limit = n.neg ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    const auto tooBig = [&] {
        return fail(u"integer out of 64-bit range: "_s + clipped(n.b, n.e));
    };
    quint64 v = 0;
    const auto push = [&](int d) {
        // Tested before multiplying, so v never wraps. With the positive limit and v =
        // 922337203685477580, a 7 still fits and an 8 is refused.
        if (v > (limit - quint64(d)) / 10) return false;
        v = v * 10 + quint64(d);
        return true;
    };

    if (n.fracB == n.fracE && n.expB == n.expE) {
        for (const char* q = n.intB; q < n.intE; ++q)
            if (!push(*q - '0')) return tooBig();
    } else {
        // 3.0, 30e-1 and 3e0 are all exactly 3; only a true fraction fails.
        const qsizetype intLen = n.intE - n.intB;
        const qsizetype len = intLen + (n.fracE - n.fracB);
        const auto digit = [&](qsizetype i) {
            return i < intLen ? n.intB[i] - '0' : n.fracB[i - intLen] - '0';
        };
        // Integer and fraction digits are treated as one run, trimmed of zeros at both ends.
        // 2.50e3 has the digits 250, keeps 25 and gets scale 3 - 2 + 1 = 2, which makes 2500. 1.5
        // gets scale -1 and is refused as fractional.
        qsizetype first = 0, last = len - 1;
        while (first < len && digit(first) == 0)
            ++first;
        // When all digits are zero, v stays 0 whatever the exponent. Otherwise digit(first) is
        // nonzero and stops the trimming loop below.
        if (first < len) {
            while (digit(last) == 0)
                --last;
            // value = digits[first..last] * 10^scale
            const qint64 scale =
                exponentOf(n.expB, n.expE, n.expNeg) - (n.fracE - n.fracB) + (len - 1 - last);
            if (scale < 0)
                return fail(u"expected integer, got fractional number "_s + clipped(n.b, n.e));
            // Both limits have 19 digits, so a longer number cannot fit; push() settles those with
            // exactly 19.
            if ((last - first + 1) + scale > 19) return tooBig();
            for (qsizetype i = first; i <= last; ++i)
                if (!push(digit(i))) return tooBig();
            for (qint64 i = 0; i < scale; ++i)
                if (!push(0)) return tooBig();
        }
    }
    // Two's-complement wrap is well defined in C++20 and gives -2^63 for the limit.
    out = n.neg ? qint64(quint64(0) - v) : qint64(v);
    return true;
}

// Passes over a value of any type but still checks its syntax, calling itself for nested values.
// Numbers are scanned without being converted, so one that integer() would refuse as too large
// passes here.
bool JsonReader::skip() {
    ws();
    if (p_ == end_) return syntax("");
    switch (*p_) {
    case '{':
        return object([this](std::string_view) { return skip(); });
    case '[':
        return array([this](qsizetype) { return skip(); });
    // key() checks escapes and UTF-8 without building a QString. It may overwrite keyBuf_, and
    // with it a key view taken earlier.
    case '"': {
        std::string_view k;
        return key(k);
    }
    case 't':
    case 'f': {
        bool b = false;
        return flag(b);
    }
    case 'n':
        if (null()) return true;
        return badLiteral();
    default: {
        if (*p_ != '-' && !isDigit(*p_)) return syntax("unexpected character");
        Num n;
        return scanNumber(n);
    }
    }
}

bool JsonReader::badLiteral() {
    // A literal cut short by the end of the input reads as truncation.
    for (std::string_view w :
         {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        const size_t n = size_t(end_ - p_);
        // If the input ends in "tru", n is 3 and the bytes match the start of "true", so the end
        // of the input is reported. "trap" matches no word and is an unexpected character.
        if (n < w.size() && std::memcmp(p_, w.data(), n) == 0) {
            p_ = end_;
            return syntax("");
        }
    }
    return syntax("unexpected character");
}

bool JsonReader::badUtf8(const char* at) {
    const auto* q = reinterpret_cast<const uchar*>(at);
    // The place chosen for p_ also selects the message: at end_ syntax() ignores the text given
    // and reports the end of the input.
    p_ = cutShort(q, reinterpret_cast<const uchar*>(end_)) ? end_ : at;
    return syntax("invalid UTF-8 in string");
}

bool JsonReader::enter() {
    // A bound is needed because skip() recurses once per nested level, which would otherwise let
    // the input decide how much stack is used. The message spells out the limit separately, so
    // change it together with kMaxDepth.
    if (depth_ >= kMaxDepth) return syntax("nesting deeper than 512 levels");
    ++depth_;
    return true;
}

bool JsonReader::typeError(const char* expected) {
    ws();
    if (p_ == end_) return syntax("");
    const char* got = nullptr;
    switch (*p_) {
    case '"':
        got = "string";
        break;
    case '{':
        got = "object";
        break;
    case '[':
        got = "array";
        break;
    case 't':
        got = literal("true") ? "boolean" : nullptr;
        break;
    case 'f':
        got = literal("false") ? "boolean" : nullptr;
        break;
    case 'n':
        got = literal("null") ? "null" : nullptr;
        break;
    default:
        if (*p_ == '-' || isDigit(*p_)) got = "number";
    }
    // Bytes that begin no JSON value are a syntax error with a position. A well-begun value of the
    // wrong type is reported by type alone, and the path from error() tells where it is.
    if (!got) return badLiteral();
    return fail(u"expected "_s + QLatin1StringView(expected) + u", got "_s +
                QLatin1StringView(got));
}

bool JsonReader::syntax(const char* what) {
    const char* at = std::min(p_, end_);
    int line = 1, col = 1;
    // Position is counted from the start of the input only when something fails, so successful
    // reads need not track it. UTF-8 continuation bytes leave col alone, which makes a column one
    // code point rather than one byte.
    for (const char* q = begin_; q < at; ++q) {
        if (*q == '\n') {
            ++line;
            col = 1;
        } else if ((uchar(*q) & 0xC0) != 0x80) {
            ++col;
        }
    }
    const QString problem = at == end_ ? u"unexpected end of input"_s : QString::fromUtf8(what);
    msg_ = problem + u" (line %1, column %2)"_s.arg(line).arg(col);
    return false;
}

bool JsonReader::fail(const QString& msg) {
    msg_ = msg;
    return false;
}

// The index -1 marks the segment as a key; error() takes zero and above as an array position. Call
// it for the inner value before the outer one.
void JsonReader::under(std::string_view key) {
    segs_.append(Seg{keyText(key), -1});
}

// Takes the position of the key's opening quote instead of a view, since a view into keyBuf_ may
// have been overwritten by keys read in the meantime. p_ is put back afterwards, so the reader's
// position does not change.
void JsonReader::underKeyAt(const char* keyAt) {
    // The key was valid when it was first read, so reading it again succeeds.
    const char* save = p_;
    p_ = keyAt;
    std::string_view k;
    if (key(k)) under(k);
    p_ = save;
}

QString JsonReader::error() const {
    // Only very deep nesting gives long paths; keep both ends of those.
    constexpr qsizetype kKeep = 10;
    const qsizetype n = segs_.size();
    QString path;
    for (qsizetype i = 0; i < n; ++i) {
        if (n > 3 * kKeep && i == kKeep) {
            path += u"…"_s;
            // With 31 segments, i jumps from 10 to 21: the outer ten and the inner ten are printed
            // and the eleven between them are left out.
            i = n - kKeep;
        }
        // Segments were stored innermost first, so they are read backwards to print the outermost
        // first, as in items[3].name.
        const Seg& seg = segs_[n - 1 - i];
        if (seg.index >= 0) {
            path += u'[' + QString::number(seg.index) + u']';
        } else if (plainKey(seg.key)) {
            if (!path.isEmpty()) path += u'.';
            path += seg.key;
        } else {
            path += u'[' + quoted(seg.key) + u']';
        }
    }
    return path.isEmpty() ? msg_ : path + u": "_s + msg_;
}

} // namespace quill

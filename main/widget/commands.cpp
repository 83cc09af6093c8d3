/*
 * Splits command text into words and converts single words to typed values. parseCommands leaves
 * each argument as text. typedValue tries the strict parsers intArg and realArg in turn, and both
 * answer with none rather than an error, so a word that neither accepts can fall through to the
 * next reading.
 */
#include "commands.h"

#include <QStringView>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace quill {

QList<Command> parseCommands(const QString& text) {
    QList<Command> out;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Removed before the split, or the carriage return would stick to the last word.
        if (line.endsWith(u'\r')) line.chop(1);
        QStringList words;
        for (QStringView word : line.split(u' ', Qt::SkipEmptyParts))
            words.append(word.toString());
        if (words.isEmpty()) continue;
        Command c;
        c.word = words.takeFirst();
        c.args = words;
        out.append(c);
    }
    return out;
}

std::optional<qint64> intArg(const QString& word) {
    qsizetype i = 0;
    if (word.startsWith(u'+') || word.startsWith(u'-')) i = 1;
    // Catches the empty word and a lone sign.
    if (i == word.size()) return std::nullopt;
    for (qsizetype j = i; j < word.size(); ++j)
        if (word[j] < u'0' || word[j] > u'9') return std::nullopt;
    // The digits are checked; this only catches a number beyond 64 bits.
    bool ok = false;
    const qint64 v = word.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> realArg(const QString& word) {
    if (word.isEmpty()) return std::nullopt;
    // strtod skips leading blanks but stops at trailing ones: take neither.
    if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    // The application runs in the user's locale; numbers here never do.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = word.toUtf8();
    const char* begin = bytes.constData();
    char* end = nullptr;
    const double v = strtod_l(begin, &end, c);
    // A partly read word such as "12px" stops short of the end and is refused.
    if (end != begin + bytes.size()) return std::nullopt;
    // Also drops overflow: "1e999" reads as infinity.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QJsonValue typedValue(const QString& word) {
    // Integers go first so that "5" stays an integer; a whole number beyond 64 bits falls through
    // to a real.
    if (const auto i = intArg(word)) return QJsonValue(*i);
    if (const auto r = realArg(word)) return QJsonValue(*r);
    if (word == u"true"_s) return true;
    if (word == u"false"_s) return false;
    return word;
}

} // namespace quill

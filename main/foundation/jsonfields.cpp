/*
 * Typed lookups into parsed JSON that give no value when a field is absent or has another type,
 * which textOr replaces with the fallback.
 */
#include "jsonfields.h"

#include <cmath>

namespace quill {

Opt<QString> optText(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return v.isString() ? Opt<QString>(v.toString()) : std::nullopt;
}

QString textOr(const QJsonObject& o, const QString& key, const QString& fallback) {
    return optText(o, key).value_or(fallback);
}

Opt<qint64> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // -2^63 <= d < 2^63, both exact in a double; checked before any conversion.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    if (d != std::floor(d)) return std::nullopt;
    // toInteger keeps a stored integer beyond 2^53 exact, where d is rounded.
    return v.toInteger(qint64(d));
}

} // namespace quill

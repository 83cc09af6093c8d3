/*
 * Turns doubles and 64-bit sums and products that don't fit their target type into a defined
 * value, where a plain cast or signed arithmetic would be undefined behaviour.
 */
#pragma once

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace quill {

// Numbers from outside files: non-finite reads as 0, huge values saturate.
inline qint64 satInt(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double lo = -9223372036854775808.0; // -2^63, exact
    if (v <= lo) return std::numeric_limits<qint64>::min();
    // `-lo` is 2^63, one past the largest qint64. The maximum itself has no exact double and would
    // round up to this same value.
    if (v >= -lo) return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(v);
}

inline int satInt32(double v) {
    if (!std::isfinite(v)) return 0;
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

inline double finiteOr0(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// Saturating sum and product for counts read from files.
inline qint64 satAdd(qint64 a, qint64 b) {
    qint64 r;
    // A sum overflows only when both operands have the same sign, so the sign of `b` alone picks
    // the limit.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}
inline qint64 satMul(qint64 a, qint64 b) {
    qint64 r;
    // Neither factor is zero when a product overflows, so differing signs mean the minimum and
    // equal signs the maximum.
    if (__builtin_mul_overflow(a, b, &r))
        return ((a < 0) != (b < 0)) ? std::numeric_limits<qint64>::min()
                                    : std::numeric_limits<qint64>::max();
    return r;
}

} // namespace quill

/*
 * Converts doubles and adds or subtracts integers, clamping at the ends of the range. toInt64()
 * relies on fits() and decides only what a refused value becomes, while toInt() compares against
 * its own limits.
 */
#include "core/utils/bounded.h"

#include <cmath>
#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// 2^63 is exact as a double; a truncated value at or above it does not fit, nor one below −2^63.
constexpr double kTwo63 = 9223372036854775808.0;
} // namespace

namespace Bounded {

std::optional<qint64> fits(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const double t = std::trunc(x);
    // The ends differ: −2^63 itself fits, while 2^63 is one past the largest qint64.
    if (t >= kTwo63 || t < -kTwo63)
        return std::nullopt;
    return qint64(t);
}

qint64 toInt64(double x)
{
    if (std::isnan(x))
        return 0;
    if (const std::optional<qint64> n = fits(x))
        return *n;
    // NaN is already handled, so the sign alone picks the end.
    return x > 0 ? kMax : kMin;
}

int toInt(double x)
{
    if (std::isnan(x))
        return 0;
    const double t = std::trunc(x);
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(t);
}

qint64 add(qint64 a, qint64 b)
{
    qint64 out = 0;
    // A sum overflows only when both operands share a sign, so b tells the direction: kMax + 1
    // gives kMax.
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? kMax : kMin;
    return out;
}

qint64 sub(qint64 a, qint64 b)
{
    qint64 out = 0;
    // Subtracting a negative can only overflow upward: 0 − kMin gives kMax.
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? kMax : kMin;
    return out;
}

} // namespace Bounded

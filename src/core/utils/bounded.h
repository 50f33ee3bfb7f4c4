#pragma once

#include <QtGlobal>

#include <optional>

// Whole-number conversions and arithmetic that never leave the range of their type: values
// read from the service or typed by the user may be huge, infinite or not a number, and an
// integer that overflows (or a double converted out of range) is undefined behaviour.
namespace Bounded {
// x truncated toward zero, held to the 64-bit range (infinities to its ends); NaN gives 0.
qint64 toInt64(double x);
// The same, held to the range of int.
int toInt(double x);
// x truncated toward zero when it is finite and fits in 64 bits; else nothing.
std::optional<qint64> fits(double x);

// a + b and a − b, held to the 64-bit range instead of overflowing.
qint64 add(qint64 a, qint64 b);
qint64 sub(qint64 a, qint64 b);
} // namespace Bounded

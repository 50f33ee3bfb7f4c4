#pragma once

#include <QString>

// Rounding of amounts the client works out itself (cart totals, return previews).
class Money
{
public:
    // x × 100 rounded to the nearest whole number, halves away from zero, ÷ 100. The
    // rounding works on the shortest decimal text of x, so 1.005 gives 1.01 although the
    // binary double lies just below it.
    static double round2(double x);
    // The same rounding (the name used where amounts are settled in cents).
    static double cents(double x) { return round2(x); }
    // The largest amount in cents the client works out (±90 trillion): every whole number of
    // cents up to it is exact as a double, and a sum of two cannot overflow.
    static constexpr qint64 kMaxCents = 9'000'000'000'000'000;
    // x as a whole number of cents (the same rounding), for sums worked out exactly; held to
    // ±kMaxCents, and 0 for NaN and the infinities.
    static qint64 toCents(double x);
    // a + b and a − b in cents, held to ±kMaxCents.
    static qint64 addCents(qint64 a, qint64 b);
    static qint64 subCents(qint64 a, qint64 b);
    static double fromCents(qint64 cents) { return double(cents) / 100.0; }

    // x as fixed decimal text with `decimals` places, rounded halves away from zero on its
    // shortest decimal text; no grouping, Latin digits, no "-0".
    static QString fixed(double x, int decimals);
};

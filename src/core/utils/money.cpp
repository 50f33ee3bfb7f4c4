#include "core/utils/money.h"

#include "core/utils/bounded.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QString Money::fixed(double x, int decimals)
{
    if (!std::isfinite(x))
        x = 0;
    decimals = qMax(0, decimals);
    // Shortest text that reads back as x, in plain fixed notation ("1.005", "1234.5").
    QString text = QString::number(x, 'f', QLocale::FloatingPointShortest);
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(u'.');
    QString intPart = dot < 0 ? text : text.left(dot);
    QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");

    bool roundUp = false;
    if (frac.size() > decimals) {
        roundUp = frac.at(decimals) >= u'5';
        frac.truncate(decimals);
    }
    while (frac.size() < decimals)
        frac.append(u'0');

    // Digits as one whole number string, then add one in the last place when rounding up.
    QString digits = intPart + frac;
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    // Drop leading zeros of the whole part (keep one).
    qsizetype lead = 0;
    while (lead < whole.size() - 1 && whole.at(lead) == u'0')
        ++lead;
    whole = whole.mid(lead);
    if (whole.isEmpty())
        whole = QStringLiteral("0");

    QString out = decimals > 0 ? whole + u'.' + fraction : whole;
    bool zero = true;
    for (QChar c : out)
        if (c.isDigit() && c != u'0')
            zero = false;
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}

double Money::round2(double x) { return fixed(x, 2).toDouble(); }

namespace {
qint64 _held(qint64 cents) { return std::clamp(cents, -Money::kMaxCents, Money::kMaxCents); }
} // namespace

qint64 Money::toCents(double x)
{
    if (!std::isfinite(x))
        return 0;
    // Beyond the limit the rounding cannot matter; inside it the cents fit a 64-bit integer.
    constexpr double limit = double(kMaxCents) / 100.0;
    if (x >= limit)
        return kMaxCents;
    if (x <= -limit)
        return -kMaxCents;
    // The digits of the rounded text, without its point: exact where x × 100 is not.
    QString digits = fixed(x, 2);
    digits.remove(u'.');
    bool ok = false;
    const qint64 cents = digits.toLongLong(&ok);
    return ok ? _held(cents) : 0;
}

qint64 Money::addCents(qint64 a, qint64 b) { return _held(Bounded::add(a, b)); }

qint64 Money::subCents(qint64 a, qint64 b) { return _held(Bounded::sub(a, b)); }

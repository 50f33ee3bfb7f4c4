#include "core/widgets/input_rules.h"

#include "core/utils/digits.h"
#include "core/utils/money.h"

#include <cmath>

double parseMoney(const QString &text)
{
    QString s = text;
    s.remove(u' ');
    if (s.contains(u',') && s.contains(u'.'))
        s.remove(u',');
    else
        s.replace(u',', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? Money::round2(v) : 0.0;
}

QString moneyInput(double value)
{
    if (value == 0)
        return {};
    if (std::floor(value) == value)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

namespace {
bool _moneyChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u','; }
bool _digit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

FilteredText applyInputFilters(const QStringList &filters, const QString &text, int cursor)
{
    FilteredText out{text, qBound(0, cursor, int(text.size()))};
    for (const QString &f : filters) {
        if (f == QLatin1String("latin")) {
            // One character for one: the cursor stays where it was.
            out.text = toLatinDigits(out.text);
        } else if (f == QLatin1String("money") || f == QLatin1String("digits")) {
            const bool money = f == QLatin1String("money");
            QString kept;
            int newCursor = 0;
            for (int i = 0; i < out.text.size(); ++i) {
                if (money ? _moneyChar(out.text.at(i)) : _digit(out.text.at(i))) {
                    kept.append(out.text.at(i));
                    if (i < out.cursor)
                        ++newCursor;
                }
            }
            out.text = kept;
            out.cursor = newCursor;
        }
    }
    return out;
}

const QStringList &moneyFormatters()
{
    static const QStringList filters{QStringLiteral("latin"), QStringLiteral("money")};
    return filters;
}

QStringList fieldFilters(bool password, const QStringList &extra)
{
    QStringList out;
    if (!password)
        out.append(QStringLiteral("latin"));
    out.append(extra);
    return out;
}

/*
 * Turns the text of amount fields into numbers and back, and filters or shortens typed text
 * without losing the cursor's place. Reading goes through readMoney; parseMoney takes its value
 * and moneyError its tooLarge flag, so the number and the message come from the same reading. The
 * filters and capText pass text and cursor along together, since dropping characters before the
 * cursor must move it too.
 */
#include "core/widgets/input_rules.h"

#include "core/i18n/app_translations.h"
#include "core/utils/digits.h"
#include "core/utils/fmt.h"
#include "core/utils/money.h"

#include <algorithm>
#include <cmath>

namespace {
// A plain decimal number: an optional sign, digits with at most one point, at least one digit.
bool _decimal(const QString &s)
{
    qsizetype i = s.startsWith(u'-') || s.startsWith(u'+') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    // Empty text, a lone sign or a lone point gets here without a digit and is refused.
    return digit;
}
} // namespace

MoneyRead readMoney(const QString &text)
{
    QString s = text;
    s.remove(u' ');
    // "1,234.50" has both marks and becomes 1234.50; "1,234" has only the comma and is read as
    // 1.234, so 1.23 once rounded. Two commas without a point become two points, which do not
    // parse and give 0.
    if (s.contains(u',') && s.contains(u'.'))
        s.remove(u',');
    else
        s.replace(u',', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (ok && std::isfinite(v)) {
        const double cents = Money::round2(v);
        if (std::abs(cents) <= kMaxMoney)
            return {cents, false};
        return {0, true};
    }
    // Digits too many for a double still name an amount, one too large.
    return {0, _decimal(s)};
}

double parseMoney(const QString &text) { return readMoney(text).value; }

QString moneyError(const QString &text)
{
    if (!readMoney(text).tooLarge)
        return {};
    return AppTranslations::I().trParams(QStringLiteral("val.amount_max"),
                                         {{QStringLiteral("max"), Fmt::number(kMaxMoney)}});
}

QString moneyError(std::initializer_list<QString> texts)
{
    for (const QString &t : texts)
        if (QString e = moneyError(t); !e.isEmpty())
            return e;
    return {};
}

QString moneyInput(double value)
{
    if (value == 0)
        return {};
    // The 'f' format keeps large amounts out of exponent form, which the default format would give
    // for 1e12.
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
                    // Only kept characters before the cursor count: "1a2" with the cursor at 2
                    // becomes "12" with the cursor at 1.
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

FilteredText capText(const FilteredText &in, int maxChars)
{
    const qsizetype excess = in.text.size() - maxChars;
    if (maxChars <= 0 || excess <= 0)
        return in;
    FilteredText out = in;
    // The new characters end at the cursor; past it (a paste at the start) the end goes.
    const qsizetype from = out.cursor >= excess ? out.cursor - excess : maxChars;
    out.text.remove(from, excess);
    // With 15 characters, a limit of 5 and the cursor at 8, the cut starts at 5; the lower bound
    // then puts the cursor at 5 instead of -2.
    if (out.cursor > from)
        out.cursor = int(std::max<qsizetype>(from, out.cursor - excess));
    return out;
}

const QStringList &moneyFormatters()
{
    // The order matters: "money" first would drop Arabic-Indic digits before "latin" could convert
    // them.
    static const QStringList filters{QStringLiteral("latin"), QStringLiteral("money")};
    return filters;
}

QStringList fieldFilters(bool password, const QStringList &extra)
{
    QStringList out;
    // A password must stay exactly as typed, so its digits are not converted.
    if (!password)
        out.append(QStringLiteral("latin"));
    out.append(extra);
    return out;
}

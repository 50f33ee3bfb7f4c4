/*
 * Checks form input by first turning the variant into text, then testing it and returning a
 * translated message at the first failure. The e-mail and phone checks run the required check
 * first, so a blank field gets that message and not one about its form.
 */
#include "core/utils/validators.h"

#include "core/i18n/app_translations.h"
#include "core/utils/digits.h"

#include <QRegularExpression>

namespace {
QString _text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}
QString _msg(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

QString V::required(const QVariant &value)
{
    if (_text(value).trimmed().isEmpty())
        return _msg("val.required");
    return {};
}

QString V::email(const QVariant &value)
{
    if (const QString r = required(value); !r.isEmpty())
        return r;
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    if (!re.match(_text(value).trimmed()).hasMatch())
        return _msg("val.email");
    return {};
}

QString V::phone(const QVariant &value)
{
    if (const QString r = required(value); !r.isEmpty())
        return r;
    // Only digits are counted and other characters are ignored: "555-12 34" has seven and passes.
    int digits = 0;
    for (QChar c : toLatinDigits(_text(value)))
        if (c >= u'0' && c <= u'9')
            ++digits;
    if (digits < 7)
        return _msg("val.phone");
    return {};
}

QString V::password(const QVariant &value)
{
    // A missing value has size 0 and fails here too, so no separate required check is needed.
    if (_text(value).size() < 6)
        return _msg("val.password");
    return {};
}

int passwordStrength(const QString &text)
{
    bool upper = false, lower = false, digit = false, other = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            upper = true;
        else if (u >= u'a' && u <= u'z')
            lower = true;
        else if (u >= u'0' && u <= u'9')
            digit = true;
        else
            other = true;
    }
    // For example, "Abcdef12" scores 2, for its length and its mixed case; "Abcdef12!x" scores all
    // 4.
    int score = 0;
    if (text.size() >= 6)
        ++score;
    if (text.size() >= 10)
        ++score;
    if (upper && lower)
        ++score;
    if (digit && other)
        ++score;
    return score;
}

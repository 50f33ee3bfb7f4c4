/*
 * Checks an account's e-mail text against one anchored pattern, giving a translated message or an
 * empty text.
 */
#include "core/utils/account_email.h"

#include "core/i18n/app_translations.h"

#include <QRegularExpression>

QString accountEmailError(const QVariant &value)
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:[^<>()\[\]\\.,;:\s@"]+(?:\.[^<>()\[\]\\.,;:\s@"]+)*|".+")@)"
        R"((?:\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\]|(?:[a-zA-Z0-9-]+\.)+[a-zA-Z]{2,})$)"));
    if (!re.match(value.toString().trimmed()).hasMatch())
        return AppTranslations::I().tr(QStringLiteral("val.email"));
    return {};
}

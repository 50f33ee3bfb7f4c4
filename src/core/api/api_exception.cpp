/*
 * Turns a failure code with its optional status, body and debug text into log text, user text and
 * per-field messages, and sorts codes into network and wider transport failures.
 */
#include "core/api/api_exception.h"

#include "core/i18n/app_translations.h"

ApiException::ApiException(QString code_, std::optional<int> status_, std::optional<QVariantMap> body_, QString debug_)
    : code(std::move(code_)), status(status_), body(std::move(body_)), debug(std::move(debug_))
{
    // Made last, since toString() reads the members set above; what() points into these bytes, so
    // later changes to the public fields don't show there.
    m_what = toString().toUtf8();
}

QString ApiException::errorText(const QString &code)
{
    const QString key = QStringLiteral("err.") + code;
    const QString text = AppTranslations::I().tr(key);
    // Getting the key itself back counts as having no translation.
    if (text == key)
        return AppTranslations::I().tr(QStringLiteral("err.generic"));
    return text;
}

bool ApiException::isNetwork() const
{
    return code == QLatin1String("no_connection") || code == QLatin1String("timeout")
           || code == QLatin1String("ssl_error");
}

bool ApiException::isTransport() const
{
    static const QStringList transport{"endpoint_missing", "server_error", "server_blocked", "invalid_response",
                                       "generic"};
    // Every network code is also a transport one; "maintenance" is neither.
    return isNetwork() || transport.contains(code);
}

QMap<QString, QString> ApiException::fieldErrors() const
{
    QMap<QString, QString> out;
    if (!body)
        return out;
    const QVariant errors = body->value(QStringLiteral("errors"));
    // A list or plain text under "errors" gives an empty result.
    if (errors.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap m = errors.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out.insert(it.key(), it.value().toString());
    return out;
}

QString ApiException::toString() const
{
    // Without status or debug, "timeout" gives "ApiException(null, timeout)".
    QString s = QStringLiteral("ApiException(") + (status ? QString::number(*status) : QStringLiteral("null"))
                + QStringLiteral(", ") + code;
    if (!debug.isEmpty())
        s += QStringLiteral(", ") + debug;
    return s + u')';
}

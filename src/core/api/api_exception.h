#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <optional>

// The one failure type of the service client: a refusal code of the service or a client
// code ("no_connection", "timeout", "ssl_error", "endpoint_missing", "server_blocked",
// "invalid_response", "server_error", "generic").
class ApiException : public std::exception
{
public:
    ApiException(QString code, std::optional<int> status = std::nullopt,
                 std::optional<QVariantMap> body = std::nullopt, QString debug = {});

    QString code;
    std::optional<int> status;
    std::optional<QVariantMap> body;
    QString debug;

    // The user text of this failure in the current language.
    QString message() const { return errorText(code); }
    // "err." + code in the current language, or the "err.generic" text when there is no key.
    static QString errorText(const QString &code);

    bool isNetwork() const;
    bool isTransport() const;
    bool isMaintenance() const { return code == QLatin1String("maintenance"); }
    // Field name to message, both as text; empty without an "errors" map.
    QMap<QString, QString> fieldErrors() const;
    QString toString() const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

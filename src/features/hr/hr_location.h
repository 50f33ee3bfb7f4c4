#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

#include <QCoro/QCoroTask>

// A location failure with its text already in the interface language.
class HrLocationError : public std::exception
{
public:
    explicit HrLocationError(QString message) : message(std::move(message)), m_what(this->message.toUtf8()) {}
    QString message;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// One position fix for a punch, through the location channel.
struct HrLocation
{
    double lat = 0;
    double lng = 0;
    double accuracy = 0; // metres
    bool mocked = false;

    // Location services on, permission (asked once when denied), then the current position
    // within kTimeoutMs. Fails only with HrLocationError.
    static QCoro::Task<HrLocation> get();
    // The text of a platform failure: "timeout" first, then "denied"/"permission", else
    // unavailable.
    static HrLocationError fromFailureText(const QString &text);

    static constexpr int kTimeoutMs = 30000;
};

#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <QCoro/QCoroTask>

// The password reset request: one e-mail (prefilled with the last successful sign-in),
// sent to "auth_forgot_password"; any success shows the "check your inbox" view.
class ForgotController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY emailErrorChanged)
public:
    explicit ForgotController(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &v);
    bool busy() const { return m_busy; }
    bool sent() const { return m_sent; }
    QString emailError() const { return m_emailError; }

    Q_INVOKABLE void send();
    QCoro::Task<void> sendTask();

signals:
    void emailChanged();
    void busyChanged();
    void sentChanged();
    void emailErrorChanged();

private:
    void setBusy(bool b);

    QString m_email;
    bool m_busy = false;
    bool m_sent = false;
    QString m_emailError;
};

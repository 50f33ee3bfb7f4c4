#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <QCoro/QCoroTask>

// The sign-in form: e-mail (prefilled with the last successful one) and password, checked
// when submitted, sent to "auth_login"; a success keeps the session and enters "/app", a
// refusal shows its text in the form's banner.
class LoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The banner text, "" when there is none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The fields' check messages from the last submission ("" when valid).
    Q_PROPERTY(QString emailError READ emailError NOTIFY checksChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY checksChanged)
public:
    explicit LoginController(QObject *parent = nullptr);

    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }

    // The sign-in button and the password field's done key.
    Q_INVOKABLE void submit();
    QCoro::Task<void> submitTask();
    // Checks both fields; false when one is invalid (its message is set).
    bool validate();

    // "macos " + the operating system's version, at most 30 characters; a fixed name when
    // the version cannot be read.
    static QString deviceName();
    static QString deviceName(const QString &osVersion);

signals:
    void emailChanged();
    void passwordChanged();
    void busyChanged();
    void errorTextChanged();
    void checksChanged();
    // A refusal was put in the banner (each one shakes it).
    void failed();

private:
    void setBusy(bool b);
    void setErrorText(const QString &t);

    QString m_email;
    QString m_password;
    bool m_busy = false;
    QString m_errorText;
    QString m_emailError;
    QString m_passwordError;
};

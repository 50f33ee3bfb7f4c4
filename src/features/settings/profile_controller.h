#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The messages of the password change's local checks; empty where a field is fine.
class PasswordErrors
{
    Q_GADGET
    QML_VALUE_TYPE(passwordErrors)
    Q_PROPERTY(QString cur MEMBER cur FINAL)
    Q_PROPERTY(QString next MEMBER next FINAL)
    Q_PROPERTY(QString confirm MEMBER confirm FINAL)
public:
    QString cur;
    QString next;
    QString confirm;
    bool isEmpty() const { return cur.isEmpty() && next.isEmpty() && confirm.isEmpty(); }
    // The fields with a message: "confirm", "cur", "next", in that order.
    QStringList keys() const;
};
Q_DECLARE_METATYPE(PasswordErrors)


// The signed-in user's own page: who is signed in, the password change, signing out.
// Everything shown comes from the session; the page loads nothing.
class ProfileController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY identityChanged)
    Q_PROPERTY(QString email READ email NOTIFY identityChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY identityChanged)
    // Role label key and store name: "role." + role, the store.
    Q_PROPERTY(QString roleKey READ roleKey NOTIFY identityChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY identityChanged)
    // Field key ("cur", "next", "confirm") -> message.
    Q_PROPERTY(PasswordErrors errors READ errors NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool logoutOthers READ logoutOthers WRITE setLogoutOthers NOTIFY changed)
public:
    explicit ProfileController(QObject *parent = nullptr);

    QString name() const;
    QString email() const;
    QString initial() const;
    QString roleKey() const;
    QString storeName() const;
    PasswordErrors errors() const { return m_errors; }
    bool busy() const { return m_busy; }
    bool logoutOthers() const { return m_logoutOthers; }
    void setLogoutOthers(bool on);

    // The local checks: "cur" when the current password is empty, "next" when the new one
    // is shorter than 6 characters, "confirm" when the repeat differs.
    static PasswordErrors fieldErrors(const QString &current, const QString &next, const QString &confirm);
    // The body of "auth_change_password": the passwords as typed, logout_others 1 or 0.
    static QVariantMap changeBody(const QString &current, const QString &next, const QString &confirm,
                                  bool logoutOthers);

    // True when the service took the new password (the page then empties the fields).
    QCoro::Task<bool> changeTask(QString current, QString next, QString confirm);
    // Asks, then signs out through the service.
    QCoro::Task<void> signOutTask();

    // QML entry points; they never throw.
    Q_INVOKABLE void change(const QString &current, const QString &next, const QString &confirm);
    Q_INVOKABLE void signOut();

signals:
    void changed();
    void identityChanged();
    // The new password was taken: the page empties the three fields.
    void passwordChanged();

private:
    PasswordErrors m_errors;
    bool m_busy = false;
    bool m_logoutOthers = true;
};

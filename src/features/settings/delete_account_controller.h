#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

class ApiException;

// How a refusal of a deletion shows: under the password field or as a toast; one is set.
struct DeleteRefusal
{
    QString field;
    QString toast;
};

// Asks the service to delete the own account or, for an admin, the whole store
// ("account_delete"), then signs out here without telling the service.
class DeleteAccountController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "store" or "user"; admins start on "store", everyone else stays on "user".
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY changed)
    Q_PROPERTY(bool canChooseScope READ canChooseScope CONSTANT)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
public:
    explicit DeleteAccountController(QObject *parent = nullptr);

    QString scope() const { return m_scope; }
    void setScope(const QString &scope);
    bool canChooseScope() const { return m_admin; }
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool on);
    bool busy() const { return m_busy; }
    QString passwordError() const { return m_passwordError; }

    static QString initialScope(const QString &role);
    // The password as typed, the scope, the reason trimmed.
    static QVariantMap body(const QString &password, const QString &scope, const QString &reason);
    // How a refusal shows: the field's text for a wrong password, else the toast's: the
    // page's own "del.err_" text when it has one, else the code's.
    static DeleteRefusal refusal(const ApiException &e);

    QCoro::Task<void> deleteTask(QString password, QString reason);

    // QML entry points; they never throw.
    Q_INVOKABLE void remove(const QString &password, const QString &reason);
    // The service's page about account deletion, in the browser.
    Q_INVOKABLE void readMore();

signals:
    void changed();

private:
    bool m_admin = false;
    QString m_scope;
    bool m_confirmed = false;
    bool m_busy = false;
    QString m_passwordError;
};

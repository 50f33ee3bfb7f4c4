#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include "core/session/session_profile.h"

#include <functional>

#include <QCoro/QCoroTask>

// The signed-in profile for the whole run, and every change of session: saving a sign-in
// answer, refreshing the profile, acting as a staff member and going back, switching
// branch, signing out and reacting to a refused token.
class SessionService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Grows with every change of the profile or the sign-in state; bindings that call
    // can() / showField() pass it so they re-run.
    Q_PROPERTY(int revision READ revision NOTIFY profileChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY profileChanged)
    Q_PROPERTY(bool isActing READ isActing NOTIFY profileChanged)
    Q_PROPERTY(SessionUser user READ user NOTIFY profileChanged)
    Q_PROPERTY(SessionStore store READ store NOTIFY profileChanged)
    Q_PROPERTY(SessionActingOwner actingOwner READ actingOwner NOTIFY profileChanged)
    Q_PROPERTY(QString role READ role NOTIFY profileChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY profileChanged)
    Q_PROPERTY(bool isTechnician READ isTechnician NOTIFY profileChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY profileChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY profileChanged)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY profileChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY profileChanged)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY profileChanged)
    Q_PROPERTY(bool warrantyOn READ warrantyOn NOTIFY profileChanged)
    Q_PROPERTY(int warrantyDays READ warrantyDays NOTIFY profileChanged)
    Q_PROPERTY(bool approvalOn READ approvalOn NOTIFY profileChanged)
    Q_PROPERTY(QString supportEmail READ supportEmail NOTIFY profileChanged)
    Q_PROPERTY(QString supportTelegram READ supportTelegram NOTIFY profileChanged)
    Q_PROPERTY(QString supportWhatsApp READ supportWhatsApp NOTIFY profileChanged)
    Q_PROPERTY(QString homeRoute READ homeRoute CONSTANT)
public:
    static SessionService &I();
    static SessionService *create(QQmlEngine *, QJSEngine *);

    // Build settings: the service's web host and the default support contacts.
    struct Defaults
    {
        QString webHost;
        QString supportEmail;
        QString supportWhatsApp;
    };
    static Defaults &defaults();

    // Restores the stored profile and installs the service client's hooks. Once at start.
    QCoro::Task<void> init();

    // --- reading ---
    // The profile as stored (what gets written back and restored).
    QVariantMap profile() const { return m_profile; }
    int revision() const { return m_revision; }
    bool busy() const { return m_busy; }
    const SessionUser &user() const { return m_decoded.user; }
    const SessionStore &store() const { return m_decoded.store; }
    const SessionActingOwner &actingOwner() const { return m_decoded.actingOwner; }
    QString role() const { return m_decoded.user.role; }
    bool isAdmin() const { return role() == QLatin1String("admin"); }
    bool isTechnician() const { return role() == QLatin1String("technician"); }
    QString currency() const { return m_decoded.store.currency; }
    QString storeName() const { return m_decoded.store.name; }
    QString photoUrl() const { return m_decoded.user.photoUrl; }
    QString logoUrl() const { return m_decoded.store.logoUrl; } // "" when there is none
    QVariantList branches() const { return m_decoded.branches; }
    bool warrantyOn() const { return m_decoded.warrantyOn; }
    int warrantyDays() const { return m_decoded.warrantyDays; }
    bool approvalOn() const { return m_decoded.approvalOn; }
    QString supportEmail() const;
    QString supportTelegram() const;
    QString supportWhatsApp() const;
    bool loggedIn() const;
    bool isActing() const;
    QString homeRoute() const { return QStringLiteral("/app"); }

    // Only a stored true grants a permission.
    Q_INVOKABLE bool can(const QString &name, int rev = 0) const;
    // True when the permission is not in the map at all; otherwise as can().
    Q_INVOKABLE bool canOr(const QString &name, int rev = 0) const;
    // False only when the field (or "st_" + status) is switched off with false.
    Q_INVOKABLE bool showField(const QString &name, int rev = 0) const;
    // The address of one of the service's web pages ("terms", "privacy", "deletion", ...).
    Q_INVOKABLE QString pageUrl(const QString &page) const;

    // --- changing ---
    // Keeps a sign-in or profile answer: its token (when it has one) and the profile.
    QCoro::Task<void> save(QVariantMap answer);
    QCoro::Task<void> refreshMe();
    // Throws the service's failure; nothing changes then.
    QCoro::Task<void> enterStaff(int userId);
    // Never fails on the network.
    QCoro::Task<void> backToOwner();
    // Throws the service's failure; nothing changes then.
    QCoro::Task<void> switchBranch(QVariant sCode);
    QCoro::Task<void> logout(bool callServer = true);

    // QML entry points; they never throw.
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void goBackToOwner();

    // Installed as the service client's unauthorised hook.
    void onUnauthorized();

    // Run on sign-out when the push service is there (it sets this).
    std::function<QCoro::Task<void>()> onSignedOut;

    // How long the old screens get to leave before the scoped controllers go (tests).
    void setClearDelay(int ms) { m_clearDelayMs = ms; }
    // Forgets the profile without touching the store (tests).
    void resetForTests();

signals:
    void profileChanged();
    void busyChanged();

private:
    explicit SessionService(QObject *parent = nullptr);
    void setProfile(const QVariantMap &profile);
    void setBusy(bool busy);
    void restart();
    void toLogin(bool unlessThere);
    void clearScopedLater();
    QCoro::Task<void> signedOutHook();
    QCoro::Task<void> backToOwnerSteps();

    QVariantMap m_profile;
    SessionProfile m_decoded;
    int m_revision = 0;
    bool m_busy = false;
    int m_clearDelayMs = 600;
    QTimer m_clearTimer;
};

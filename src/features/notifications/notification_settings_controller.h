#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

class ApiException;

// The notification settings of the signed-in user ("notifications_settings"): the kinds he
// mutes, and, when the service lets him, the store's automatic notifications (which kinds
// are sent and to which roles). One GET loads everything, one POST saves it and answers with
// the same shape; "notifications_test" sends a test. This computer's own switch is the push
// service's and is not saved here. Scoped: edits survive leaving the page.
class NotificationSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("NotificationSettingsController is scoped: NotificationSettingsController.scoped()")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(QString device READ device NOTIFY changed)
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
    Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(bool canEditStore READ canEditStore NOTIFY changed)
    Q_PROPERTY(QVariantMap store READ store NOTIFY changed)
    Q_PROPERTY(QStringList mute READ mute NOTIFY changed)
    // Grows with every change; bindings that call the functions below pass it.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit NotificationSettingsController(QObject *parent = nullptr);
    ~NotificationSettingsController() override;

    // The registered controller, created (and started) on first use.
    static NotificationSettingsController *scoped();
    // Start hook: load, then this computer's name.
    void start();

    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool testing() const { return m_testing; }
    QVariant errorValue() const { return m_error; }
    bool dirty() const { return m_dirty; }
    QString device() const { return m_device; }
    QVariantList types() const { return m_types; }
    QVariantList roles() const { return m_roles; }
    QVariantList groups() const { return m_groups; }
    bool canEditStore() const { return m_canEditStore; }
    QVariantMap store() const { return m_store; }
    QStringList mute() const { return m_mute; }
    int revision() const { return m_revision; }

    QCoro::Task<void> loadTask();
    // Puts a settings answer into the state; the edits are gone.
    void _apply(const QVariantMap &reply);
    // On takes the kind out of the muted ones, off adds it last.
    Q_INVOKABLE void toggleMine(const QString &kind, bool on);
    // store[kind][key] = value, on a copy of the kind's setting.
    Q_INVOKABLE void setStore(const QString &kind, const QString &key, const QVariant &value);
    // Adds the role to the kind's receivers, or takes it out.
    Q_INVOKABLE void toggleRole(const QString &kind, const QString &key);
    QCoro::Task<void> saveTask();
    QCoro::Task<void> testTask();

    // The body of the save: `mute`, and `store` only with the right to edit it.
    QVariantMap saveBody() const;
    static QVariantMap saveBody(const QStringList &mute, const QVariantMap &store, bool canEditStore);

    // The toast a test answer gives: {"kind": "info" | "success", "text": ...}.
    static QVariantMap testOutcome(const QVariantMap &reply, bool pushActive);
    // The push channel's line: {"text": key, "good": bool, "warning": bool}.
    Q_INVOKABLE static QVariantMap pushStatus(bool pushActive, bool messagingReady);

    // The page's reading of the state.
    // A kind of "What I receive" is on when it is locked or not muted.
    Q_INVOKABLE bool mineOn(const QVariantMap &type, int rev = 0) const;
    // A flag of a kind record (true, 1, "1" or "true").
    Q_INVOKABLE static bool flag(const QVariantMap &type, const QString &key);
    // A kind that cannot be switched off.
    Q_INVOKABLE static bool isLocked(const QVariantMap &type);
    // The store section's groups in order, each {key, label, types} with the kinds of the
    // group that belong to the store section; groups without one are left out.
    Q_INVOKABLE QVariantList storeGroups(int rev = 0) const;
    static QVariantList storeGroups(const QVariantList &types, const QVariantList &groups);
    Q_INVOKABLE bool storeOn(const QString &kind, int rev = 0) const;
    Q_INVOKABLE bool roleChosen(const QString &kind, const QString &role, int rev = 0) const;
    Q_INVOKABLE bool techChosen(const QString &kind, int rev = 0) const;

    // QML entry points; they never throw.
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    Q_INVOKABLE void test();

signals:
    void changed();

private:
    void touch();

    bool m_loading = true;
    bool m_saving = false;
    bool m_testing = false;
    QVariant m_error;
    bool m_dirty = false;
    QString m_device;
    QVariantList m_types;
    QVariantList m_roles;
    QVariantList m_groups;
    bool m_canEditStore = false;
    QVariantMap m_store;
    QStringList m_mute;
    int m_revision = 0;
};

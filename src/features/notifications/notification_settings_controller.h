#pragma once

#include <QMap>
#include <QMetaType>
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

// A kind of notification ("type", "label", "desc", "group", and the flags "store", "locked",
// "has_roles", "has_tech": true, 1, "1" or "true").
class NotifKind
{
    Q_GADGET
    QML_VALUE_TYPE(notifKind)
    Q_PROPERTY(QString type MEMBER type FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString desc MEMBER desc FINAL)
    Q_PROPERTY(bool locked MEMBER locked FINAL)
    Q_PROPERTY(bool hasRoles MEMBER hasRoles FINAL)
    Q_PROPERTY(bool hasTech MEMBER hasTech FINAL)
public:
    static NotifKind fromJson(const QVariantMap &m);
    QString type;
    QString label;
    QString desc;
    QString group;
    bool store = false; // belongs to the store section
    bool locked = false; // cannot be switched off
    bool hasRoles = false;
    bool hasTech = false;
};
Q_DECLARE_METATYPE(NotifKind)

// A role that can receive the store's notifications, or a group of kinds (with its kinds of
// the store section in `types`).
class NotifEntry
{
    Q_GADGET
    QML_VALUE_TYPE(notifEntry)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QVariantList types MEMBER types FINAL)
public:
    static NotifEntry fromJson(const QVariantMap &m);
    QString key;
    QString label;
    QVariantList types; // NotifKind values
};
Q_DECLARE_METATYPE(NotifEntry)

// The store's setting of one kind: "on" (1 or true), and the receivers "roles" and "tech"
// when it has them; values as given (role lists as texts).
struct StoreSetting
{
    static StoreSetting fromJson(const QVariantMap &m);
    QVariant on;
    bool hasRoles = false;
    QVariant roles;
    bool hasTech = false;
    QVariant tech;
};

// The POST of "notifications_settings": `mute`, and `store` only with the right to edit it.
struct NotifSettingsSave
{
    QVariantMap toJson() const;
    QStringList mute;
    QMap<QString, StoreSetting> store;
    bool canEditStore = false;
};

// The answer of "notifications_test": whether a push server is set up, how many were sent,
// and the push error.
struct NotifTestAnswer
{
    static NotifTestAnswer fromJson(const QVariantMap &m);
    bool pushServer = false;
    qint64 sent = 0;
    QString error;
};

// The answer of "notifications_settings" (the GET and the POST answer the same shape).
struct NotifSettings
{
    static NotifSettings fromJson(const QVariantMap &m);
    QList<NotifKind> types;
    QList<NotifEntry> roles;
    QList<NotifEntry> groups;
    bool canEditStore = false;
    QMap<QString, StoreSetting> store; // kinds whose setting is a map
    QStringList mute;
    bool pushServer = false;
};

// The push channel's line on the page: a translation key, good or a warning.
class PushLine
{
    Q_GADGET
    QML_VALUE_TYPE(pushLine)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(bool good MEMBER good FINAL)
    Q_PROPERTY(bool warning MEMBER warning FINAL)
public:
    QString text;
    bool good = false;
    bool warning = false;
};
Q_DECLARE_METATYPE(PushLine)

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
    // NotifKind and NotifEntry values.
    QVariantList types() const;
    QVariantList roles() const;
    QVariantList groups() const;
    bool canEditStore() const { return m_canEditStore; }
    const QMap<QString, StoreSetting> &store() const { return m_store; }
    QStringList mute() const { return m_mute; }
    int revision() const { return m_revision; }

    QCoro::Task<void> loadTask();
    // Puts a settings answer into the state; the edits are gone.
    void _apply(const NotifSettings &settings);
    // On takes the kind out of the muted ones, off adds it last.
    Q_INVOKABLE void toggleMine(const QString &kind, bool on);
    // The kind's setting's "on", "roles" or "tech" set to `value`.
    Q_INVOKABLE void setStore(const QString &kind, const QString &key, const QVariant &value);
    // Adds the role to the kind's receivers, or takes it out.
    Q_INVOKABLE void toggleRole(const QString &kind, const QString &key);
    QCoro::Task<void> saveTask();
    QCoro::Task<void> testTask();

    // What a save sends.
    NotifSettingsSave saveRequest() const { return {m_mute, m_store, m_canEditStore}; }

    // The toast a test answer gives: kind "info" or "success", and its text.
    struct Outcome
    {
        QString kind;
        QString text;
    };
    static Outcome testOutcome(const NotifTestAnswer &reply, bool pushActive);
    // The push channel's line.
    Q_INVOKABLE static PushLine pushStatus(bool pushActive, bool messagingReady);

    // The page's reading of the state.
    // A kind of "What I receive" is on when it is locked or not muted.
    Q_INVOKABLE bool mineOn(const NotifKind &type, int rev = 0) const;
    // The store section's groups in order (NotifEntry values), each with the kinds of the
    // group that belong to the store section; groups without one are left out.
    Q_INVOKABLE QVariantList storeGroups(int rev = 0) const;
    static QList<NotifEntry> storeGroups(const QList<NotifKind> &types, const QList<NotifEntry> &groups);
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
    QList<NotifKind> m_types;
    QList<NotifEntry> m_roles;
    QList<NotifEntry> m_groups;
    bool m_canEditStore = false;
    QMap<QString, StoreSetting> m_store;
    QStringList m_mute;
    int m_revision = 0;
};

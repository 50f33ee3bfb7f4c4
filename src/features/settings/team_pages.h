#pragma once

#include "core/data/one_reply_controller.h"
#include "core/theme/mv_color.h"
#include "features/settings/team_member.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The look of a user role, shared by the team page, the user form and the permissions page:
// admin brand green, cashier blue, technician (and anything else) orange; the label key is
// "role." + the role.
namespace RoleLook {
MvColor color(const QString &role);
QString icon(const QString &role);
QString labelKey(const QString &role);
// The roles a user form offers, in order.
QStringList roles();
} // namespace RoleLook

// QML face: `RoleLook.color(role, rev)`, `.icon(role)`, `.label(role, rev)`, `.roles`.
class RoleLookQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RoleLook)
    QML_SINGLETON
    Q_PROPERTY(QStringList roles READ roles CONSTANT)
public:
    static RoleLookQml *create(QQmlEngine *, QJSEngine *);

    QStringList roles() const { return RoleLook::roles(); }
    Q_INVOKABLE QColor color(const QString &role, int revision = 0) const;
    Q_INVOKABLE QString icon(const QString &role) const { return RoleLook::icon(role); }
    Q_INVOKABLE QString label(const QString &role, int revision = 0) const;

private:
    explicit RoleLookQml(QObject *parent = nullptr) : QObject(parent) {}
};

// Starts a profile refresh nobody waits for; its failure is dropped.
void refreshProfileQuietly();

// The add or edit sheet of an account (a member without an id adds one); true once it saved.
QCoro::Task<bool> showUserFormSheet(TeamMember member);

// The messages of the user form's local checks; empty where a field is fine.
class UserFormErrors
{
    Q_GADGET
    QML_VALUE_TYPE(userFormErrors)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString email MEMBER email FINAL)
    Q_PROPERTY(QString pass MEMBER pass FINAL)
public:
    QString name;
    QString email;
    QString pass;
    bool isEmpty() const { return name.isEmpty() && email.isEmpty() && pass.isEmpty(); }
    // The fields with a message: "email", "name", "pass", in that order.
    QStringList keys() const;
};
Q_DECLARE_METATYPE(UserFormErrors)

// The add and edit form of a user account (the team page's sheet).
class UserFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The account edited; one without an id for a new one.
    Q_PROPERTY(TeamMember member READ member WRITE setMember NOTIFY recordChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY recordChanged)
    Q_PROPERTY(bool isMe READ isMe NOTIFY recordChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(UserFormErrors errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit UserFormController(QObject *parent = nullptr) : QObject(parent) {}

    TeamMember member() const { return m_member; }
    void setMember(const TeamMember &member);
    bool isNew() const { return m_member.isNew(); }
    bool isMe() const;
    QString role() const { return m_role; }
    void setRole(const QString &role);
    UserFormErrors errors() const { return m_errors; }
    bool busy() const { return m_busy; }

    // The local checks: name required, the account e-mail pattern, a password of 6+ characters
    // (always for a new account, when one was typed for an edit).
    static UserFormErrors fieldErrors(const QString &name, const QString &email, const QString &password, bool isNew);
    // The "users_save" body: texts trimmed; `id` and `new_password` (only when typed) for an
    // edit, `password` for a new account.
    static QVariantMap saveBody(const TeamMember &member, const QString &name, const QString &email,
                                const QString &phone, const QString &role, const QString &password);

    // True when the service took it (the sheet then closes with true).
    QCoro::Task<bool> saveTask(QString name, QString email, QString phone, QString password);
    Q_INVOKABLE void save(const QString &name, const QString &email, const QString &phone, const QString &password);

signals:
    void recordChanged();
    void roleChanged();
    void errorsChanged();
    void busyChanged();
    void saved();

private:
    TeamMember m_member;
    QString m_role = QStringLiteral("technician");
    UserFormErrors m_errors;
    bool m_busy = false;
};

// The team page ("users_list"): the accounts with their look, the form, block and activate,
// the photo and opening a staff member's account.
class TeamController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // The accounts, each a TeamMember.
    Q_PROPERTY(QVariantList users READ users NOTIFY replyChanged)
public:
    explicit TeamController(QObject *parent = nullptr);

    QVariantList users() const { return m_users; }

    // The members of a "users_list" data list, each a TeamMember.
    static QVariantList rows(const QVariantList &data);
    QList<TeamMember> members() const;

    QCoro::Task<void> formTask(TeamMember user);
    QCoro::Task<void> toggleTask(TeamMember user);
    QCoro::Task<void> enterTask(TeamMember user);
    QCoro::Task<void> photoTask(TeamMember user);

    // QML entry points; they never throw. A member without an id opens the form for a new account.
    Q_INVOKABLE void openForm(const TeamMember &user = {});
    Q_INVOKABLE void toggle(const TeamMember &user);
    Q_INVOKABLE void enter(const TeamMember &user);
    Q_INVOKABLE void photo(const TeamMember &user);

protected:
    void onReply(const QVariantMap &reply) override;

private:
    QVariantList m_users;
};

// The permission keys each role has: only an exact true of the answer is on.
class RoleMatrix
{
public:
    // Throws ApiException("generic") when a role is not an object.
    static RoleMatrix fromJson(const QVariantMap &matrix);
    // The "matrix" a save sends: every role with its keys.
    QVariantMap toJson() const;

    bool value(const QString &role, const QString &key) const { return m_roles.value(role).value(key); }
    // A missing role is made with that key alone.
    void set(const QString &role, const QString &key, bool on) { m_roles[role].insert(key, on); }

private:
    QMap<QString, QMap<QString, bool>> m_roles;
};

// The role permissions page ("settings_permissions"): the keys in the answer's order, the
// matrix of every role, the technicians' repairs scope, and the save.
class PermissionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList keys READ keys NOTIFY loadedChanged)
    // Grows with every change of the matrix or the scope (bindings that call value()).
    Q_PROPERTY(int revision READ revision NOTIFY matrixChanged)
    // "own", "view", "all", or "" when the answer had none.
    Q_PROPERTY(QString scope READ scope NOTIFY matrixChanged)
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY loadedChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QVariant error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY matrixChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit PermissionsController(QObject *parent = nullptr) : QObject(parent) {}

    QStringList keys() const { return m_keys; }
    const RoleMatrix &matrix() const { return m_matrix; }
    QString scope() const { return m_scope.value_or(QString()); }
    bool hasScope() const { return m_scope.has_value(); }
    bool loaded() const { return m_loaded; }
    QVariant error() const { return m_error; }
    bool dirty() const { return m_dirty; }
    bool busy() const { return m_busy; }
    int revision() const { return m_revision; }

    // What a "settings_permissions" answer gives: its keys, the matrix (only an exact true is
    // true) and the scope (none unless a text). Throws ApiException("generic") when `keys`
    // is not a list or a role of `matrix` is not an object.
    struct Loaded
    {
        QStringList keys;
        RoleMatrix matrix;
        std::optional<QString> scope;
    };
    static Loaded read(const QVariantMap &answer);
    // {matrix, repairs_scope (only with a scope)}.
    static QVariantMap saveBody(const RoleMatrix &matrix, const std::optional<QString> &scope);
    // The icon of a permission key (a default one for keys not known here).
    static QString keyIcon(const QString &key);
    static QString scopeIcon(const QString &scope);

    Q_INVOKABLE bool value(const QString &role, const QString &key, int revision = 0) const;
    Q_INVOKABLE void setValue(const QString &role, const QString &key, bool on);
    Q_INVOKABLE void chooseScope(const QString &scope);
    Q_INVOKABLE QString icon(const QString &key) const { return keyIcon(key); }
    Q_INVOKABLE QString iconOfScope(const QString &scope) const { return scopeIcon(scope); }

    QCoro::Task<void> loadTask();
    QCoro::Task<bool> saveTask();
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();

signals:
    void loadedChanged();
    void matrixChanged();
    void errorChanged();
    void busyChanged();

private:
    QStringList m_keys;
    RoleMatrix m_matrix;
    std::optional<QString> m_scope;
    bool m_loaded = false;
    QVariant m_error;
    bool m_dirty = false;
    bool m_busy = false;
    int m_revision = 0;
};

/*
 * Drives the team list, the account form and the role permissions page. A QML call starts a
 * coroutine through runDetached; the coroutine awaits a dialog or an ApiClient request, reports
 * the outcome with a toast or an error property, and then updates or reloads its controller. A
 * page can close during an await, so the coroutines that use their controller afterwards keep a
 * QPointer and test it first. Permission edits stay local in the matrix and scope until a save
 * posts them together, and that save is refused before a load has succeeded.
 */
#include "features/settings/team_pages.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/storage/private_temp.h"
#include "core/utils/account_email.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/photo_pick.h"
#include "core/utils/validators.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QPointer>
#include <QTemporaryFile>

namespace {
const QString kTeam = QStringLiteral("team");
const QString kPermissions = QStringLiteral("permissions");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }
QString _t(const char *key) { return _t(QString::fromLatin1(key)); }
QString glyph(char16_t code) { return QString(QChar(code)); }

QCoro::Task<void> refreshIgnoringFailure()
{
    // Everything thrown is swallowed here, so the detached caller gets no failure to report.
    try {
        co_await SessionService::I().refreshMe();
    } catch (...) {
    }
}
} // namespace

// --- role look ---

namespace RoleLook {
MvColor color(const QString &role)
{
    if (role == QLatin1String("admin"))
        return {0xFF124E4A, 0xFF379683};
    if (role == QLatin1String("cashier"))
        return {0xFF3B6FB6, 0xFF6F9EE8};
    return {0xFFE8590C, 0xFFF08A4B};
}

QString icon(const QString &role)
{
    if (role == QLatin1String("admin"))
        return glyph(0xE40C);
    if (role == QLatin1String("cashier"))
        return glyph(0xE3EC);
    // Technician and unknown or empty roles share this icon, just as they share the last color
    // above.
    return glyph(0xE5D4);
}

QString labelKey(const QString &role) { return QStringLiteral("role.") + role; }

QStringList roles() { return {QStringLiteral("admin"), QStringLiteral("cashier"), QStringLiteral("technician")}; }
} // namespace RoleLook

RoleLookQml *RoleLookQml::create(QQmlEngine *, QJSEngine *)
{
    // Built on the first call and kept for the life of the process. C++ ownership keeps the QML
    // engine from deleting it, which would leave the static pointer dangling for a later call.
    static auto *instance = new RoleLookQml();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

// The unnamed number is not used in the result. A binding that passes a changing property here is
// evaluated again when that property changes.
QColor RoleLookQml::color(const QString &role, int) const { return RoleLook::color(role).color(); }

QString RoleLookQml::label(const QString &role, int) const { return _t(RoleLook::labelKey(role)); }

void refreshProfileQuietly() { runDetached(refreshIgnoringFailure(), QStringLiteral("profile")); }

// --- user form ---

QCoro::Task<bool> showUserFormSheet(TeamMember member)
{
    QVariantMap args;
    args.insert(QStringLiteral("member"), QVariant::fromValue(member));
    const QVariant result = co_await showAppSheet(Sheets::UserFormSheet, args);
    // A sheet that closes without a result gives an invalid QVariant, which converts to false and
    // so counts as not saved.
    co_return result.toBool();
}

void UserFormController::setMember(const TeamMember &member)
{
    m_member = member;
    emit recordChanged();
    // Goes through setRole so that roleChanged fires only on a real change. On a fresh form m_role
    // is "technician", so a member without a role emits recordChanged alone, while a cashier emits
    // both signals.
    setRole(member.startRole());
}

bool UserFormController::isMe() const { return m_member.isMe; }

void UserFormController::setRole(const QString &role)
{
    if (role == m_role)
        return;
    m_role = role;
    emit roleChanged();
}

QStringList UserFormErrors::keys() const
{
    QStringList out;
    if (!email.isEmpty())
        out.append(QStringLiteral("email"));
    if (!name.isEmpty())
        out.append(QStringLiteral("name"));
    if (!pass.isEmpty())
        out.append(QStringLiteral("pass"));
    return out;
}

UserFormErrors UserFormController::fieldErrors(const QString &name, const QString &email, const QString &password,
                                               bool isNew)
{
    UserFormErrors errors;
    errors.name = V::required(name);
    errors.email = accountEmailError(email);
    // An edit with an empty password field asks for no password change, so it is not checked;
    // saveBody leaves "new_password" out in the same case.
    if (isNew || !password.isEmpty())
        errors.pass = V::password(password);
    return errors;
}

QVariantMap UserFormController::saveBody(const TeamMember &member, const QString &name, const QString &email,
                                         const QString &phone, const QString &role, const QString &password)
{
    // The texts are trimmed, but the password below goes out exactly as typed, the same text that
    // fieldErrors checked.
    QVariantMap body{{QStringLiteral("name"), name.trimmed()},
                     {QStringLiteral("email"), email.trimmed()},
                     {QStringLiteral("phone"), phone.trimmed()},
                     {QStringLiteral("role"), role}};
    if (member.isNew()) {
        body.insert(QStringLiteral("password"), password);
    } else {
        body.insert(QStringLiteral("id"), member.id);
        if (!password.isEmpty())
            body.insert(QStringLiteral("new_password"), password);
    }
    return body;
}

QCoro::Task<bool> UserFormController::saveTask(QString name, QString email, QString phone, QString password)
{
    // A second save while the first request is still running ends here, so one form does not post
    // the same account twice.
    if (m_busy)
        co_return false;
    QPointer<UserFormController> self(this);
    m_errors = fieldErrors(name, email, password, isNew());
    // Emitted even when no check failed, so that messages of an earlier attempt disappear.
    emit errorsChanged();
    if (!m_errors.isEmpty())
        co_return false;
    m_busy = true;
    emit busyChanged();
    // Built before the await from the member and role of this moment; a later change in the form
    // does not alter what is sent.
    const QVariantMap body = saveBody(m_member, name, email, phone, m_role, password);
    bool done = false;
    try {
        co_await ApiClient::I().post(QStringLiteral("users_save"), body);
        done = true;
        Toast::I().success(_t("common.saved"));
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // The form may be gone by now. The caller still learns whether the save worked, because `done`
    // lives in the coroutine and not in the controller.
    if (!self)
        co_return done;
    self->m_busy = false;
    emit self->busyChanged();
    // Comes last because a handler may close the sheet and with it this controller; after the
    // signal only the local `done` is read.
    if (done)
        emit self->saved();
    co_return done;
}

void UserFormController::save(const QString &name, const QString &email, const QString &phone, const QString &password)
{
    runDetached(saveTask(name, email, phone, password), kTeam);
}

// --- team page ---

TeamController::TeamController(QObject *parent) : OneReplyController(QStringLiteral("users_list"), parent)
{
    setFollowsBus(false);
}

QVariantList TeamController::rows(const QVariantList &data)
{
    QVariantList out;
    // An entry that is not a map is read as an empty one rather than skipped.
    for (const QVariant &v : data)
        out.append(QVariant::fromValue(TeamMember::fromJson(v.toMap())));
    return out;
}

QList<TeamMember> TeamController::members() const
{
    QList<TeamMember> out;
    for (const QVariant &v : m_users)
        out.append(v.value<TeamMember>());
    return out;
}

void TeamController::onReply(const QVariantMap &reply)
{
    // A reply whose "data" is missing or not a list gives an empty list of accounts, not an error.
    m_users = rows(reply.value(QStringLiteral("data")).toList());
}

// The account is taken by value, here and in the other tasks, because the coroutine outlives the
// call: the reference that openForm receives may be invalid by the time the sheet closes.
QCoro::Task<void> TeamController::formTask(TeamMember user)
{
    QPointer<TeamController> self(this);
    const bool saved = co_await showUserFormSheet(user);
    if (self && saved)
        co_await self->loadTask();
}

QCoro::Task<void> TeamController::toggleTask(TeamMember user)
{
    QPointer<TeamController> self(this);
    // Chooses the wording of the question. statusBody reads the same copy of the account, so the
    // question and the request agree even if the list is reloaded while the dialog is open.
    const bool active = user.active();
    const bool sure = co_await confirmDialog(_t(active ? "team.block_q" : "team.unblock_q"), active,
                                             _t(active ? "team.block" : "team.unblock"),
                                             user.name);
    if (!sure)
        co_return;
    try {
        co_await ApiClient::I().post(QStringLiteral("users_status"), user.statusBody());
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    // The toast does not depend on the page, so it shows even when the page has closed; only the
    // reload needs the controller.
    Toast::I().success(_t("common.saved"));
    if (self)
        co_await self->loadTask();
}

QCoro::Task<void> TeamController::enterTask(TeamMember user)
{
    // No QPointer is needed in this task: after the awaits it uses only its own copies and the
    // singletons, no member of the controller.
    const QString name = user.name;
    const QString title = _t("staff_switch.enter");
    const QString text = AppTranslations::I().trParams(QStringLiteral("staff_switch.confirm"), {{QStringLiteral("name"), name}});
    const bool sure = co_await confirmDialog(title, false, title, text);
    if (!sure)
        co_return;
    try {
        co_await SessionService::I().enterStaff(int(user.id));
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    Toast::I().success(AppTranslations::I().trParams(QStringLiteral("staff_switch.entered"), {{QStringLiteral("name"), name}}));
}

QCoro::Task<void> TeamController::photoTask(TeamMember user)
{
    QPointer<TeamController> self(this);
    const std::optional<QByteArray> jpeg = co_await pickRepairPhoto();
    // No photo came back from the picker, so the task ends without a message.
    if (!jpeg)
        co_return;
    // The client sends files from disk: a private temporary copy lives until the upload ends.
    const std::unique_ptr<QTemporaryFile> file = PrivateTemp::write(*jpeg, QStringLiteral("user"), QStringLiteral("jpg"));
    if (!file) {
        Toast::I().error(_t("err.generic"));
        co_return;
    }
    const QString path = file->fileName();
    const QVariantMap fields{{QStringLiteral("user_id"), user.id}};
    try {
        co_await ApiClient::I().upload(QStringLiteral("users_photo"), path, QStringLiteral("photo"), fields);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    Toast::I().success(_t("staff_photo.saved"));
    // A new photo of one's own account also calls for a fresh session profile. It runs detached,
    // so the list reload below does not wait for it and its failure stays silent.
    if (user.isMe)
        refreshProfileQuietly();
    if (self)
        co_await self->loadTask();
}

void TeamController::openForm(const TeamMember &user) { runDetached(formTask(user), kTeam); }
void TeamController::toggle(const TeamMember &user) { runDetached(toggleTask(user), kTeam); }
void TeamController::enter(const TeamMember &user) { runDetached(enterTask(user), kTeam); }
void TeamController::photo(const TeamMember &user) { runDetached(photoTask(user), kTeam); }

// --- role permissions ---

PermissionsController::Loaded PermissionsController::read(const QVariantMap &answer)
{
    const QVariant keys = answer.value(QStringLiteral("keys"));
    // A missing "keys" has an invalid type and throws as well. The other parts are tolerated:
    // without "matrix" the result is an empty matrix, and a scope that is not a text counts as
    // none. An empty text is still a scope and is sent back by a save.
    if (keys.typeId() != QMetaType::QVariantList)
        throw ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QStringLiteral("keys is not a list"));
    Loaded out;
    for (const QVariant &k : keys.toList())
        out.keys.append(k.toString());
    out.matrix = RoleMatrix::fromJson(answer.value(QStringLiteral("matrix")).toMap());
    const QVariant scope = answer.value(QStringLiteral("repairs_scope"));
    if (scope.typeId() == QMetaType::QString)
        out.scope = scope.toString();
    return out;
}

RoleMatrix RoleMatrix::fromJson(const QVariantMap &matrix)
{
    RoleMatrix out;
    for (auto it = matrix.begin(); it != matrix.end(); ++it) {
        // Throws instead of skipping the role, because a role dropped here would also be absent
        // from the body that toJson builds for the save.
        if (it.value().typeId() != QMetaType::QVariantMap)
            throw ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QStringLiteral("role is not an object"));
        // The lookup creates the role at once, so a role with an empty object is kept and sent
        // back too.
        QMap<QString, bool> &flags = out.m_roles[it.key()];
        const QVariantMap role = it.value().toMap();
        for (auto f = role.begin(); f != role.end(); ++f)
            flags.insert(f.key(), f.value().typeId() == QMetaType::Bool && f.value().toBool());
    }
    return out;
}

QVariantMap RoleMatrix::toJson() const
{
    QVariantMap out;
    // Keys that are off are written as false, not left out, and roles or keys added through set
    // are included.
    for (auto it = m_roles.begin(); it != m_roles.end(); ++it) {
        QVariantMap flags;
        for (auto f = it.value().begin(); f != it.value().end(); ++f)
            flags.insert(f.key(), f.value());
        out.insert(it.key(), flags);
    }
    return out;
}

QVariantMap PermissionsController::saveBody(const RoleMatrix &matrix, const std::optional<QString> &scope)
{
    QVariantMap body{{QStringLiteral("matrix"), matrix.toJson()}};
    if (scope)
        body.insert(QStringLiteral("repairs_scope"), *scope);
    return body;
}

QString PermissionsController::keyIcon(const QString &key)
{
    static const QHash<QString, char16_t> icons{
        {"repairs_add", 0xE3D4}, {"repairs_edit", 0xE3B4}, {"customers", 0xE68C}, {"trading", 0xE0A0},
        {"inventory", 0xE478},   {"sales", 0xE3EC},        {"debts", 0xE588},     {"purchases", 0xE4B4},
        {"categories", 0xE1E0},  {"fault_presets", 0xE5D4}, {"reports", 0xE154},  {"expenses", 0xE1D2},
    };
    // A key missing from the table gets the fallback code: "sales" gives 0xE3EC, an unlisted key
    // 0xE2FA.
    return glyph(icons.value(key, 0xE2FA));
}

QString PermissionsController::scopeIcon(const QString &scope)
{
    if (scope == QLatin1String("own"))
        return glyph(0xE4C2);
    if (scope == QLatin1String("view"))
        return glyph(0xE220);
    // Covers "all" as well as an empty or unknown scope.
    return glyph(0xE68C);
}

bool PermissionsController::value(const QString &role, const QString &key, int) const
{
    // An unknown role or key reads as off and adds nothing to the matrix. The unnamed number only
    // lets a binding depend on `revision`.
    return m_matrix.value(role, key);
}

void PermissionsController::setValue(const QString &role, const QString &key, bool on)
{
    // The state changes first and the signal goes out last, so bindings that wake up read the new
    // flag, revision and dirty mark. Nothing compares with the loaded values: switching a key on
    // and off again raises the revision by 2 and leaves the page dirty.
    m_matrix.set(role, key, on);
    m_dirty = true;
    ++m_revision;
    emit matrixChanged();
}

void PermissionsController::chooseScope(const QString &scope)
{
    // Any text is stored, and choosing the current scope again still marks the page dirty.
    m_scope = scope;
    m_dirty = true;
    ++m_revision;
    emit matrixChanged();
}

QCoro::Task<void> PermissionsController::loadTask()
{
    QPointer<PermissionsController> self(this);
    // The answer is gathered in locals, so members stay untouched until it has been read
    // completely. A malformed answer throws in read and is handled like a failed request.
    std::optional<Loaded> got;
    QVariant failure;
    try {
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("settings_permissions"));
        got = read(answer);
    } catch (...) {
        failure = failureValue(std::current_exception());
    }
    if (!self)
        co_return;
    // A failed reload changes only the error; the earlier keys, matrix, scope and unsaved edits
    // remain.
    if (!got) {
        m_error = failure;
        emit errorChanged();
        co_return;
    }
    // All members are set before the first signal, so a handler of any of the three signals sees
    // one consistent state. Unsaved edits are replaced by the server's values, which is why the
    // dirty mark is cleared.
    m_keys = got->keys;
    m_matrix = got->matrix;
    m_scope = got->scope;
    m_loaded = true;
    m_dirty = false;
    ++m_revision;
    m_error = QVariant();
    emit errorChanged();
    emit loadedChanged();
    emit matrixChanged();
}

QCoro::Task<bool> PermissionsController::saveTask()
{
    // Without a load the matrix is still empty, and posting it would send a body with no roles.
    if (m_busy || !m_loaded)
        co_return false;
    QPointer<PermissionsController> self(this);
    m_busy = true;
    emit busyChanged();
    const QVariantMap body = saveBody(m_matrix, m_scope);
    bool done = false;
    try {
        co_await ApiClient::I().post(QStringLiteral("settings_permissions"), body);
        co_await SessionService::I().refreshMe();
        done = true;
        Toast::I().success(_t("common.saved"));
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (!self)
        co_return done;
    if (done) {
        // `dirty` notifies through matrixChanged. The revision stays the same because no flag or
        // scope changed. After a failure the mark remains, so the edits still show as unsaved.
        self->m_dirty = false;
        emit self->matrixChanged();
    }
    // Reached after success and failure alike; otherwise the guard at the top would refuse every
    // later save.
    self->m_busy = false;
    emit self->busyChanged();
    co_return done;
}

void PermissionsController::load() { runDetached(loadTask(), kPermissions); }
void PermissionsController::save() { runDetached(saveTask(), kPermissions); }

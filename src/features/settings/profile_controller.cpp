/*
 * Shows the session's user and runs the password change and the sign-out. The identity getters
 * read SessionService on each call and keep no copy, so forwarding its profileChanged as
 * identityChanged is what makes bound properties refresh. A password change goes through the local
 * checks first and reaches the service only when they leave no message; the errors, the busy flag
 * and the checkbox state share the one signal changed.
 */
#include "features/settings/profile_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "core/utils/validators.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("profile");

QString t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

ProfileController::ProfileController(QObject *parent) : QObject(parent)
{
    connect(&SessionService::I(), &SessionService::profileChanged, this, &ProfileController::identityChanged);
}

QString ProfileController::name() const { return SessionService::I().user().name; }
QString ProfileController::email() const { return SessionService::I().user().email; }
QString ProfileController::initial() const { return initialOf(name()); }
QString ProfileController::roleKey() const { return QStringLiteral("role.") + SessionService::I().role(); }
QString ProfileController::storeName() const { return SessionService::I().storeName(); }

void ProfileController::setLogoutOthers(bool on)
{
    if (on == m_logoutOthers)
        return;
    m_logoutOthers = on;
    emit changed();
}

QStringList PasswordErrors::keys() const
{
    QStringList out;
    if (!confirm.isEmpty())
        out.append(QStringLiteral("confirm"));
    if (!cur.isEmpty())
        out.append(QStringLiteral("cur"));
    if (!next.isEmpty())
        out.append(QStringLiteral("next"));
    return out;
}

// The checks are independent, so several messages can appear at once: an empty current password
// with "abcdef" repeated as "abcdeg" sets both cur and confirm.
PasswordErrors ProfileController::fieldErrors(const QString &current, const QString &next, const QString &confirm)
{
    PasswordErrors errors;
    if (current.isEmpty())
        errors.cur = t("val.required");
    errors.next = V::password(next);
    if (confirm != next)
        errors.confirm = t("prof.mismatch");
    return errors;
}

QVariantMap ProfileController::changeBody(const QString &current, const QString &next, const QString &confirm,
                                          bool logoutOthers)
{
    return {{QStringLiteral("current_password"), current},
            {QStringLiteral("new_password"), next},
            {QStringLiteral("new_password_confirm"), confirm},
            {QStringLiteral("logout_others"), logoutOthers ? 1 : 0}};
}

// The strings are taken by value because the coroutine suspends and can outlast the caller's
// arguments. m_errors is replaced on every attempt, which also clears the messages of an earlier
// one.
QCoro::Task<bool> ProfileController::changeTask(QString current, QString next, QString confirm)
{
    QPointer<ProfileController> self(this);
    m_errors = fieldErrors(current, next, confirm);
    emit changed();
    if (!m_errors.isEmpty())
        co_return false;
    m_busy = true;
    emit changed();
    const QVariantMap body = changeBody(current, next, confirm, m_logoutOthers);
    bool done = false;
    try {
        co_await ApiClient::I().post(QStringLiteral("auth_change_password"), body);
        // Reached only if the post did not throw; a failure is shown as a toast and leaves done
        // false.
        done = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // The controller may be gone after the wait. The result is a local of the coroutine, so it can
    // still be returned, but members and signals are off limits.
    if (!self)
        co_return done;
    if (done) {
        emit self->passwordChanged();
        Toast::I().success(t("prof.changed"));
    }
    self->m_busy = false;
    emit self->changed();
    co_return done;
}

// Uses no member of this object after the dialog, so it needs no guarded pointer like the one in
// changeTask.
QCoro::Task<void> ProfileController::signOutTask()
{
    const bool sure = co_await confirmDialog(t("auth.logout"), true, t("auth.logout"), t("auth.logout_confirm"));
    if (sure)
        co_await SessionService::I().logout();
}

void ProfileController::change(const QString &current, const QString &next, const QString &confirm)
{
    runDetached(changeTask(current, next, confirm), kArea);
}

void ProfileController::signOut() { runDetached(signOutTask(), kArea); }

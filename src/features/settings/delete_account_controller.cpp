/*
 * Runs an account or store deletion from the page's input to the local sign-out. The constructor
 * reads the session's role once, and that fixes both the starting scope and whether the scope may
 * change. A deletion passes the password and confirmation checks, then a confirm dialog, then the
 * request; a refusal ends up under the password field or in a toast. The coroutine can outlive the
 * controller, so after each wait it reaches the members through a checked QPointer.
 */
#include "features/settings/delete_account_controller.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QPointer>

#include <optional>

namespace {
const QString kArea = QStringLiteral("account deletion");
const QString kStore = QStringLiteral("store");
const QString kUser = QStringLiteral("user");

QString t(const QString &key) { return AppTranslations::I().tr(key); }

// Turns a task with a result into one without, for runDetached. The task is taken by value so that
// it lives in this coroutine's frame while it is awaited; an exception still passes through.
QCoro::Task<void> discardBool(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace

DeleteAccountController::DeleteAccountController(QObject *parent)
    : QObject(parent), m_admin(SessionService::I().role() == QLatin1String("admin")),
      m_scope(initialScope(SessionService::I().role()))
{
}

void DeleteAccountController::setScope(const QString &scope)
{
    // Users who are not admins keep the scope they started with, and a text other than the two
    // known scopes is ignored, so m_scope always holds a value that the request can carry.
    if (!m_admin || scope == m_scope || (scope != kStore && scope != kUser))
        return;
    m_scope = scope;
    emit changed();
}

void DeleteAccountController::setConfirmed(bool on)
{
    if (on == m_confirmed)
        return;
    m_confirmed = on;
    emit changed();
}

QString DeleteAccountController::initialScope(const QString &role)
{
    return role == QLatin1String("admin") ? kStore : kUser;
}

QVariantMap DeleteAccountController::body(const QString &password, const QString &scope, const QString &reason)
{
    return {{QStringLiteral("password"), password},
            {QStringLiteral("scope"), scope},
            {QStringLiteral("reason"), reason.trimmed()}};
}

DeleteRefusal DeleteAccountController::refusal(const ApiException &e)
{
    // The lookup relies on tr() giving back the key itself when it has no text. For a code "abc"
    // the key is "del.err_abc"; if that same string comes back, the general text for "abc" is used
    // instead.
    const QString key = QStringLiteral("del.err_") + e.code;
    if (e.code == QLatin1String("wrong_password"))
        return {t(key), QString()};
    const QString own = t(key);
    return {QString(), own != key ? own : ApiException::errorText(e.code)};
}

// The texts are taken by value because the coroutine reads them after it has suspended, when a
// caller's references could be gone.
QCoro::Task<void> DeleteAccountController::deleteTask(QString password, QString reason)
{
    QPointer<DeleteAccountController> self(this);
    // Just an empty password is refused here; one made of spaces goes through, since it is sent as
    // typed. The signal goes out before the return so that the page shows the new error or drops
    // the old one.
    m_passwordError = password.isEmpty() ? t(QStringLiteral("val.required")) : QString();
    emit changed();
    if (!m_passwordError.isEmpty() || !m_confirmed)
        co_return;
    const bool store = m_scope == kStore;
    const bool sure = co_await confirmDialog(t(store ? QStringLiteral("del.confirm_store_t") : QStringLiteral("del.confirm_user_t")),
                                             true, t(QStringLiteral("del.button")), t(QStringLiteral("del.confirm_text")));
    if (!sure || !self)
        co_return;
    m_busy = true;
    emit changed();
    const QVariantMap sent = body(password, m_scope, reason);
    // Stays empty when the request throws, which is how the code after the handlers tells a
    // deletion from a refusal.
    std::optional<QVariantMap> reply;
    try {
        reply = co_await ApiClient::I().post(QStringLiteral("account_delete"), sent);
    } catch (const ApiException &e) {
        const DeleteRefusal shown = refusal(e);
        if (!shown.field.isEmpty()) {
            // The field text needs the controller; the toasts do not, so they appear even when the
            // page has been closed meanwhile.
            if (self)
                self->m_passwordError = shown.field;
        } else {
            Toast::I().error(shown.toast);
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (reply) {
        const QString date = Fmt::date(reply->value(QStringLiteral("purge_at")));
        Toast::I().success(AppTranslations::I().trParams(QStringLiteral("del.done"), {{QStringLiteral("date"), date}}));
        co_await SessionService::I().logout(false);
    }
    // The controller may have been destroyed during the request or the sign-out, so busy is
    // cleared just when it still exists.
    if (!self)
        co_return;
    self->m_busy = false;
    emit self->changed();
}

void DeleteAccountController::remove(const QString &password, const QString &reason)
{
    runDetached(deleteTask(password, reason), kArea);
}

void DeleteAccountController::readMore()
{
    runDetached(discardBool(Launch::page(SessionService::I().pageUrl(QStringLiteral("deletion")))), kArea);
}

/*
 * Runs one password reset request for a form. send() ignores calls while busy and otherwise starts
 * sendTask(), which checks the address, raises busy, posts the trimmed e-mail and sets sent once
 * the call returns. An ApiException becomes a toast and leaves sent as it was.
 */
#include "features/auth/forgot_controller.h"

#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/validators.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
QString _endpoint() { return QStringLiteral("auth_forgot_password"); }
QVariantMap _body(const QString &email) { return {{QStringLiteral("email"), email.trimmed()}}; }
} // namespace

ForgotController::ForgotController(QObject *parent) : QObject(parent), m_email(AppStorage::lastEmail()) {}

void ForgotController::setEmail(const QString &v)
{
    if (v == m_email)
        return;
    m_email = v;
    emit emailChanged();
}

void ForgotController::setBusy(bool b)
{
    if (b == m_busy)
        return;
    m_busy = b;
    emit busyChanged();
}

void ForgotController::send()
{
    if (m_busy)
        return;
    runDetached(sendTask(), QStringLiteral("auth reset"));
}

QCoro::Task<void> ForgotController::sendTask()
{
    m_emailError = V::email(m_email);
    emit emailErrorChanged();
    if (!m_emailError.isEmpty())
        co_return;
    setBusy(true);
    // The controller can be destroyed while the request is pending, so member access after the
    // co_await goes through this guard.
    QPointer<ForgotController> self(this);
    const QVariantMap body = _body(m_email);
    try {
        const QString endpoint = _endpoint();
        co_await ApiClient::I().post(endpoint, body);
        if (self) {
            m_sent = true;
            emit sentChanged();
        }
    } catch (const ApiException &e) {
        Toast::I().error(e);
    } catch (...) {
        if (self)
            setBusy(false);
        // Busy is lowered before rethrowing because the reset below is skipped; left raised, it
        // would make send() refuse further requests.
        throw;
    }
    if (self)
        setBusy(false);
}

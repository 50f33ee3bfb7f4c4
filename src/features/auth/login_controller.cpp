/*
 * Signs a user in from a form. submit() ignores calls while busy and otherwise starts
 * submitTask(), which clears the banner, checks both fields, posts the credentials with a device
 * name, stores the session and changes the route. A refusal sets the banner text and then emits
 * failed(), while other exceptions leave the task after busy is lowered.
 */
#include "features/auth/login_controller.h"

#include "core/nav/app_nav.h"
#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/validators.h"

#include <QPointer>
#include <QSysInfo>

namespace {
QString _endpoint() { return QStringLiteral("auth_login"); }

QVariantMap _body(const QString &email, const QString &password)
{
    return {{QStringLiteral("email"), email.trimmed()},
            {QStringLiteral("password"), password},
            {QStringLiteral("device_name"), LoginController::deviceName()}};
}
} // namespace

LoginController::LoginController(QObject *parent) : QObject(parent), m_email(AppStorage::lastEmail()) {}

void LoginController::setEmail(const QString &v)
{
    if (v == m_email)
        return;
    m_email = v;
    emit emailChanged();
}

void LoginController::setPassword(const QString &v)
{
    if (v == m_password)
        return;
    m_password = v;
    emit passwordChanged();
}

void LoginController::setBusy(bool b)
{
    if (b == m_busy)
        return;
    m_busy = b;
    emit busyChanged();
}

void LoginController::setErrorText(const QString &t)
{
    // Unlike the other setters this one also signals when the text is unchanged.
    m_errorText = t;
    emit errorTextChanged();
}

QString LoginController::deviceName()
{
    return deviceName(QSysInfo::productVersion());
}

QString LoginController::deviceName(const QString &osVersion)
{
    const QString v = osVersion.trimmed();
    if (v.isEmpty() || v == QLatin1String("unknown"))
        return QStringLiteral("Mac");
    // The limit applies to the joined text: " 14.5 " is trimmed to "14.5", then platform, space
    // and version are cut to 30 characters together.
    return (AppConfig::platform() + u' ' + v).left(30);
}

bool LoginController::validate()
{
    m_emailError = V::email(m_email);
    m_passwordError = V::password(m_password);
    emit checksChanged();
    // Both checks have already run here, so two invalid fields show their messages at once.
    return m_emailError.isEmpty() && m_passwordError.isEmpty();
}

void LoginController::submit()
{
    if (m_busy)
        return;
    runDetached(submitTask(), QStringLiteral("auth sign-in"));
}

QCoro::Task<void> LoginController::submitTask()
{
    setErrorText({});
    if (!validate())
        co_return;
    setBusy(true);
    QPointer<LoginController> self(this);
    // Copied before the first suspension, since the field may be edited or the controller
    // destroyed during the request.
    const QString email = m_email.trimmed();
    const QVariantMap body = _body(m_email, m_password);
    try {
        const QString endpoint = _endpoint();
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        // The session is saved before homeRoute() is read, and the e-mail is remembered only after
        // the sign-in went through. These steps use no members, so they finish even if the form is
        // gone.
        co_await SessionService::I().save(reply);
        co_await AppStorage::setLastEmail(email);
        AppNav::replaceAll(SessionService::I().homeRoute());
    } catch (const ApiException &e) {
        if (self) {
            setErrorText(e.message());
            emit failed();
        }
    } catch (...) {
        if (self)
            setBusy(false);
        throw;
    }
    if (self)
        setBusy(false);
}

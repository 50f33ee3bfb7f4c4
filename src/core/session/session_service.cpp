/*
 * Holds the signed-in session: the profile in memory with its decoded form, the stored tokens, and
 * the moves between owner, staff member, branch and signed out. A move updates storage and the
 * profile, then ends in restart() or toLogin(), which replace the screens and schedule the
 * deletion of the Scoped controllers. While the owner acts as a staff member, the owner's token
 * and profile are kept aside in storage so that backToOwner() can put them back. The reading
 * methods answer from the decoded profile and from storage, without a request.
 */
#include "core/session/session_service.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/toast.h"
#include "core/utils/min_wait.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>

#ifndef MORVELTA_SUPPORT_EMAIL
#define MORVELTA_SUPPORT_EMAIL "support@morvelta.app"
#endif
#ifndef MORVELTA_SUPPORT_WHATSAPP
#define MORVELTA_SUPPORT_WHATSAPP ""
#endif
#ifndef MORVELTA_WEB_HOST
#define MORVELTA_WEB_HOST ""
#endif

namespace {
// The owner's own profile, kept while the owner acts as a staff member.
const QString kOwnerProfile = QStringLiteral("owner_profile");

bool isMap(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QVariantMap || t == QMetaType::QVariantHash;
}

// Small helpers that build the request values outside the coroutines.
QString endpoint(const char *name) { return QString::fromLatin1(name); }
QVariantMap staffBody(int userId) { return {{QStringLiteral("user_id"), userId}}; }
QVariantMap branchBody(const QVariant &sCode)
{
    return {{QStringLiteral("action"), QStringLiteral("switch")}, {QStringLiteral("s_code"), sCode}};
}
QVariantMap logoutBody() { return {{QStringLiteral("installation_id"), AppStorage::installationId()}}; }

QCoro::Task<void> forgetOwnerProfile() { co_await AppStorage::removeRaw(kOwnerProfile); }

// The owner's kept profile lies under its own raw key, so it is removed by name along with the
// session.
QCoro::Task<void> clearStoredSession()
{
    co_await AppStorage::clearSession();
    co_await forgetOwnerProfile();
}
} // namespace

SessionService::SessionService(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_clearTimer);
    connect(&m_clearTimer, &QTimer::timeout, this, [] { Scoped::clear(); });
}

SessionService &SessionService::I()
{
    static auto *instance = new SessionService();
    return *instance;
}

SessionService *SessionService::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

SessionService::Defaults &SessionService::defaults()
{
    static Defaults d{QStringLiteral(MORVELTA_WEB_HOST), QStringLiteral(MORVELTA_SUPPORT_EMAIL),
                      QStringLiteral(MORVELTA_SUPPORT_WHATSAPP)};
    return d;
}

QCoro::Task<void> SessionService::init()
{
    if (const auto stored = AppStorage::profile())
        setProfile(*stored);
    ApiClient::I().onUnauthorized = [] { SessionService::I().onUnauthorized(); };
    co_return;
}

// Changes memory only; callers that want the profile to last store the map themselves. Both forms
// are replaced before the signal, so its listeners never see a new map with old decoded values.
void SessionService::setProfile(const QVariantMap &profile)
{
    m_profile = profile;
    m_decoded = SessionProfile::fromJson(profile);
    ++m_revision;
    emit profileChanged();
}

void SessionService::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void SessionService::resetForTests()
{
    m_profile.clear();
    m_decoded = {};
    m_busy = false;
    m_clearDelayMs = 600;
    m_clearTimer.stop();
    onSignedOut = nullptr;
    ++m_revision;
    emit profileChanged();
    emit busyChanged();
}

// --- reading ---

QString SessionService::supportEmail() const
{
    return m_decoded.hasSupportEmail ? m_decoded.supportEmail : defaults().supportEmail;
}

QString SessionService::supportTelegram() const { return m_decoded.supportTelegram; }

QString SessionService::supportWhatsApp() const
{
    return m_decoded.hasSupport ? m_decoded.supportWhatsApp : defaults().supportWhatsApp;
}

bool SessionService::loggedIn() const { return !AppStorage::token().isEmpty(); }

// Both halves are needed: the profile names an owner, and a stored owner token gives the way back.
bool SessionService::isActing() const
{
    return m_decoded.actingOwner.present && !AppStorage::ownerToken().isEmpty();
}

bool SessionService::can(const QString &name, int) const { return m_decoded.permissions.value(name, false); }

// Differs from can() for a permission the profile does not list: can() says false, this says true.
// A listed false is false in both.
bool SessionService::canOr(const QString &name, int) const
{
    const auto it = m_decoded.permissions.constFind(name);
    return it == m_decoded.permissions.cend() || *it;
}

bool SessionService::showField(const QString &name, int) const { return !m_decoded.hiddenFields.contains(name); }

QString SessionService::pageUrl(const QString &page) const
{
    const auto link = m_decoded.links.constFind(page);
    if (link != m_decoded.links.cend())
        return *link;
    QString host = defaults().webHost;
    if (host.isEmpty()) {
        const QUrl base(AppConfig::serviceBase());
        host = base.host();
        // port() is -1 when the base names none; a port of 8443 is appended as ":8443".
        if (base.port() > 0)
            host += u':' + QString::number(base.port());
    }
    QString language = AppTranslations::I().language();
    if (language.isEmpty())
        language = QStringLiteral("en");
    // For "deletion" in English the address ends in "delete-account?setlang=en&app=1".
    const QString path = page == QLatin1String("deletion") ? QStringLiteral("delete-account") : page;
    return QStringLiteral("https://") + host + u'/' + path + QStringLiteral("?setlang=") + language
           + QStringLiteral("&app=1");
}

// --- changing ---

QCoro::Task<void> SessionService::save(QVariantMap answer)
{
    // An answer without a text token leaves the stored one in use.
    const QVariant token = answer.value(QStringLiteral("token"));
    if (token.metaType().id() == QMetaType::QString) {
        const bool kept = co_await AppStorage::setToken(token.toString());
        // The credential store refused it (a locked keyring whose prompt was cancelled).
        if (!kept)
            Toast::I().info(AppTranslations::I().tr(QStringLiteral("auth.not_remembered")));
    }
    // The token has its own store and must not be written out with the profile.
    answer.remove(QStringLiteral("token"));
    answer.remove(QStringLiteral("success"));
    setProfile(answer);
    co_await AppStorage::setProfile(answer);
}

QCoro::Task<void> SessionService::refreshMe()
{
    const QString ep = endpoint("auth_me");
    const QVariantMap answer = co_await ApiClient::I().get(ep);
    co_await save(answer);
}

QCoro::Task<void> SessionService::enterStaff(int userId)
{
    // Taken before save() puts the staff member's token in its place.
    const QString ownerToken = AppStorage::token();
    // Acting does not nest: a second entry would overwrite the kept owner token with a staff
    // token.
    if (ownerToken.isEmpty() || isActing())
        co_return;
    const QString ep = endpoint("staff_login_as");
    const QVariantMap body = staffBody(userId);
    const QVariantMap answer = co_await ApiClient::I().post(ep, body);
    const QVariantMap ownerProfile = m_profile;
    co_await AppStorage::setOwnerToken(ownerToken);
    co_await AppStorage::setRaw(kOwnerProfile, ownerProfile);
    co_await ApiCache::clear();
    co_await save(answer);
    restart();
}

QCoro::Task<void> SessionService::backToOwner()
{
    // The flag turns away a second call and also makes onUnauthorized() return, so a refused token
    // during the steps does not start them again.
    if (m_busy)
        co_return;
    setBusy(true);
    try {
        co_await backToOwnerSteps();
    } catch (...) {
        // Cleared before rethrowing, or later calls would return at once.
        setBusy(false);
        throw;
    }
    setBusy(false);
}

QCoro::Task<void> SessionService::backToOwnerSteps()
{
    const QString ownerToken = AppStorage::ownerToken();
    const QString ep = endpoint("staff_login_back");
    const QVariantMap body;
    try {
        co_await ApiClient::I().post(ep, body);
    } catch (...) {
        // Going back works offline too.
    }
    // Without an owner token there is nobody to go back to, so this ends as a sign-out.
    if (ownerToken.isEmpty()) {
        co_await clearStoredSession();
        setProfile({});
        toLogin(false);
        co_return;
    }
    // The owner token is made current first and its kept copy dropped second; the reverse order
    // would leave a moment without it in storage.
    co_await AppStorage::setToken(ownerToken);
    co_await AppStorage::setOwnerToken(std::nullopt);
    co_await ApiCache::clear();
    // The owner's own profile comes back, so an offline restart never shows the staff
    // member's permissions to the owner.
    const QVariant kept = AppStorage::raw(kOwnerProfile);
    QVariantMap profile = isMap(kept) ? kept.toMap() : m_profile;
    profile.remove(QStringLiteral("acting_owner"));
    setProfile(profile);
    co_await AppStorage::setProfile(profile);
    co_await forgetOwnerProfile();
    restart();
}

QCoro::Task<void> SessionService::switchBranch(QVariant sCode)
{
    const QString ep = endpoint("branches");
    const QVariantMap body = branchBody(sCode);
    // A failed request throws here, before the tokens or the profile have been touched.
    const QVariantMap answer = co_await ApiClient::I().post(ep, body);
    // A branch switch ends any acting.
    co_await AppStorage::setOwnerToken(std::nullopt);
    co_await forgetOwnerProfile();
    co_await ApiCache::clear();
    co_await save(answer);
    restart();
}

QCoro::Task<void> SessionService::logout(bool callServer)
{
    // While acting, signing out means returning to the owner, who stays signed in; with callServer
    // false this is skipped and the session is cleared.
    if (callServer && isActing()) {
        co_await backToOwner();
        co_return;
    }
    if (callServer) {
        const QString ep = endpoint("auth_logout");
        const QVariantMap body = logoutBody();
        // A sign-out must work without the service, so an API error is logged and the local steps
        // go on.
        try {
            co_await ApiClient::I().post(ep, body);
        } catch (const ApiException &e) {
            qCDebug(lcSession).noquote() << "sign-out call failed:" << e.code;
        }
    }
    // The hook runs before the session is cleared, while the token is still stored.
    co_await signedOutHook();
    co_await clearStoredSession();
    setProfile({});
    toLogin(false);
}

QCoro::Task<void> SessionService::signedOutHook()
{
    if (onSignedOut)
        co_await onSignedOut();
}

void SessionService::signOut() { runDetached(logout(true), QStringLiteral("sign-out")); }

void SessionService::goBackToOwner() { runDetached(backToOwner(), QStringLiteral("back to owner")); }

void SessionService::onUnauthorized()
{
    // Several requests can be refused at once; after the token is gone the later ones stop here.
    if (!loggedIn() || m_busy)
        return;
    if (isActing()) {
        runDetached(backToOwner(), QStringLiteral("back to owner"));
        return;
    }
    if (onSignedOut)
        runDetached(onSignedOut(), QStringLiteral("push sign-out"));
    runDetached(clearStoredSession(), QStringLiteral("sign-out"));
    setProfile({});
    toLogin(true);
}

// The splash screen replaces the old screens first, since they may still use the controllers that
// the delayed clean-up deletes.
void SessionService::restart()
{
    AppNav::replaceAll(QStringLiteral("/splash"));
    clearScopedLater();
}

void SessionService::toLogin(bool unlessThere)
{
    if (!unlessThere || AppNav::current() != QLatin1String("/login"))
        AppNav::replaceAll(QStringLiteral("/login"));
    clearScopedLater();
}

// Starting a running timer restarts it: with a 600 ms delay, changes at 0 and 400 ms give one
// clean-up at 1000 ms.
void SessionService::clearScopedLater()
{
    // The old screens leave first; a second change before then moves the clean-up along.
    m_clearTimer.start(m_clearDelayMs);
}

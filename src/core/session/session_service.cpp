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

#include <QDebug>
#include <QRegularExpression>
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

QVariantMap mapOf(const QVariant &v)
{
    return isMap(v) ? v.toMap() : QVariantMap();
}

bool exactlyTrue(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

bool exactlyFalse(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Bool && !v.toBool();
}

// A value as text; "" when missing or null.
QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

bool present(const QVariant &v) { return v.isValid() && !v.isNull(); }

// Small helpers that build the request values outside the coroutines.
QString endpoint(const char *name) { return QString::fromLatin1(name); }
QVariantMap staffBody(int userId) { return {{QStringLiteral("user_id"), userId}}; }
QVariantMap branchBody(const QVariant &sCode)
{
    return {{QStringLiteral("action"), QStringLiteral("switch")}, {QStringLiteral("s_code"), sCode}};
}
QVariantMap logoutBody() { return {{QStringLiteral("installation_id"), AppStorage::installationId()}}; }

QCoro::Task<void> forgetOwnerProfile() { co_await AppStorage::removeRaw(kOwnerProfile); }

QCoro::Task<void> clearStoredSession()
{
    co_await AppStorage::clearSession();
    co_await forgetOwnerProfile();
}
} // namespace

SessionService::SessionService(QObject *parent) : QObject(parent)
{
    m_clearTimer.setSingleShot(true);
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

void SessionService::setProfile(const QVariantMap &profile)
{
    m_profile = profile;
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
    m_busy = false;
    m_clearDelayMs = 600;
    m_clearTimer.stop();
    onSignedOut = nullptr;
    ++m_revision;
    emit profileChanged();
    emit busyChanged();
}

// --- reading ---

QVariantMap SessionService::user() const { return mapOf(m_profile.value(QStringLiteral("user"))); }
QVariantMap SessionService::store() const { return mapOf(m_profile.value(QStringLiteral("store"))); }
QVariantMap SessionService::permissions() const { return mapOf(m_profile.value(QStringLiteral("permissions"))); }
QVariantMap SessionService::fieldShow() const { return mapOf(m_profile.value(QStringLiteral("field_show"))); }
QVariantMap SessionService::actingOwner() const { return mapOf(m_profile.value(QStringLiteral("acting_owner"))); }

QString SessionService::role() const { return textOf(user().value(QStringLiteral("role"))); }
QString SessionService::currency() const { return textOf(store().value(QStringLiteral("currency"))); }
QString SessionService::storeName() const { return textOf(store().value(QStringLiteral("name"))); }
QString SessionService::photoUrl() const { return textOf(user().value(QStringLiteral("photo_url"))); }
QString SessionService::logoUrl() const { return textOf(store().value(QStringLiteral("logo_url"))); }

QVariantList SessionService::branches() const
{
    const QVariant v = m_profile.value(QStringLiteral("branches"));
    QVariantList out;
    if (v.metaType().id() != QMetaType::QVariantList)
        return out;
    for (const QVariant &b : v.toList()) {
        if (isMap(b))
            out.append(b.toMap());
    }
    return out;
}

namespace {
QVariantMap warrantyOf(const QVariantMap &profile) { return mapOf(profile.value(QStringLiteral("warranty"))); }
QVariantMap supportOf(const QVariantMap &profile) { return mapOf(profile.value(QStringLiteral("support"))); }
} // namespace

bool SessionService::warrantyOn() const { return exactlyTrue(warrantyOf(m_profile).value(QStringLiteral("on"))); }
bool SessionService::approvalOn() const { return exactlyTrue(warrantyOf(m_profile).value(QStringLiteral("approval"))); }

int SessionService::warrantyDays() const
{
    const QVariant v = warrantyOf(m_profile).value(QStringLiteral("days"));
    if (!present(v) || v.metaType().id() == QMetaType::Bool)
        return 0;
    // The value's text form must be a whole number: 30 and "30" count, "30.5" does not.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = v.toString();
    if (!whole.match(text).hasMatch())
        return 0;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

QString SessionService::supportEmail() const
{
    const QVariant v = supportOf(m_profile).value(QStringLiteral("email"));
    return present(v) ? v.toString() : defaults().supportEmail;
}

QString SessionService::supportTelegram() const
{
    return textOf(supportOf(m_profile).value(QStringLiteral("telegram")));
}

QString SessionService::supportWhatsApp() const
{
    const QVariantMap support = supportOf(m_profile);
    if (support.isEmpty())
        return defaults().supportWhatsApp;
    return textOf(support.value(QStringLiteral("whatsapp")));
}

bool SessionService::loggedIn() const { return !AppStorage::token().isEmpty(); }

bool SessionService::isActing() const
{
    return !actingOwner().isEmpty() && !AppStorage::ownerToken().isEmpty();
}

bool SessionService::can(const QString &name, int) const { return exactlyTrue(permissions().value(name)); }

bool SessionService::canOr(const QString &name, int) const
{
    const QVariantMap p = permissions();
    if (!p.contains(name))
        return true;
    return exactlyTrue(p.value(name));
}

bool SessionService::showField(const QString &name, int) const
{
    return !exactlyFalse(fieldShow().value(name));
}

QString SessionService::pageUrl(const QString &page) const
{
    const QVariantMap appMode = mapOf(m_profile.value(QStringLiteral("app_mode")));
    const QVariant links = appMode.value(QStringLiteral("links"));
    if (isMap(links)) {
        const QVariant link = links.toMap().value(page);
        if (link.metaType().id() == QMetaType::QString)
            return link.toString();
    }
    QString host = defaults().webHost;
    if (host.isEmpty()) {
        const QUrl base(AppConfig::serviceBase());
        host = base.host();
        if (base.port() > 0)
            host += u':' + QString::number(base.port());
    }
    QString language = AppTranslations::I().language();
    if (language.isEmpty())
        language = QStringLiteral("en");
    const QString path = page == QLatin1String("deletion") ? QStringLiteral("delete-account") : page;
    return QStringLiteral("https://") + host + u'/' + path + QStringLiteral("?setlang=") + language
           + QStringLiteral("&app=1");
}

// --- changing ---

QCoro::Task<void> SessionService::save(QVariantMap answer)
{
    const QVariant token = answer.value(QStringLiteral("token"));
    if (token.metaType().id() == QMetaType::QString)
        co_await AppStorage::setToken(token.toString());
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
    const QString ownerToken = AppStorage::token();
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
    if (m_busy)
        co_return;
    setBusy(true);
    try {
        co_await backToOwnerSteps();
    } catch (...) {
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
    if (ownerToken.isEmpty()) {
        co_await clearStoredSession();
        setProfile({});
        toLogin(false);
        co_return;
    }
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
    if (callServer && isActing()) {
        co_await backToOwner();
        co_return;
    }
    if (callServer) {
        const QString ep = endpoint("auth_logout");
        const QVariantMap body = logoutBody();
        try {
            co_await ApiClient::I().post(ep, body);
        } catch (const ApiException &e) {
            qCDebug(lcSession).noquote() << "sign-out call failed:" << e.code;
        }
    }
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

void SessionService::clearScopedLater()
{
    // The old screens leave first; a second change before then moves the clean-up along.
    m_clearTimer.start(m_clearDelayMs);
}

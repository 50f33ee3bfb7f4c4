/*
 * Works out the public web address from the build's settings and drives the store site card and
 * the web dashboard note with it. SiteCardState::load() starts loadTask(), which asks the service
 * for an admin and passes the parsed reply to setAnswer(); its changed() signal makes QML read the
 * card's properties again. The getters read the optional m_answer, so before a reply they give
 * empty, false or zero. The card's buttons start detached tasks and return without waiting for
 * them.
 */
#include "features/shell/site_card.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/toast.h"
#include "features/shell/shell_rules.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>

namespace {
QCoro::Task<void> discardBool(QCoro::Task<bool> t)
{
    // Awaits the launch to its end and drops the bool, which gives the Task<void> passed to
    // runDetached. An exception still passes through.
    co_await std::move(t);
}

// The arguments are taken by value so the coroutine frame owns them: the caller has returned by
// the time the platform answers. A PlatformException ends here as a debug line; other exceptions
// go on to the awaiting task.
QCoro::Task<void> callQuietly(QString channel, QString method, QVariantMap args)
{
    try {
        co_await ChannelRegistry::I().invoke(channel, method, args);
    } catch (const PlatformException &e) {
        qCDebug(lcShell).noquote() << method + " failed: " + e.code();
    }
}
} // namespace

// --- web links ---

QString WebLinks::publicBase()
{
    const QString host = SessionService::defaults().webHost;
    if (!host.isEmpty())
        return QStringLiteral("https://") + host;
    const QUrl base(QStringLiteral(MORVELTA_SERVICE_BASE)); // the build setting, not the override
    QString origin = base.scheme() + QStringLiteral("://") + base.host();
    if (base.port() > 0)
        origin += u':' + QString::number(base.port());
    return origin;
}

QString WebLinks::host()
{
    const QString base = publicBase();
    const QUrl url(base);
    return url.isValid() && !url.host().isEmpty() ? url.host() : ShellRules::stripScheme(base);
}

QString WebLinks::loginUrl() { return publicBase() + QStringLiteral("/app/auth/login"); }

QString WebLinks::siteEditUrl(int newBookings)
{
    QString url = publicBase() + QStringLiteral("/app/store/site");
    if (newBookings >= 1)
        url += QStringLiteral("?tab=bookings");
    return url;
}

QString WebLinks::noteText()
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the closing mark the
    // isolate would run on to the end of the paragraph.
    const QString isolated = QChar(0x2066) + host() + QChar(0x2069);
    return AppTranslations::I().trParams(QStringLiteral("web.text"), {{QStringLiteral("site"), isolated}});
}

WebNoteQml &WebNoteQml::I()
{
    static auto *instance = new WebNoteQml();
    return *instance;
}

WebNoteQml *WebNoteQml::create(QQmlEngine *, QJSEngine *)
{
    // I() keeps handing out this static instance, so C++ must stay its owner; otherwise the QML
    // engine could delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void WebNoteQml::open() const { runDetached(discardBool(Launch::url(WebLinks::loginUrl())), QStringLiteral("web note")); }

// --- site card ---

SiteCardState::SiteCardState(QObject *parent) : QObject(parent) {}

void SiteCardState::load() { runDetached(loadTask(), QStringLiteral("site card")); }

QCoro::Task<void> SiteCardState::loadTask()
{
    // The flag is set before the request is sent, so a second call during the wait does nothing. A
    // call by another role returns before setting it, so a later call as admin can still ask.
    if (m_started || SessionService::I().role() != QLatin1String("admin"))
        co_return;
    m_started = true;
    QPointer<SiteCardState> self(this);
    const QString endpoint = QStringLiteral("site_info");
    try {
        const QVariantMap answer = co_await ApiClient::I().get(endpoint);
        // The card may be destroyed while the request is pending, so no member is touched until
        // this check has passed.
        if (!self)
            co_return;
        setAnswer(SiteInfo::fromJson(answer));
    } catch (...) {
        // Offline or refused: the card stays empty.
    }
}

SiteInfo SiteInfo::fromJson(const QVariantMap &answer)
{
    // Requires a real boolean: a missing key, the number 1 and the text "true" all give false.
    const auto flag = [&](const char *key) {
        const QVariant v = answer.value(QString::fromLatin1(key));
        return v.metaType().id() == QMetaType::Bool && v.toBool();
    };
    SiteInfo s;
    s.available = flag("available");
    s.url = JsonRead::str(answer, QStringLiteral("url"));
    s.published = flag("published");
    s.newBookings = Bounded::toInt(JsonRead::dbl(answer, QStringLiteral("new_bookings")));
    return s;
}

void SiteCardState::setAnswer(const SiteInfo &answer)
{
    m_answer = answer;
    emit changed();
}

bool SiteCardState::shown() const { return m_answer && m_answer->available && !url().isEmpty(); }

QString SiteCardState::url() const { return m_answer ? m_answer->url : QString(); }

QString SiteCardState::displayUrl() const { return ShellRules::stripScheme(url()); }

bool SiteCardState::published() const { return m_answer && m_answer->published; }

int SiteCardState::newBookings() const { return m_answer ? m_answer->newBookings : 0; }

void SiteCardState::copy()
{
    const QVariantMap args{{QStringLiteral("text"), url()}};
    runDetached(callQuietly(QString::fromLatin1(Channels::Clipboard), QStringLiteral("setText"), args),
                QStringLiteral("site card"));
    Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.copied")));
}

void SiteCardState::share()
{
    const QVariantMap args{{QStringLiteral("text"), url()}};
    runDetached(callQuietly(QString::fromLatin1(Channels::Share), QStringLiteral("shareText"), args),
                QStringLiteral("site card"));
}

void SiteCardState::view() { runDetached(discardBool(Launch::page(url())), QStringLiteral("site card")); }

void SiteCardState::edit()
{
    runDetached(discardBool(Launch::url(WebLinks::siteEditUrl(newBookings()))), QStringLiteral("site card"));
}

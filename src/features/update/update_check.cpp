/*
 * Compares the running version with what a ping answer asks for and leads to the maintenance
 * screen, the "/update" screen or an offer dialog. A periodic timer and the platform's resume
 * event both run check, which reads the answer into a VersionPing and takes the first case that
 * applies. Offers go through offerTask, where m_offered holds them to one dialog per run, and the
 * answer "later" is stored so that optional passes over that version afterwards. The periodic
 * checks need start to be called first.
 */
#include "features/update/update_check.h"
#include "core/nav/sheet_names.h"
#include "core/utils/log.h"

#include "core/nav/app_nav.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "features/update/maintenance_page.h"
#include "features/update/time_limit.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

namespace {
// The value under `key` of a map value; invalid when `v` is no map.
QVariant _at(const QVariant &v, const QString &key)
{
    return v.typeId() == QMetaType::QVariantMap ? v.toMap().value(key) : QVariant();
}

QString _text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Splits at the dots and keeps the digits of each part, with 0 for a part that has none: "v2.10.x"
// gives 2, 10, 0. An empty version gives a single 0.
QList<int> _parts(const QString &version)
{
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    QList<int> out;
    for (QString p : version.split(u'.')) {
        p.remove(nonDigit);
        out.append(p.isEmpty() ? 0 : p.toInt());
    }
    return out;
}

QString _pingEndpoint() { return QStringLiteral("ping"); }
// Routes on which no check runs and no offer shows.
bool _quietRoute()
{
    const QString r = AppNav::current();
    return r == QLatin1String("/update") || r == QLatin1String("/splash") || r == QLatin1String("/maintenance");
}
} // namespace

// Counting construction as a check keeps a resume within the first half hour from asking again.
UpdateCheck::UpdateCheck(QObject *parent) : QObject(parent), m_lastCheck(Clock::now())
{
    m_timer.setInterval(m_periodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { runDetached(check(), QStringLiteral("update check")); });
}

UpdateCheck &UpdateCheck::I()
{
    static auto *instance = new UpdateCheck();
    return *instance;
}

UpdateCheck *UpdateCheck::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine would otherwise own the object returned by create and delete it with itself,
    // while C++ callers still hold the same instance through I().
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

UpdateCheck &UpdateCheck::start()
{
    // A second start only restarts the timer; connecting again would run onLifecycle twice per
    // event.
    if (!m_lifecycle) {
        const QString name = QString::fromLatin1(Channels::LifecycleEvents);
        m_lifecycle = connect(ChannelRegistry::I().events(name), &EventChannel::event, this, &UpdateCheck::onLifecycle);
    }
    m_timer.start(m_periodMs);
    return *this;
}

void UpdateCheck::stop()
{
    m_timer.stop();
    disconnect(m_lifecycle);
    // The emptied handle lets a later start connect again.
    m_lifecycle = {};
}

void UpdateCheck::setPeriodMs(int ms)
{
    m_periodMs = ms;
    // A running timer begins a whole new period; a stopped one only takes the interval and stays
    // stopped.
    if (m_timer.isActive())
        m_timer.start(ms);
    else
        m_timer.setInterval(ms);
}

void UpdateCheck::resetForTests()
{
    stop();
    m_offered = false;
    m_lastCheck = Clock::now();
    m_periodMs = 10'800'000;
    m_pingLimitMs = 8000;
    m_timer.setInterval(m_periodMs);
}

void UpdateCheck::onLifecycle(const QVariant &event)
{
    if (event.toMap().value(QStringLiteral("state")).toString() != QLatin1String("resumed"))
        return;
    // Measured from the beginning of the last check, so 31 minutes away triggers a check and 29 do
    // not.
    if (m_lastCheck.msecsTo(Clock::now()) > kResumeAfterMs)
        runDetached(check(), QStringLiteral("update resume check"));
}

QCoro::Task<void> UpdateCheck::check()
{
    // Set before anything can fail or return, so a quiet route or a failed ping also puts off the
    // next resume check.
    m_lastCheck = Clock::now();
    if (_quietRoute()) {
        emit checked();
        co_return;
    }
    QPointer<UpdateCheck> self(this);
    QVariantMap answer;
    try {
        const QString endpoint = _pingEndpoint();
        answer = co_await withTimeLimit(ApiClient::I().get(endpoint), m_pingLimitMs);
    } catch (const std::exception &e) {
        qCDebug(lcUpdate) << "check failed:" << e.what();
        if (self)
            emit checked();
        co_return;
    }
    if (!self)
        co_return;
    const VersionPing ping = VersionPing::fromJson(answer);
    // The order matters: maintenance wins over a required update, and an offer is made only when
    // neither applies.
    if (const auto block = MaintenancePage::fromPing(answer)) {
        MaintenancePage::open(block);
    } else if (const auto update = required(ping)) {
        // The route may have changed while the ping was out; an "/update" screen already shown is
        // not rebuilt.
        if (AppNav::current() != QLatin1String("/update"))
            AppNav::replaceAll(QStringLiteral("/update"), update->routeArgs());
    } else {
        offer(ping, 0);
    }
    emit checked();
}

VersionPing VersionPing::fromJson(const QVariantMap &ping)
{
    VersionPing p;
    const QVariant mac = _at(ping.value(QStringLiteral("updates")), QStringLiteral("mac"));
    const QVariant macMin = _at(mac, QStringLiteral("min"));
    // The mac minimum takes precedence over the general one, even when it is the lower of the two.
    p.minimum = macMin.isValid() && !macMin.isNull() ? _text(macMin) : _text(ping.value(QStringLiteral("min_app_version")));
    p.latest = _text(_at(mac, QStringLiteral("latest")));
    p.url = _text(_at(mac, QStringLiteral("url")));
    const QVariant stores = ping.value(QStringLiteral("store_urls"));
    p.android = _at(stores, QStringLiteral("android"));
    p.ios = _at(stores, QStringLiteral("ios"));
    return p;
}

QVariantMap RequiredUpdate::routeArgs() const
{
    return {{QStringLiteral("min"), min}, {QStringLiteral("url"), url}, {QStringLiteral("android"), android},
            {QStringLiteral("ios"), ios}};
}

std::optional<RequiredUpdate> UpdateCheck::required(const VersionPing &ping)
{
    // A ping without a minimum demands nothing, and a running version equal to the minimum may go
    // on.
    if (ping.minimum.isEmpty() || !versionLower(ping.minimum))
        return std::nullopt;
    return RequiredUpdate{ping.minimum, ping.url, ping.android, ping.ios};
}

std::optional<UpdateOffer> UpdateCheck::optional(const VersionPing &ping)
{
    // The skipped version is compared as exact text: after skipping "2.2.0", "2.2.1" is offered
    // again. Without a download page there is no offer, since "now" would have nothing to open.
    if (ping.latest.isEmpty() || ping.url.isEmpty() || !versionLower(ping.latest)
        || AppStorage::updateSkipped() == ping.latest)
        return std::nullopt;
    return UpdateOffer{ping.latest, ping.url};
}

QCoro::Task<QString> showUpdateOfferDialog(UpdateOffer offer)
{
    const QVariantMap args{{QStringLiteral("latest"), offer.latest}, {QStringLiteral("url"), offer.url}};
    const QVariant answer = co_await SheetHost::I().showDialog(Sheets::UpdateOfferDialog, args);
    co_return answer.toString();
}

QString UpdateCheck::runningVersion()
{
    return AppConfig::version();
}

void UpdateCheck::openRequired(const QString &url)
{
    // Without a download page the button leads to support, so the user of a blocked version still
    // has a way on.
    if (url.isEmpty())
        runDetached(Launch::contactSupport(), QStringLiteral("update support"));
    else
        runDetached(Launch::url(url), QStringLiteral("update download"));
}

bool UpdateCheck::versionLower(const QString &version)
{
    return versionLower(AppConfig::version(), version);
}

// Compares numbers, not text: for 2.9.0 against 2.10.0 the first parts are equal and 9 < 10
// decides, so the result is true. Missing parts count as 0, which makes "2.1" equal to "2.1.0",
// and equal versions give false.
bool UpdateCheck::versionLower(const QString &running, const QString &version)
{
    const QList<int> a = _parts(running);
    const QList<int> b = _parts(version);
    for (int i = 0; i < 3; ++i) {
        const int x = i < a.size() ? a[i] : 0;
        const int y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

void UpdateCheck::offer(VersionPing ping, int delayMs)
{
    runDetached(offerTask(std::move(ping), delayMs), QStringLiteral("update offer"));
}

QCoro::Task<void> UpdateCheck::offerTask(VersionPing ping, int delayMs)
{
    const auto update = optional(ping);
    // A ping with nothing to offer returns before the flag is set and so does not use up the run's
    // one offer.
    if (!update || m_offered)
        co_return;
    // Claimed before the pause, or a second check during the wait would open a second dialog.
    m_offered = true;
    QPointer<UpdateCheck> self(this);
    if (delayMs > 0) {
        co_await MinWait::pause(delayMs);
        if (!self)
            co_return;
    }
    // Looked at after the pause because the splash asks for its offer while still on screen. If a
    // quiet route is still current, the claim is given back and a later check can offer again.
    if (_quietRoute()) {
        m_offered = false;
        co_return;
    }
    // No member is used from here on, so the object need not outlive the open dialog.
    const QString answer = co_await showUpdateOfferDialog(*update);
    co_await applyOfferAnswer(answer, *update);
}

QCoro::Task<void> UpdateCheck::applyOfferAnswer(QString answer, UpdateOffer update)
{
    // "later" remembers the version; "now" opens the download page; a dismissal keeps nothing.
    const QString latest = update.latest;
    const QString url = update.url;
    // Only "later" is stored; after "now" or a dismissal the same version can be offered in the
    // next run.
    if (answer == QLatin1String("later"))
        co_await AppStorage::setUpdateSkipped(latest);
    else if (answer == QLatin1String("now"))
        co_await Launch::url(url);
}

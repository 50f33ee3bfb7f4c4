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
QVariantMap _mapOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantMap _mac(const QVariantMap &ping)
{
    return _mapOf(_mapOf(ping.value(QStringLiteral("updates"))).value(QStringLiteral("mac")));
}

QString _text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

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
QString _offerDialog() { return Sheets::UpdateOfferDialog; }

// Routes on which no check runs and no offer shows.
bool _quietRoute()
{
    const QString r = AppNav::current();
    return r == QLatin1String("/update") || r == QLatin1String("/splash") || r == QLatin1String("/maintenance");
}
} // namespace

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
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

UpdateCheck &UpdateCheck::start()
{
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
    m_lifecycle = {};
}

void UpdateCheck::setPeriodMs(int ms)
{
    m_periodMs = ms;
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
    if (m_lastCheck.msecsTo(Clock::now()) > kResumeAfterMs)
        runDetached(check(), QStringLiteral("update resume check"));
}

QCoro::Task<void> UpdateCheck::check()
{
    m_lastCheck = Clock::now();
    if (_quietRoute()) {
        emit checked();
        co_return;
    }
    QPointer<UpdateCheck> self(this);
    QVariantMap ping;
    try {
        const QString endpoint = _pingEndpoint();
        ping = co_await withTimeLimit(ApiClient::I().get(endpoint), m_pingLimitMs);
    } catch (const std::exception &e) {
        qCDebug(lcUpdate) << "check failed:" << e.what();
        if (self)
            emit checked();
        co_return;
    }
    if (!self)
        co_return;
    if (const auto block = MaintenancePage::fromPing(ping)) {
        MaintenancePage::open(block);
    } else if (const auto args = required(ping)) {
        if (AppNav::current() != QLatin1String("/update"))
            AppNav::replaceAll(QStringLiteral("/update"), *args);
    } else {
        offer(ping, 0);
    }
    emit checked();
}

std::optional<QVariantMap> UpdateCheck::required(const QVariantMap &ping)
{
    const QVariantMap mac = _mac(ping);
    const QString minimum = mac.contains(QStringLiteral("min")) && !mac.value(QStringLiteral("min")).isNull()
        ? _text(mac.value(QStringLiteral("min")))
        : _text(ping.value(QStringLiteral("min_app_version")));
    if (minimum.isEmpty() || !versionLower(minimum))
        return std::nullopt;
    const QVariantMap stores = _mapOf(ping.value(QStringLiteral("store_urls")));
    return QVariantMap{{QStringLiteral("min"), minimum},
                       {QStringLiteral("url"), _text(mac.value(QStringLiteral("url")))},
                       {QStringLiteral("android"), stores.value(QStringLiteral("android"))},
                       {QStringLiteral("ios"), stores.value(QStringLiteral("ios"))}};
}

std::optional<QVariantMap> UpdateCheck::optional(const QVariantMap &ping)
{
    const QVariantMap mac = _mac(ping);
    const QString latest = _text(mac.value(QStringLiteral("latest")));
    const QString url = _text(mac.value(QStringLiteral("url")));
    if (latest.isEmpty() || url.isEmpty() || !versionLower(latest) || AppStorage::updateSkipped() == latest)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("latest"), latest}, {QStringLiteral("url"), url}};
}

QString UpdateCheck::runningVersion()
{
    return AppConfig::version();
}

void UpdateCheck::openRequired(const QString &url)
{
    if (url.isEmpty())
        runDetached(Launch::contactSupport(), QStringLiteral("update support"));
    else
        runDetached(Launch::url(url), QStringLiteral("update download"));
}

bool UpdateCheck::versionLower(const QString &version)
{
    return versionLower(AppConfig::version(), version);
}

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

void UpdateCheck::offer(QVariantMap ping, int delayMs)
{
    runDetached(offerTask(std::move(ping), delayMs), QStringLiteral("update offer"));
}

QCoro::Task<void> UpdateCheck::offerTask(QVariantMap ping, int delayMs)
{
    const auto update = optional(ping);
    if (!update || m_offered)
        co_return;
    m_offered = true;
    QPointer<UpdateCheck> self(this);
    if (delayMs > 0) {
        co_await MinWait::pause(delayMs);
        if (!self)
            co_return;
    }
    if (_quietRoute()) {
        m_offered = false;
        co_return;
    }
    const QString dialog = _offerDialog();
    const QVariantMap args = *update;
    const QVariant answer = co_await SheetHost::I().showDialog(dialog, args);
    co_await applyOfferAnswer(answer.toString(), *update);
}

QCoro::Task<void> UpdateCheck::applyOfferAnswer(QString answer, QVariantMap update)
{
    // "later" remembers the version; "now" opens the download page; a dismissal keeps nothing.
    const QString latest = update.value(QStringLiteral("latest")).toString();
    const QString url = update.value(QStringLiteral("url")).toString();
    if (answer == QLatin1String("later"))
        co_await AppStorage::setUpdateSkipped(latest);
    else if (answer == QLatin1String("now"))
        co_await Launch::url(url);
}

/*
 * Turns a ping answer into a maintenance block, shows it on "/maintenance" and pings again until
 * no block comes back. The block travels as route arguments: toJson packs it in open and fromJson
 * unpacks it in setBlock. The timer and the retry button share recheck, which lets one ping out at
 * a time and either refreshes the block or sends the app back to "/splash".
 */
#include "features/update/maintenance_page.h"
#include "core/utils/log.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/api/api_client.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "features/update/time_limit.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

namespace {
QString _pingEndpoint() { return QStringLiteral("ping"); }
} // namespace

MaintenanceBlock MaintenanceBlock::fromJson(const QVariantMap &m)
{
    MaintenanceBlock b;
    const QVariant on = m.value(QStringLiteral("on"));
    // Only a real boolean counts: the number 1 or the text "true" would pass toBool alone, but
    // leaves the block off here.
    b.on = on.typeId() == QMetaType::Bool && on.toBool();
    b.message = m.value(QStringLiteral("message")).toString();
    b.until = m.value(QStringLiteral("until"));
    return b;
}

QVariantMap MaintenanceBlock::toJson() const
{
    return {{QStringLiteral("on"), on}, {QStringLiteral("message"), message}, {QStringLiteral("until"), until}};
}

std::optional<MaintenanceBlock> MaintenancePage::fromPing(const QVariantMap &ping)
{
    const QVariant m = ping.value(QStringLiteral("maintenance"));
    if (m.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const MaintenanceBlock block = MaintenanceBlock::fromJson(m.toMap());
    if (!block.on)
        return std::nullopt;
    return block;
}

void MaintenancePage::open(std::optional<MaintenanceBlock> block)
{
    // A block passed while the screen is already up is dropped here; recheck refreshes the shown
    // one itself.
    if (AppNav::current() == QLatin1String("/maintenance"))
        return;
    AppNav::replaceAll(QStringLiteral("/maintenance"), block ? QVariant(block->toJson()) : QVariant(QVariantMap()));
}

MaintenanceController::MaintenanceController(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(30'000);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { runDetached(recheck(true), QStringLiteral("maintenance re-check")); });
}

MaintenanceController::~MaintenanceController()
{
    m_timer.stop();
}

void MaintenanceController::setBlock(const QVariant &block)
{
    const QVariant plain = RouteArgs::plain(block);
    m_block = MaintenanceBlock::fromJson(JsonRead::asMap(plain));
    emit blockChanged();
}

QString MaintenanceController::message() const
{
    return m_block.message.trimmed();
}

QString MaintenanceController::until() const
{
    return untilText(m_block.until);
}

QString MaintenanceController::untilText(const QVariant &until)
{
    if (until.isNull())
        return {};
    // A time with an offset is converted, one without is taken as local: "2030-05-01T10:00:00Z"
    // shows as 12:00 at UTC+2, while the same text without the Z shows as 10:00.
    const QDateTime at = QDateTime::fromString(until.toString().trimmed(), Qt::ISODateWithMs);
    if (!at.isValid())
        return {};
    return at.toLocalTime().toString(QStringLiteral("HH:mm"));
}

void MaintenanceController::start()
{
    // The first silent re-check comes one full interval later, not at once.
    m_timer.start();
}

void MaintenanceController::setIntervalMs(int ms)
{
    m_timer.setInterval(ms);
}

void MaintenanceController::retry()
{
    runDetached(recheck(false), QStringLiteral("maintenance retry"));
}

QCoro::Task<void> MaintenanceController::recheck(bool silent)
{
    if (m_inFlight) {
        // A re-check is already out: a retry shows it as checking until it answers.
        if (!silent && !m_checking) {
            m_checking = true;
            emit checkingChanged();
        }
        co_return;
    }
    m_inFlight = true;
    // The controller can be destroyed while the ping is out, so after the await its members are
    // touched only behind this pointer.
    QPointer<MaintenanceController> self(this);
    if (!silent) {
        m_checking = true;
        emit checkingChanged();
    }
    try {
        const QString endpoint = _pingEndpoint();
        const QVariantMap ping = co_await withTimeLimit(ApiClient::I().get(endpoint), m_pingLimitMs);
        const auto block = MaintenancePage::fromPing(ping);
        if (!block) {
            if (self) {
                m_timer.stop();
                emit ended();
            }
            AppNav::replaceAll(QStringLiteral("/splash"), {});
        } else if (self) {
            m_block = *block;
            emit blockChanged();
        }
    } catch (const std::exception &e) {
        // A failed or timed-out ping leaves the block and the timer as they are, so the screen
        // stays and the next tick asks again.
        qCDebug(lcMaintenance) << "re-check failed:" << e.what();
    }
    if (!self)
        co_return;
    m_inFlight = false;
    // Tests the member, not `silent`: a retry during a silent re-check may have switched it on,
    // and this run must then switch it off.
    if (m_checking) {
        m_checking = false;
        emit checkingChanged();
    }
}

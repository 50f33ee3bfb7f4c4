#include "features/notifications/notifications_controller.h"

#include "core/push/push_service.h"
#include "core/utils/min_wait.h"

NotificationsController::NotificationsController(QObject *parent)
    : PagedController(QStringLiteral("notifications_list"), 30, QStringLiteral("id"), parent)
{
    MinWait::setUp(m_bumpTimer, kBumpDelayMs);
    connect(&m_bumpTimer, &QTimer::timeout, this, [this] { load(); });
}

NotificationsController::~NotificationsController()
{
    close();
}

void NotificationsController::start()
{
    if (!m_bumpConnection)
        m_bumpConnection = connect(&PushService::I(), &PushService::bumpChanged, this, [this] { m_bumpTimer.start(); });
    PagedController::start();
}

void NotificationsController::close()
{
    if (m_bumpConnection)
        disconnect(m_bumpConnection);
    m_bumpConnection = {};
    m_bumpTimer.stop();
    PagedController::close();
}

void NotificationsController::setFilter(const QString &value)
{
    if (value == m_filter)
        return;
    m_filter = value;
    emit filterChanged();
    replaceItems({});
    load();
}

QVariantMap NotificationsController::query() const
{
    return {{QStringLiteral("filter"), m_filter}};
}

void NotificationsController::onPayload(const QVariantMap &answer, bool reset)
{
    if (!reset)
        return;
    const QVariant unread = answer.value(QStringLiteral("unread"));
    bool ok = false;
    int n = unread.toInt(&ok);
    if (!ok)
        n = int(unread.toDouble(&ok));
    PushService::I().setUnread(ok ? n : 0);
}

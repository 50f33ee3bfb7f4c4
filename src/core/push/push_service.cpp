#include "core/push/push_service.h"

PushService &PushService::I()
{
    static PushService *instance = new PushService();
    return *instance;
}

PushService *PushService::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void PushService::setUnread(int value)
{
    if (value == m_unread)
        return;
    m_unread = value;
    emit unreadChanged();
}

void PushService::raiseBump()
{
    ++m_bump;
    emit bumpChanged();
}

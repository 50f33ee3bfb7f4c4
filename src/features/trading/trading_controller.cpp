#include "features/trading/trading_controller.h"

TradingController::TradingController(QObject *parent)
    : PagedController(QStringLiteral("inventory_list"), 25, QStringLiteral("i_id"), parent)
{
}

void TradingController::setStatus(const QString &value)
{
    if (value == m_status)
        return;
    m_status = value;
    emit statusChanged();
    load();
}

QVariantMap TradingController::query() const
{
    if (!search().isEmpty())
        return {};
    return {{QStringLiteral("status"), m_status}};
}

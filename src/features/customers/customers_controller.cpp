#include "features/customers/customers_controller.h"

CustomersController::CustomersController(QObject *parent)
    : PagedController(QStringLiteral("customers_list"), 25, QStringLiteral("c_id"), parent)
{
}

void CustomersController::setSort(const QString &value)
{
    if (value == m_sort)
        return;
    m_sort = value;
    emit sortChanged();
    load();
}

QVariantMap CustomersController::query() const
{
    return {{QStringLiteral("sort"), m_sort}};
}

#include "features/sales/pos_hand_offs.h"

#include "features/common/shared_sheets.h"

QCoro::Task<QVariantMap> openPartFormFor(QString barcode)
{
    const std::optional<Part> saved = co_await showPartForm(barcode);
    co_return saved ? saved->toJson() : QVariantMap();
}

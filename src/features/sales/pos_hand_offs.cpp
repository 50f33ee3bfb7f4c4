#include "features/sales/pos_hand_offs.h"

#include "features/parts/part_form.h"

QCoro::Task<QVariantMap> openPartFormFor(QString barcode)
{
    const std::optional<QVariantMap> saved = co_await showPartForm(barcode);
    co_return saved ? QVariantMap(*saved) : QVariantMap();
}

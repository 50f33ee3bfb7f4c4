/*
 * Passes the add-product offer on to the shared part form.
 */
#include "features/sales/pos_hand_offs.h"

#include "features/common/shared_sheets.h"

QCoro::Task<std::optional<Part>> openPartFormFor(QString barcode)
{
    co_return co_await showPartForm(barcode);
}

#pragma once

#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

#include "core/widgets/sheet_host.h"

#include "features/sales/customer_pick.h"
#include "features/sales/receipt_settings.h"
#include "features/sales/sale_record.h"

// The sheets the sales screens open from C++.

// The return sheet of `sale`; the service's answer once a return was recorded, else nothing.
QCoro::Task<std::optional<SaleReturnDone>> showSaleReturnSheet(Sale sale);

// The sheet after a sale: the sale just made, the names sold without enough stock, the
// receipt settings its print and share use. Completes when it closes.
struct SaleDoneArgs
{
    Sale sale;
    QStringList warnings;
    ReceiptSettings receipt;
};
QCoro::Task<void> showSaleDoneSheet(SaleDoneArgs a);

// The customer pick sheet: the customer picked or added, nothing when dismissed.
QCoro::Task<std::optional<SaleClient>> pickSaleClient();

// The price dialog of a cart line: the amount as typed, nothing on Cancel or dismissal.
struct LinePriceArgs
{
    QString title;
    QString price; // as the field starts
    QString currency;
};
QCoro::Task<std::optional<QString>> askLinePrice(LinePriceArgs a);

// The free-item dialog: the description and price as typed, nothing on Cancel or dismissal.
struct FreeItemTyped
{
    QString name;
    QString price;
};
QCoro::Task<std::optional<FreeItemTyped>> askFreeItem(QString currency);

// The checkout sheet of `pos` (a PosController), left open: its caller completes it with the
// sale's answer (SheetHost::complete) or it is dismissed.
SheetHost::Handle openPosCheckout(QObject *pos);

#pragma once

#include "features/invoices/invoice_view_controller.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The cancel or delete dialog of an invoice's record: the key of the choice taken, "" when
// dismissed.
struct InvoiceActionsArgs
{
    QString title;
    QString sub;
    QList<InvoiceChoice> choices;
};
QCoro::Task<QString> showInvoiceActionsDialog(InvoiceActionsArgs a);

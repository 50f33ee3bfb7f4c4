/*
 * Opens the invoice actions dialog and waits for the key of the choice taken.
 */
#include "features/invoices/invoice_sheets.h"

#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"

QCoro::Task<QString> showInvoiceActionsDialog(InvoiceActionsArgs a)
{
    QVariantList choices;
    for (const InvoiceChoice &c : a.choices)
        choices.append(QVariant::fromValue(c));
    const QVariantMap args{{QStringLiteral("title"), a.title}, {QStringLiteral("sub"), a.sub}, {QStringLiteral("choices"), choices}};
    const QVariant picked = co_await showAppDialog(Sheets::InvoiceActionsDialog, args);
    // Any result that is not a string, such as an invalid variant, becomes "".
    co_return picked.typeId() == QMetaType::QString ? picked.toString() : QString();
}

/*
 * Packs a question into an argument map for the confirm dialog, waits for the answer and reduces
 * it to a bool.
 */
#include "features/repairs/intake/repair_form_sheets.h"

#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"

QCoro::Task<bool> askFormConfirm(FormConfirm question)
{
    QVariantMap args{{QStringLiteral("title"), question.title}};
    // Without a text the key is left out of the map altogether, as is the danger key below.
    if (!question.text.isEmpty())
        args.insert(QStringLiteral("text"), question.text);
    if (question.danger)
        args.insert(QStringLiteral("danger"), true);
    args.insert(QStringLiteral("ok"), question.ok);
    args.insert(QStringLiteral("cancel"), question.cancel);
    const QVariant answer = co_await showAppDialog(Sheets::ConfirmDialog, args);
    co_return confirmed(answer);
}

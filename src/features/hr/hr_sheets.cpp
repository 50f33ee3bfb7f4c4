/*
 * Opens the pay, advance and day sheets by packing typed arguments into a map, waiting for the
 * sheet to close with a result and returning that result as a bool. The map keys are the contract
 * with the sheets and must change together with them.
 */
#include "features/hr/hr_sheets.h"

#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"

// The arguments are taken by value, so the coroutine owns them and does not depend on the caller's
// objects after it suspends.
QCoro::Task<bool> showHrPaySheet(HrPayArgs a)
{
    const QVariantMap args{{QStringLiteral("empId"), a.empId},
                           {QStringLiteral("cur"), a.cur},
                           {QStringLiteral("month"), a.month},
                           {QStringLiteral("remaining"), a.remaining},
                           {QStringLiteral("openAdvances"), a.openAdvances},
                           {QStringLiteral("deduct"), a.deduct},
                           {QStringLiteral("cash"), a.cash}};
    const QVariant result = co_await showAppSheet(Sheets::HrPaySheet, args);
    // An invalid QVariant converts to false, so a result without a value counts as not saved.
    co_return result.toBool();
}

QCoro::Task<bool> showHrAdvanceSheet(qint64 empId, QString cur)
{
    const QVariantMap args{{QStringLiteral("empId"), empId}, {QStringLiteral("cur"), cur}};
    const QVariant result = co_await showAppSheet(Sheets::HrAdvanceSheet, args);
    co_return result.toBool();
}

QCoro::Task<bool> showHrDaySheet(HrDayArgs a)
{
    const QVariantMap args{{QStringLiteral("empId"), a.empId},     {QStringLiteral("date"), a.date},
                           {QStringLiteral("type"), a.type},       {QStringLiteral("checkIn"), a.checkIn},
                           {QStringLiteral("checkOut"), a.checkOut}, {QStringLiteral("reason"), a.reason}};
    const QVariant result = co_await showAppSheet(Sheets::HrDaySheet, args);
    co_return result.toBool();
}

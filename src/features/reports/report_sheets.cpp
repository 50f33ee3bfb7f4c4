/*
 * Opens the reports screen's two overlays and turns their untyped answers into typed optionals.
 * Each coroutine packs its arguments into a variant map, waits for the sheet host and checks what
 * comes back, so an answer of the wrong shape ends as none.
 */
#include "features/reports/report_sheets.h"

#include "core/nav/sheet_names.h"
#include "core/utils/fmt.h"
#include "core/widgets/sheet_host.h"

#include <algorithm>

QCoro::Task<std::optional<QPair<QDate, QDate>>> showReportsRangeDialog(ReportsRangeArgs a)
{
    const QVariantMap args{{QStringLiteral("first"), Fmt::serviceDay(a.first)},
                           {QStringLiteral("last"), Fmt::serviceDay(a.last)},
                           {QStringLiteral("start"), Fmt::serviceDay(a.start)},
                           {QStringLiteral("end"), Fmt::serviceDay(a.end)}};
    const QVariant result = co_await showAppDialog(Sheets::ReportsRangeDialog, args);
    const QVariantMap r = result.toMap();
    const QDate from = QDate::fromString(r.value(QStringLiteral("from")).toString(), Qt::ISODate);
    const QDate to = QDate::fromString(r.value(QStringLiteral("to")).toString(), Qt::ISODate);
    // A missing key reads as an empty string and so as an invalid date.
    if (!from.isValid() || !to.isValid())
        co_return std::nullopt;
    // A reversed pair shrinks to one day: from the 10th to the 3rd becomes the 10th to the 10th.
    co_return qMakePair(from, std::max(from, to));
}

QCoro::Task<std::optional<RpExportRow>> showReportsExportSheet(QList<RpExportRow> rows)
{
    QVariantList list;
    for (const RpExportRow &r : rows)
        list.append(QVariant::fromValue(r));
    const QVariantMap args{{QStringLiteral("rows"), list}};
    const QVariant result = co_await showAppSheet(Sheets::ReportsExportSheet, args);
    if (result.metaType() != QMetaType::fromType<RpExportRow>())
        co_return std::nullopt;
    co_return result.value<RpExportRow>();
}

#pragma once

#include "features/reports/report_view_types.h"

#include <QDate>
#include <QList>
#include <QPair>

#include <optional>

#include <QCoro/QCoroTask>

// The reports screen's sheets.

// The date-range dialog: days from `first` to `last` to pick in, `start` to `end` marked.
// The range chosen (`to` never before `from`), none when cancelled.
struct ReportsRangeArgs
{
    QDate first;
    QDate last;
    QDate start;
    QDate end;
};
QCoro::Task<std::optional<QPair<QDate, QDate>>> showReportsRangeDialog(ReportsRangeArgs a);

// The export sheet: the row chosen, none when dismissed.
QCoro::Task<std::optional<RpExportRow>> showReportsExportSheet(QList<RpExportRow> rows);

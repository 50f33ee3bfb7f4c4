#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

#include "domain/repairs/repair_lookups.h"

// The sheets of the repair list and the repair detail, each opened with its arguments
// checked here.

// The detail's menu on its entries (RepairDetailView::menuEntries): the chosen key, "" when
// dismissed.
QCoro::Task<QString> showRepairDetailMenu(QVariantList entries);

// What the filter sheet starts with: copies of the list's filters, the date bounds of the
// range picker, whether it offers the technician filter, and the lookups that list the
// technicians (none when it does not).
struct RepairsFilterArgs
{
    bool showTechnician = true;
    QString sort;
    std::optional<IntakeTechnician> tech; // none for any
    QString from;
    QString to;
    QString firstDay;
    QString lastDay;
    RepairLookups *lookups = nullptr;
};

// The filter sheet's answer: a reset, or the three filters (sort one of "newest", "oldest",
// "due"; the technician chosen, none for any; both days of a range).
struct RepairsFilterChoice
{
    bool reset = false;
    QString sort = QStringLiteral("newest");
    std::optional<IntakeTechnician> tech;
    std::optional<std::pair<QDate, QDate>> dates;

    // The sheet's result: {"reset": true} or {"sort", "tech", "from", "to"}; anything else is a
    // dismissal.
    static std::optional<RepairsFilterChoice> fromResult(const QVariant &result);
};

QCoro::Task<std::optional<RepairsFilterChoice>> showRepairsFilterSheet(RepairsFilterArgs a);

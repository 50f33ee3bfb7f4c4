#pragma once

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

// The sheets of an employee's page, each true once it saved.

struct HrPayArgs
{
    qint64 empId = 0;
    QString cur;
    QString month;
    double remaining = 0;
    double openAdvances = 0;
    QString deduct; // prefilled amounts, as typed
    QString cash;
};
QCoro::Task<bool> showHrPaySheet(HrPayArgs a);

QCoro::Task<bool> showHrAdvanceSheet(qint64 empId, QString cur);

struct HrDayArgs
{
    qint64 empId = 0;
    QVariant date; // as the statement gave it
    QString type;
    QString checkIn;
    QString checkOut;
    QString reason;
};
QCoro::Task<bool> showHrDaySheet(HrDayArgs a);

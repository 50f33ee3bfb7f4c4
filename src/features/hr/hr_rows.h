#pragma once

#include "features/hr/hr_records.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The rows the staff screens show, worked out in C++ (texts in the interface language).

// One line of a pay statement: kind "line" or "divider"; the amount as shown ("− " first for
// a deduction); tone "default", "green" or "red".
class HrLine
{
    Q_GADGET
    QML_VALUE_TYPE(hrLine)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
    Q_PROPERTY(bool bold MEMBER bold FINAL)

public:
    QString kind;
    QString label;
    QString note;
    QString amount;
    QString tone;
    bool bold = false;
};
Q_DECLARE_METATYPE(HrLine)

// A day as the list shows it, with the day it came from.
class HrDayRow
{
    Q_GADGET
    QML_VALUE_TYPE(hrDayRow)
    Q_PROPERTY(QString weekday MEMBER weekday FINAL)
    Q_PROPERTY(QString date MEMBER date FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString times MEMBER times FINAL)
    Q_PROPERTY(QString late MEMBER late FINAL)
    Q_PROPERTY(bool edited MEMBER edited FINAL)
    Q_PROPERTY(HrDay day MEMBER day FINAL)
    Q_PROPERTY(bool tappable MEMBER tappable FINAL)

public:
    QString weekday;
    QString date;
    QString status;
    QString times;
    QString late;
    bool edited = false;
    HrDay day;
    bool tappable = false; // the list takes taps
};
Q_DECLARE_METATYPE(HrDayRow)

// One of the month's totals cards.
class HrTotalCard
{
    Q_GADGET
    QML_VALUE_TYPE(hrTotalCard)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(bool alert MEMBER alert FINAL)

public:
    QString label;
    QString value;
    bool alert = false;
};
Q_DECLARE_METATYPE(HrTotalCard)

// A chip of the section bar.
class HrChip
{
    Q_GADGET
    QML_VALUE_TYPE(hrChip)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)

public:
    QString key;
    QString label;
    bool selected = false;
};
Q_DECLARE_METATYPE(HrChip)

// A payment as the employee page lists it; the id as received.
class HrPaymentRow
{
    Q_GADGET
    QML_VALUE_TYPE(hrPaymentRow)
    Q_PROPERTY(QVariant id MEMBER id FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
    Q_PROPERTY(QString line MEMBER line FINAL)

public:
    QVariant id;
    QString amount;
    QString line;
};
Q_DECLARE_METATYPE(HrPaymentRow)

// An open advance as listed.
class HrAdvanceRow
{
    Q_GADGET
    QML_VALUE_TYPE(hrAdvanceRow)
    Q_PROPERTY(QString date MEMBER date FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)

public:
    QString date;
    QString note;
    QString amount;
};
Q_DECLARE_METATYPE(HrAdvanceRow)

// A repair or a sale that earned a commission, as listed (sales have no line).
class HrWorkLine
{
    Q_GADGET
    QML_VALUE_TYPE(hrWorkLine)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString line MEMBER line FINAL)
    Q_PROPERTY(QString commission MEMBER commission FINAL)

public:
    QString title;
    QString line;
    QString commission;
};
Q_DECLARE_METATYPE(HrWorkLine)

// A figure of the day board.
class HrFigure
{
    Q_GADGET
    QML_VALUE_TYPE(hrFigure)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(qint64 count MEMBER count FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)

public:
    QString label;
    qint64 count = 0;
    QString tone;
};
Q_DECLARE_METATYPE(HrFigure)

// A row of the day board: next is "in", "out" or empty.
class HrBoardRow
{
    Q_GADGET
    QML_VALUE_TYPE(hrBoardRow)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString times MEMBER times FINAL)
    Q_PROPERTY(QString late MEMBER late FINAL)
    Q_PROPERTY(QString dist MEMBER dist FINAL)
    Q_PROPERTY(QString next MEMBER next FINAL)
    Q_PROPERTY(HrEmployeeRecord employee MEMBER employee FINAL)

public:
    qint64 id = 0;
    QString name;
    QString status;
    QString times;
    QString late;
    QString dist;
    QString next;
    HrEmployeeRecord employee;
};
Q_DECLARE_METATYPE(HrBoardRow)

// A row of the payroll month.
class HrPayrollRow
{
    Q_GADGET
    QML_VALUE_TYPE(hrPayrollRow)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString line MEMBER line FINAL)
    Q_PROPERTY(QString remaining MEMBER remaining FINAL)
    Q_PROPERTY(QString remainingTone MEMBER remainingTone FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString month MEMBER month FINAL)

public:
    qint64 id = 0;
    QString name;
    QString line;
    QString remaining;
    QString remainingTone;
    QString status;
    QString month;
};
Q_DECLARE_METATYPE(HrPayrollRow)

// The payroll month's three sums as shown.
class HrPayrollBand
{
    Q_GADGET
    QML_VALUE_TYPE(hrPayrollBand)
    Q_PROPERTY(QString gross MEMBER gross FINAL)
    Q_PROPERTY(QString paid MEMBER paid FINAL)
    Q_PROPERTY(QString remaining MEMBER remaining FINAL)

public:
    QString gross;
    QString paid;
    QString remaining;
};
Q_DECLARE_METATYPE(HrPayrollBand)

// An employee in the attendance settings' list.
class HrPerson
{
    Q_GADGET
    QML_VALUE_TYPE(hrPerson)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(bool checked MEMBER checked FINAL)

public:
    qint64 id = 0;
    QString name;
    QString sub;
    bool checked = false;
};
Q_DECLARE_METATYPE(HrPerson)

// A time zone choice.
class HrZone
{
    Q_GADGET
    QML_VALUE_TYPE(hrZone)
    Q_PROPERTY(QString zone MEMBER zone FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)

public:
    QString zone;
    QString label;
    bool selected = false;
};
Q_DECLARE_METATYPE(HrZone)

#pragma once

#include "core/utils/newest_answer.h"
#include "features/hr/hr_records.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>

#include <exception>
#include <optional>

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>

#include "features/hr/attendance_card.h"

// The signed-in staff member's own month ("hr" my): the month shown, the last answer and the
// failure of the last load. A late answer for a month no longer shown is dropped.
class MyAttendanceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString monthKey READ monthKey NOTIFY monthChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY monthChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    Q_PROPERTY(bool showEarnings READ showEarnings NOTIFY dataChanged)
    Q_PROPERTY(HrStatement statement READ statement NOTIFY dataChanged)
    Q_PROPERTY(HrEmployeeRecord employee READ employee NOTIFY dataChanged)
    Q_PROPERTY(HrAttendanceTotals totals READ totals NOTIFY dataChanged)
    Q_PROPERTY(QVariantList days READ days NOTIFY dataChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
public:
    explicit MyAttendanceController(QObject *parent = nullptr);

    QDate month() const { return m_month; }
    QString monthKey() const;
    bool canNext() const;
    bool hasData() const { return m_hasData; }
    bool showEarnings() const { return m_showEarnings; }
    HrStatement statement() const { return m_statement; }
    HrEmployeeRecord employee() const { return m_employee; }
    HrAttendanceTotals totals() const { return m_statement.totals; }
    QVariantList days() const;
    bool hasError() const { return bool(m_error); }
    QVariant errorValue() const;

    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    // The month before (-1) or after (+1); next does nothing on the current month.
    Q_INVOKABLE void stepMonth(int delta);
    // Pull to refresh: the month, then the punch card (when given).
    Q_INVOKABLE QCoro::QmlTask refresh(AttendanceCardState *card);
    QCoro::Task<void> refreshTask(AttendanceCardState *card);

signals:
    void monthChanged();
    void dataChanged();
    void errorChanged();

private:
    QDate m_month;
    bool m_hasData = false;
    bool m_showEarnings = false;
    HrStatement m_statement;
    HrEmployeeRecord m_employee;
    std::exception_ptr m_error;
    NewestAnswer m_newest;
};

#pragma once

#include "core/utils/newest_answer.h"
#include "features/hr/hr_employee.h"
#include "features/hr/hr_records.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>

#include <exception>

#include <QCoro/QCoroTask>

// One employee's page: the id (0 creates one), the tab, the month, and the last "employee"
// answer with the rows of its statement. Tabs load nothing; a month change loads; an answer
// for a month no longer shown is dropped.
class HrEmployeeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 employeeId READ employeeId NOTIFY stateChanged)
    Q_PROPERTY(QString tab READ tab NOTIFY stateChanged)
    Q_PROPERTY(QString monthKey READ monthKey NOTIFY stateChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY stateChanged)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY replyChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY replyChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY replyChanged)
    Q_PROPERTY(QString title READ title NOTIFY replyChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY replyChanged)
    Q_PROPERTY(QString cur READ cur NOTIFY replyChanged)
    Q_PROPERTY(HrEmployeeRecord employee READ employee NOTIFY replyChanged)
    Q_PROPERTY(HrStatement statement READ statement NOTIFY replyChanged)
    Q_PROPERTY(QVariantList payments READ payments NOTIFY replyChanged)
    Q_PROPERTY(QVariantList advances READ advances NOTIFY replyChanged)
    Q_PROPERTY(QVariantList repairs READ repairs NOTIFY replyChanged)
    Q_PROPERTY(QVariantList sales READ sales NOTIFY replyChanged)
    Q_PROPERTY(double remaining READ remaining NOTIFY replyChanged)
    Q_PROPERTY(double advancesOpen READ advancesOpen NOTIFY replyChanged)
    Q_PROPERTY(qint64 repairsCount READ repairsCount NOTIFY replyChanged)
    Q_PROPERTY(qint64 salesCount READ salesCount NOTIFY replyChanged)
public:
    explicit HrEmployeeController(QObject *parent = nullptr);

    qint64 employeeId() const { return m_id; }
    QString tab() const { return m_tab; }
    QDate month() const { return m_month; }
    QString monthKey() const;
    bool canNext() const;
    bool hasReply() const { return m_hasReply; }
    bool hasError() const { return bool(m_error); }
    QVariant errorValue() const;
    QString title() const;
    QString subtitle() const;
    QString cur() const;
    HrEmployeeRecord employee() const { return m_employee; }
    HrStatement statement() const { return m_statement; }
    QVariantList payments() const;
    QVariantList advances() const;
    QVariantList repairs() const;
    QVariantList sales() const;
    double remaining() const { return m_statement.remaining; }
    double advancesOpen() const { return m_statement.advancesOpen; }
    qint64 repairsCount() const { return m_statement.repairsCount; }
    qint64 salesCount() const { return m_statement.salesCount; }

    // The route's arguments; loads once when the id is above 0.
    Q_INVOKABLE void start(qint64 id, const QString &tab, const QVariant &month);
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void setTab(const QString &tab);
    Q_INVOKABLE void setMonth(const QDate &month);
    // The month bar: one month back or forward (not past the current month).
    Q_INVOKABLE void stepMonth(int delta);
    // The profile form saved: a new employee becomes that employee's page on "pay".
    Q_INVOKABLE void saved(qint64 id);

    // Money and day actions: each opens its sheet (or asks), sends, and reloads on success.
    Q_INVOKABLE void pay();
    Q_INVOKABLE void advance();
    Q_INVOKABLE void editDay(const HrDay &day);
    Q_INVOKABLE void undoPay(const QVariant &payId);
    // Reloads once the sheet shown saved.
    QCoro::Task<void> reloadAfter(QCoro::Task<bool> saved);
    QCoro::Task<void> undoPayTask(QVariant payId);

signals:
    void stateChanged();
    void replyChanged();

private:
    qint64 m_id = 0;
    QString m_tab = QStringLiteral("pay");
    QDate m_month;
    bool m_hasReply = false;
    HrEmployeeRecord m_employee;
    HrStatement m_statement;
    std::exception_ptr m_error;
    NewestAnswer m_runs;
};

// What a money or day sheet sends: one request at a time (presses while busy do nothing);
// `sent` on success, after the answer's message is shown; a failure is shown and clears busy.
class HrSheetSender : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using QObject::QObject;
    bool busy() const { return m_busy; }

    Q_INVOKABLE void pay(qint64 empId, const QString &month, const QString &cash, const QString &deduct,
                         double openAdvances, const QString &method, const QString &note);
    Q_INVOKABLE void advance(qint64 empId, const QString &amount, const QString &note);
    Q_INVOKABLE void setDay(qint64 empId, const QVariant &date, const QString &type, const QString &in,
                            const QString &out, const QString &note);

    QCoro::Task<void> sendTask(QString action, QVariantMap body);

signals:
    void busyChanged();
    void sent();

private:
    bool m_busy = false;
};

// The sheets' and fields' rules for QML.
class HrEmployeeRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The pay sheet's cash for a deduct text.
    Q_INVOKABLE QString cashFor(double remaining, const QString &deductText) const;
    // Where a time field's picker opens (its hour and minute); and the text of a picked time.
    Q_INVOKABLE int pickerHour(const QString &text) const { return HrEmployee::pickerStart(text).hour(); }
    Q_INVOKABLE int pickerMinute(const QString &text) const { return HrEmployee::pickerStart(text).minute(); }
    Q_INVOKABLE QString timeText(int hour, int minute) const;
    // Where the hire date's picker opens: the field's date when it reads, else today, kept
    // within first..last; and the bounds ("YYYY-MM-DD").
    Q_INVOKABLE QString hireFirst() const;
    Q_INVOKABLE QString hireLast() const;
    Q_INVOKABLE QString hireStart(const QString &text) const;
};

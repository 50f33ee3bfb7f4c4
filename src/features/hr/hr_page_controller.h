#pragma once

#include "core/data/data_sync.h"
#include "core/utils/newest_answer.h"
#include "features/hr/hr_records.h"
#include "features/hr/hr_rows.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>

#include <exception>
#include <optional>

#include <QCoro/QCoroTask>

// The staff admin page: one tab at a time ("today", "payroll", "settings"), each keeping its
// last answer; the board's figures and rows, the payroll month with its band and rows, and the
// attendance settings. An answer overtaken by a newer load of the same tab is dropped.
class HrPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QString monthKey READ monthKey NOTIFY monthChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY monthChanged)
    Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY boardChanged)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY boardChanged)
    Q_PROPERTY(QVariantList boardRows READ boardRows NOTIFY boardChanged)
    Q_PROPERTY(QVariantList noAttendance READ noAttendance NOTIFY boardChanged)
    Q_PROPERTY(bool hasPayroll READ hasPayroll NOTIFY payrollChanged)
    Q_PROPERTY(HrPayrollBand payrollBand READ payrollBand NOTIFY payrollChanged)
    Q_PROPERTY(QVariantList payrollRows READ payrollRows NOTIFY payrollChanged)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY settingsChanged)
    Q_PROPERTY(HrSettings settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList employees READ employeesValue NOTIFY settingsChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    // The error view shows while the current tab has nothing kept.
    Q_PROPERTY(bool showError READ showError NOTIFY errorChanged)
public:
    explicit HrPageController(QObject *parent = nullptr);

    // The first tab of a route's `tab`: "today" unless it is "payroll" or "settings".
    static QString firstTab(const QString &routeTab);

    QString tab() const { return m_tab; }
    QDate month() const { return m_month; }
    QString monthKey() const;
    bool canNext() const;
    bool hasBoard() const { return m_board.has_value(); }
    QList<HrFigure> figureList() const;
    QList<HrBoardRow> boardRowList() const;
    QVariantList figures() const;
    QVariantList boardRows() const;
    QVariantList noAttendance() const;
    bool hasPayroll() const { return m_payroll.has_value(); }
    HrPayrollBand payrollBand() const;
    QList<HrPayrollRow> payrollRowList() const;
    QVariantList payrollRows() const;
    bool hasSettings() const { return m_settings.has_value(); }
    HrSettings settings() const { return m_settings.value_or(HrSettings()); }
    QList<HrEmployeeRecord> employees() const { return m_employees; }
    QVariantList employeesValue() const { return hrEmployeesValue(m_employees); }
    bool hasError() const { return bool(m_error); }
    QVariant errorValue() const;
    bool showError() const;

    // Takes the route's tab, subscribes to the data-change bus and loads.
    Q_INVOKABLE void start(const QString &routeTab);
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void setTab(const QString &key);
    Q_INVOKABLE void stepMonth(int delta);
    Q_INVOKABLE void punchFor(const HrEmployeeRecord &employee, const QString &expect);
    QCoro::Task<void> punchForTask(HrEmployeeRecord employee, QString expect);
    // The employee page on a tab and a month (the page's own when empty); the current tab
    // reloads when it closes.
    Q_INVOKABLE void openEmployee(qint64 id, const QString &tab = {}, const QString &month = {});
    QCoro::Task<void> openEmployeeTask(qint64 id, QString tab, QString month);
    Q_INVOKABLE void addEmployee() { openEmployee(0, QStringLiteral("profile")); }
    // The rules and staff the settings form saved (hrEmployee values).
    Q_INVOKABLE void settingsSaved(const HrSettings &settings, const QVariantList &employees);

signals:
    void tabChanged();
    void monthChanged();
    void boardChanged();
    void payrollChanged();
    void settingsChanged();
    void errorChanged();

private:
    void setError(std::exception_ptr failure);
    void takeSettings(const HrSettings &settings, const QList<HrEmployeeRecord> &employees);
    QString payrollCurrency() const;

    QString m_tab = QStringLiteral("today");
    QDate m_month;
    std::optional<HrBoard> m_board;
    std::optional<HrPayroll> m_payroll;
    std::optional<HrSettings> m_settings;
    QList<HrEmployeeRecord> m_employees;
    std::exception_ptr m_error;
    NewestAnswer m_boardRuns;
    NewestAnswer m_payrollRuns;
    NewestAnswer m_settingsRuns;
    DataSync::Subscription m_sync;
};

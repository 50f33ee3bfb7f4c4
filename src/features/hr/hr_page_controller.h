#pragma once

#include "core/data/data_sync.h"
#include "core/utils/newest_answer.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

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
    Q_PROPERTY(QVariantMap payrollBand READ payrollBand NOTIFY payrollChanged)
    Q_PROPERTY(QVariantList payrollRows READ payrollRows NOTIFY payrollChanged)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY settingsChanged)
    Q_PROPERTY(QVariantMap settings READ settings NOTIFY settingsChanged)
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
    QVariantList figures() const;
    QVariantList boardRows() const;
    QVariantList noAttendance() const;
    bool hasPayroll() const { return m_payroll.has_value(); }
    QVariantMap payrollBand() const;
    QVariantList payrollRows() const;
    bool hasSettings() const { return m_settings.has_value(); }
    QVariantMap settings() const { return m_settings.value_or(QVariantMap()); }
    QList<QVariantMap> employees() const { return m_employees; }
    QVariantList employeesValue() const;
    bool hasError() const { return bool(m_error); }
    QVariant errorValue() const;
    bool showError() const;

    // Takes the route's tab, subscribes to the data-change bus and loads.
    Q_INVOKABLE void start(const QString &routeTab);
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void setTab(const QString &key);
    Q_INVOKABLE void stepMonth(int delta);
    Q_INVOKABLE void punchFor(const QVariantMap &employee, const QString &expect);
    QCoro::Task<void> punchForTask(QVariantMap employee, QString expect);
    // The employee page with these arguments; the current tab reloads when it closes.
    Q_INVOKABLE void openEmployee(const QVariantMap &args);
    QCoro::Task<void> openEmployeeTask(QVariantMap args);
    Q_INVOKABLE void addEmployee() { openEmployee({{QStringLiteral("id"), 0}, {QStringLiteral("tab"), QStringLiteral("profile")}}); }
    // The settings form's save reply.
    Q_INVOKABLE void settingsSaved(const QVariantMap &reply);

signals:
    void tabChanged();
    void monthChanged();
    void boardChanged();
    void payrollChanged();
    void settingsChanged();
    void errorChanged();

private:
    void setError(std::exception_ptr failure);
    void takeSettings(const QVariantMap &answer);
    QString payrollCurrency() const;

    QString m_tab = QStringLiteral("today");
    QDate m_month;
    std::optional<QVariantMap> m_board;
    std::optional<QVariantMap> m_payroll;
    std::optional<QVariantMap> m_settings;
    QList<QVariantMap> m_employees;
    std::exception_ptr m_error;
    NewestAnswer m_boardRuns;
    NewestAnswer m_payrollRuns;
    NewestAnswer m_settingsRuns;
    DataSync::Subscription m_sync;
};

/*
 * Gives C++ and QML one spelling of the route paths that code opens by name. The C++ constants
 * hold the text, and a stateless QML singleton returns the same constants through read-only
 * properties, so the two sides cannot drift apart. Nothing here checks a path: it means something
 * once a route table resolves it. A new name needs a constant, a property and a getter here, and
 * an entry in the table of the navigator that is to show it.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The routes that code opens by name, one constant each; the route tables say what each shows.
namespace Routes {
// Shell path: its page type is in ShellRoutes' table. The root table has no such entry, so
// resolving it there gives "/404".
inline const QString CustomerDetail = QStringLiteral("/customers/detail");
inline const QString DebtAccount = QStringLiteral("/debts/account");
inline const QString EmployeesHr = QStringLiteral("/employees/hr");
inline const QString InvoiceView = QStringLiteral("/invoices/view");
inline const QString Notifications = QStringLiteral("/notifications");
inline const QString PartLog = QStringLiteral("/parts/log");
inline const QString PurchaseNew = QStringLiteral("/purchases/new");
inline const QString PurchaseSupplier = QStringLiteral("/purchases/supplier");
// Root path, as are RepairPrint, Scan and TradingForm below: AppPages lists them and the shell's
// table does not, so resolving one on the shell gives the placeholder page instead of the form.
inline const QString RepairAdd = QStringLiteral("/repairs/add");
inline const QString RepairDetail = QStringLiteral("/repairs/detail");
inline const QString RepairPrint = QStringLiteral("/repairs/print");
inline const QString SalesHistory = QStringLiteral("/sales/history");
inline const QString Scan = QStringLiteral("/scan");
inline const QString SettingsBranches = QStringLiteral("/settings/branches");
inline const QString TradingDetail = QStringLiteral("/trading/detail");
inline const QString TradingForm = QStringLiteral("/trading/form");
} // namespace Routes

// QML face of the same names: `AppNav.to(Routes.employeesHr)`.
class RouteNames : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
    Q_PROPERTY(QString customerDetail READ customerDetail CONSTANT)
    Q_PROPERTY(QString debtAccount READ debtAccount CONSTANT)
    Q_PROPERTY(QString employeesHr READ employeesHr CONSTANT)
    Q_PROPERTY(QString invoiceView READ invoiceView CONSTANT)
    Q_PROPERTY(QString notifications READ notifications CONSTANT)
    Q_PROPERTY(QString partLog READ partLog CONSTANT)
    Q_PROPERTY(QString purchaseNew READ purchaseNew CONSTANT)
    Q_PROPERTY(QString purchaseSupplier READ purchaseSupplier CONSTANT)
    Q_PROPERTY(QString repairAdd READ repairAdd CONSTANT)
    Q_PROPERTY(QString repairDetail READ repairDetail CONSTANT)
    Q_PROPERTY(QString repairPrint READ repairPrint CONSTANT)
    Q_PROPERTY(QString salesHistory READ salesHistory CONSTANT)
    Q_PROPERTY(QString scan READ scan CONSTANT)
    Q_PROPERTY(QString settingsBranches READ settingsBranches CONSTANT)
    Q_PROPERTY(QString tradingDetail READ tradingDetail CONSTANT)
    Q_PROPERTY(QString tradingForm READ tradingForm CONSTANT)
public:
    using QObject::QObject;

    // The getters are static because the object holds no state, so it does not matter which
    // instance the QML engine makes. CONSTANT on the properties holds because the strings are
    // const; a binding that reads one has no change signal to wait for.
    static QString customerDetail() { return Routes::CustomerDetail; }
    static QString debtAccount() { return Routes::DebtAccount; }
    static QString employeesHr() { return Routes::EmployeesHr; }
    static QString invoiceView() { return Routes::InvoiceView; }
    static QString notifications() { return Routes::Notifications; }
    static QString partLog() { return Routes::PartLog; }
    static QString purchaseNew() { return Routes::PurchaseNew; }
    static QString purchaseSupplier() { return Routes::PurchaseSupplier; }
    static QString repairAdd() { return Routes::RepairAdd; }
    static QString repairDetail() { return Routes::RepairDetail; }
    static QString repairPrint() { return Routes::RepairPrint; }
    static QString salesHistory() { return Routes::SalesHistory; }
    static QString scan() { return Routes::Scan; }
    static QString settingsBranches() { return Routes::SettingsBranches; }
    static QString tradingDetail() { return Routes::TradingDetail; }
    static QString tradingForm() { return Routes::TradingForm; }
};

#pragma once

#include "core/data/one_reply_controller.h"
#include "core/utils/amounts.h"
#include "domain/customers/customer_record.h"

#include <QtQml/qqmlregistration.h>

#include <QVariantList>

#include <QCoro/QCoroTask>

// The totals of a customer's repairs ("summary" of "customers_detail"): repairs_count,
// total_billed, total_paid, total_remaining, last_visit.
class CustomerSummary
{
    Q_GADGET
    QML_VALUE_TYPE(customerSummary)
    Q_PROPERTY(double repairsCount MEMBER repairsCount FINAL)
    Q_PROPERTY(double totalBilled MEMBER totalBilled FINAL)
    Q_PROPERTY(double totalPaid MEMBER totalPaid FINAL)
    Q_PROPERTY(double totalRemaining MEMBER totalRemaining FINAL)
public:
    static CustomerSummary fromJson(const QVariantMap &m);

    double repairsCount = 0;
    double totalBilled = 0;
    double totalPaid = 0;
    double totalRemaining = 0;
    QString lastVisit;
};
Q_DECLARE_METATYPE(CustomerSummary)

// One customer's file ("customers_detail" {"id"}): who the customer is, the totals of the
// repairs, what the customer owes per currency, and the repair history; reloads on the bus
// and after the form, the repair form, a repair and the account come back.
class CustomerDetailController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 customerId READ customerId WRITE setCustomerId NOTIFY customerIdChanged)
    Q_PROPERTY(Customer customer READ customer NOTIFY replyChanged)
    Q_PROPERTY(CustomerSummary summary READ summary NOTIFY replyChanged)
    Q_PROPERTY(QVariantList repairs READ repairs NOTIFY replyChanged)
    Q_PROPERTY(QString title READ title NOTIFY replyChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY replyChanged)
    Q_PROPERTY(QString waDigits READ waDigits NOTIFY replyChanged)
    // What the customer owes ("a + b", or zero in the store currency) and whether anything.
    Q_PROPERTY(QString owes READ owes NOTIFY replyChanged)
    Q_PROPERTY(bool owesAny READ owesAny NOTIFY replyChanged)
    Q_PROPERTY(int salesCount READ salesCount NOTIFY replyChanged)
    Q_PROPERTY(QString lastVisit READ lastVisit NOTIFY replyChanged)
    // The account card shows with the "debts" permission or when something is owed; only
    // with the permission it opens the account.
    Q_PROPERTY(bool showAccount READ showAccount NOTIFY accessChanged)
    Q_PROPERTY(bool accountOpens READ accountOpens NOTIFY accessChanged)
    Q_PROPERTY(bool canNewRepair READ canNewRepair NOTIFY accessChanged)
public:
    explicit CustomerDetailController(QObject *parent = nullptr);

    qint64 customerId() const { return m_id; }
    void setCustomerId(qint64 id);

    Customer customer() const { return m_customer; }
    CustomerSummary summary() const { return m_summary; }
    // The repair tickets as sent.
    QVariantList repairs() const { return m_repairs; }
    QString title() const { return m_customer.name; }
    QString phone() const { return m_customer.phone; }
    QString waDigits() const;
    QString owes() const;
    bool owesAny() const { return !m_balances.isEmpty(); }
    int salesCount() const { return m_salesCount; }
    // "" when there was no visit.
    QString lastVisit() const;

    bool showAccount() const;
    bool accountOpens() const;
    bool canNewRepair() const;

    QCoro::Task<void> editTask();
    QCoro::Task<void> newRepairTask();
    QCoro::Task<void> openAccountTask();
    QCoro::Task<void> openRepairTask(qint64 repairId);

    Q_INVOKABLE void edit();
    Q_INVOKABLE void newRepair();
    Q_INVOKABLE void openAccount();
    Q_INVOKABLE void openRepair(const QVariant &repairId);
    Q_INVOKABLE void call();
    Q_INVOKABLE void whatsapp();

signals:
    void customerIdChanged();
    void accessChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    qint64 m_id = 0;
    Customer m_customer;
    CustomerSummary m_summary;
    QVariantList m_repairs;
    Amounts m_balances;
    int m_salesCount = 0;
};

#pragma once

#include "core/data/one_reply_controller.h"
#include "core/utils/amounts.h"
#include "domain/money/statement.h"
#include "features/purchases/purchase_records.h"

#include <QVariantList>

#include <QCoro/QCoroTask>

// Every supplier ("suppliers_list"): the total owed to all of them, and one row per supplier
// with its invoices and what the shop still owes it. Adding a supplier or coming back from one
// reloads.
class SuppliersController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString owed READ owed NOTIFY replyChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit SuppliersController(QObject *parent = nullptr);

    QString owed() const;
    QList<SupplierTileRow> tiles() const;
    // The tiles for QML (supplierTileRow values).
    QVariantList rows() const;
    static SupplierTileRow row(const Supplier &supplier, int position);

    QCoro::Task<void> addTask();
    Q_INVOKABLE void add();
    QCoro::Task<void> openTask(qint64 id);
    Q_INVOKABLE void open(const QVariant &id);

signals:
    void rowsChanged();

protected:
    void onReply(const QVariantMap &reply) override;

private:
    Amounts m_owed;
    QList<Supplier> m_suppliers;
};

// One supplier's account ("supplier_account" {"supplier_id"}): what the shop owes it, the
// statement of purchases and payments, paying it (the shared pay sheet), an owner's undo of a
// payment, editing it, calling it and a new purchase invoice from it.
class SupplierAccountController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 supplierId READ supplierId WRITE setSupplierId NOTIFY supplierIdChanged)
    Q_PROPERTY(QString name READ name NOTIFY replyChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY replyChanged)
    Q_PROPERTY(Amounts balances READ balances NOTIFY replyChanged)
    Q_PROPERTY(bool owesAny READ owesAny NOTIFY replyChanged)
    Q_PROPERTY(QString owes READ owes NOTIFY replyChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit SupplierAccountController(QObject *parent = nullptr);

    qint64 supplierId() const { return m_id; }
    void setSupplierId(qint64 id);
    const Supplier &supplier() const { return m_supplier; }
    QString name() const { return m_supplier.name; }
    QString phone() const { return m_supplier.phone; }
    Amounts balances() const { return m_balances; }
    bool owesAny() const { return !balances().isEmpty(); }
    QString owes() const;
    // The statement rows as shown (DebtRules::statementRow of a supplier), for the signed-in user.
    QList<StatementMove> moves() const;
    // The same rows for QML (statementMove values).
    QVariantList rows() const;

    // The pay sheet; reloads when it recorded a payment.
    QCoro::Task<void> payTask();
    // Asks, then undoes the payment of statement row `index` (owners only); reloads, no message.
    QCoro::Task<void> undoTask(int index);
    // A tap on statement row `index`: a purchase row opens its sheet (reload when voided).
    QCoro::Task<void> tapTask(int index);
    QCoro::Task<void> editTask();
    QCoro::Task<void> newPurchaseTask();
    Q_INVOKABLE void pay();
    Q_INVOKABLE void undo(int index);
    Q_INVOKABLE void tapRow(int index);
    Q_INVOKABLE void edit();
    Q_INVOKABLE void newPurchase();
    Q_INVOKABLE void call();

signals:
    void supplierIdChanged();
    void rowsChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    StatementEntry statementAt(int index) const;

    qint64 m_id = 0;
    Supplier m_supplier;
    Amounts m_balances;
    QList<StatementEntry> m_statement;
};

#pragma once

#include "core/data/one_reply_controller.h"
#include "core/widgets/paper_row.h"
#include "features/invoices/invoice_record.h"

#include <QList>

#include <QCoro/QCoroTask>

// One invoice on screen ("invoices_get" {"type", "repair_id" or "sale_id"}): the paper, the
// document shared or printed, the customer message, the link to the record it comes from,
// and cancelling or deleting that record (leaving the view, or reloading it for a cancelled
// repair invoice). The paper's total rows are PaperRow values, toned "", "success" or "warning".

// The paper's texts as shown: store, bill-to, line and totals.
class PaperText
{
    Q_GADGET
    QML_VALUE_TYPE(paperText)
    Q_PROPERTY(QString logo MEMBER logo FINAL)
    Q_PROPERTY(QString storeName MEMBER storeName FINAL)
    Q_PROPERTY(QString storePhone MEMBER storePhone FINAL)
    Q_PROPERTY(QString storeAddress MEMBER storeAddress FINAL)
    Q_PROPERTY(QString number MEMBER number FINAL)
    Q_PROPERTY(QString date MEMBER date FINAL)
    Q_PROPERTY(QString billName MEMBER billName FINAL)
    Q_PROPERTY(QString billPhone MEMBER billPhone FINAL)
    Q_PROPERTY(QString tracking MEMBER tracking FINAL)
    Q_PROPERTY(QString description MEMBER description FINAL)
    Q_PROPERTY(QString notes MEMBER notes FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
    Q_PROPERTY(QVariantList rows READ rowValues FINAL)
public:
    QVariantList rowValues() const;
    QString logo;
    QString storeName;
    QString storePhone;
    QString storeAddress;
    QString number;
    QString date;
    QString billName;
    QString billPhone;
    QString tracking;
    QString description;
    QString notes;
    QString amount;
    QList<PaperRow> rows;
};
Q_DECLARE_METATYPE(PaperText)

// One choice of the cancel or delete dialog.
class InvoiceChoice
{
    Q_GADGET
    QML_VALUE_TYPE(invoiceChoice)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(bool danger MEMBER danger FINAL)
public:
    QString key;
    QString title;
    QString sub;
    bool danger = false;
};
Q_DECLARE_METATYPE(InvoiceChoice)

class InvoiceViewController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY argsChanged)
    Q_PROPERTY(qint64 recordId READ recordId WRITE setRecordId NOTIFY argsChanged)
    Q_PROPERTY(QString title READ title NOTIFY replyChanged)
    Q_PROPERTY(bool voided READ voided NOTIFY replyChanged)
    Q_PROPERTY(bool canManage READ canManage NOTIFY replyChanged)
    Q_PROPERTY(Invoice invoice READ invoice NOTIFY replyChanged)
    // The paper's texts: store, bill-to, line, totals.
    Q_PROPERTY(PaperText paper READ paper NOTIFY replyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit InvoiceViewController(QObject *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type);
    qint64 recordId() const { return m_id; }
    void setRecordId(qint64 id);

    QString title() const;
    bool voided() const;
    bool canManage() const;
    const Invoice &invoice() const { return m_invoice; }
    PaperText paper() const;
    bool busy() const { return m_busy; }

    // The choices of the cancel or delete dialog.
    QList<InvoiceChoice> removeChoices() const;

    // Builds the document; shares it (FileExport) or prints it (the print channel).
    QCoro::Task<bool> outTask(bool share);
    QCoro::Task<void> removeTask();
    Q_INVOKABLE void share();
    Q_INVOKABLE void print();
    Q_INVOKABLE void whatsapp();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void remove();

signals:
    void argsChanged();
    void busyChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override { m_invoice = Invoice::fromJson(reply); }

private:
    void setBusy(bool on);

    Invoice m_invoice;
    QString m_type = QStringLiteral("repair");
    qint64 m_id = 0;
    bool m_busy = false;
};

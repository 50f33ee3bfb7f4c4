#pragma once

#include "core/data/one_reply_controller.h"

#include <QCoro/QCoroTask>

// One invoice on screen ("invoices_get" {"type", "repair_id" or "sale_id"}): the paper, the
// document shared or printed, the customer message, the link to the record it comes from,
// and cancelling or deleting that record (leaving the view, or reloading it for a cancelled
// repair invoice).
class InvoiceViewController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY argsChanged)
    Q_PROPERTY(qint64 recordId READ recordId WRITE setRecordId NOTIFY argsChanged)
    Q_PROPERTY(QString title READ title NOTIFY replyChanged)
    Q_PROPERTY(bool voided READ voided NOTIFY replyChanged)
    Q_PROPERTY(bool canManage READ canManage NOTIFY replyChanged)
    // The paper's texts: store, bill-to, line, totals ("rows": label, value, bold, tone).
    Q_PROPERTY(QVariantMap paper READ paper NOTIFY replyChanged)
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
    QVariantMap paper() const;
    bool busy() const { return m_busy; }

    // The choices of the cancel or delete dialog: {"key", "title", "sub", "danger"}.
    QVariantList removeChoices() const;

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

private:
    void setBusy(bool on);

    QString m_type = QStringLiteral("repair");
    qint64 m_id = 0;
    bool m_busy = false;
};

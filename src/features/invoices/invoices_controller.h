#pragma once

#include "core/data/one_reply_controller.h"
#include "features/invoices/invoice_record.h"

#include <QList>

#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <QCoro/QCoroTask>

// The invoice finder: the invoices of one type ("repair" or "sale") whose customer or
// tracking number matches the text ("invoices_search" {"type", "q"}). Typing searches after
// 350 ms of quiet; clearing and switching the type search at once; the newest search wins.
// Searches do not follow the data-change bus.
class InvoicesController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type NOTIFY typeChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // False until the first answer (and after a switch of type).
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int kQuietMs = 350;

    explicit InvoicesController(QObject *parent = nullptr);

    QString type() const { return m_type; }
    QString text() const { return m_text; }
    // The invoices found, as InvoiceHit values.
    QVariantList rows() const;
    const QList<InvoiceHit> &hits() const { return m_hits; }
    bool hasRows() const { return hasReply(); }
    bool busy() const { return loading(); }

    // Start hook: the first search. Close hook: the timer stops.
    Q_INVOKABLE void start() override;
    Q_INVOKABLE void close() override;

    Q_INVOKABLE void setType(const QString &type);
    Q_INVOKABLE void onTextChanged(const QString &text);
    Q_INVOKABLE void clear();
    QCoro::Task<void> searchTask();
    Q_INVOKABLE void search();
    Q_INVOKABLE void open(int index);

    void setQuietMs(int ms) { m_timer.setInterval(ms); }

signals:
    void typeChanged();
    void textChanged();
    void rowsChanged();
    void busyChanged();

protected:
    QVariantMap query() const override;
    QString area() const override { return QStringLiteral("invoices"); }
    void onReply(const QVariantMap &reply) override;

private:
    QList<InvoiceHit> m_hits;
    QString m_type = QStringLiteral("repair");
    QString m_text;
    QTimer m_timer;
};

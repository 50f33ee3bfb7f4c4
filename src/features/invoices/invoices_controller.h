#pragma once

#include "core/api/api_exception.h"
#include "core/utils/newest_answer.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <optional>

#include <QCoro/QCoroTask>

// The invoice finder: the invoices of one type ("repair" or "sale") whose customer or
// tracking number matches the text ("invoices_search" {"type", "q"}). Typing searches after
// 350 ms of quiet; clearing and switching the type search at once; the newest search wins.
class InvoicesController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type NOTIFY typeChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // False until the first answer (and after a switch of type).
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
public:
    static constexpr int kQuietMs = 350;

    explicit InvoicesController(QObject *parent = nullptr);

    QString type() const { return m_type; }
    QString text() const { return m_text; }
    // Result rows with "id", "label" and "amount" (the total and the currency as sent).
    QVariantList rows() const;
    bool hasRows() const { return m_rows.has_value(); }
    bool busy() const { return m_busy; }
    QVariant errorValue() const;
    bool hasError() const { return m_error.has_value(); }

    // Start hook: the first search. Close hook: the timer stops.
    Q_INVOKABLE void start();
    Q_INVOKABLE void close();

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
    void errorChanged();

private:
    void setBusy(bool on);

    QString m_type = QStringLiteral("repair");
    QString m_text;
    std::optional<QList<QVariantMap>> m_rows;
    std::optional<ApiException> m_error;
    bool m_busy = false;
    NewestAnswer m_newest;
    QTimer m_timer;
};

#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QCoro/QCoroTask>

// A customer to sell to, as the search and the customer record send it: "c_id", "c_name",
// "c_phone".
class SaleClient
{
    Q_GADGET
    QML_VALUE_TYPE(saleClient)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    // The name's first letter, for the avatar.
    Q_PROPERTY(QString initial READ initial FINAL)
public:
    static SaleClient fromJson(const QVariantMap &m);
    QString initial() const;
    bool operator==(const SaleClient &o) const = default;

    qint64 id = 0;
    QString name;
    QString phone;
};
Q_DECLARE_METATYPE(SaleClient)

// The customer pick sheet's state: every change of the search text of two or more characters
// asks "customers_search" at once; only the answer to the latest change is shown, and only
// the latest change owns the busy line. A new customer comes from the customer form, read
// back through "customers_detail" (the typed text as the name when that fails).
class CustomerPickState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canAdd READ canAdd CONSTANT)
public:
    explicit CustomerPickState(QObject *parent = nullptr);

    // SaleClient per row.
    QVariantList rows() const;
    const QList<SaleClient> &records() const { return m_rows; }
    bool busy() const { return m_busy; }
    // Owners and cashiers add customers here.
    bool canAdd() const;

    QCoro::Task<void> searchTask(QString text);
    Q_INVOKABLE void search(const QString &text);
    // The new customer's record, or nothing when the form closed without saving.
    QCoro::Task<std::optional<SaleClient>> newTask(QString typed);
    // QML: the form, then `picked` with the new record.
    Q_INVOKABLE void addNew(const QString &typed);

signals:
    void rowsChanged();
    void busyChanged();
    void picked(const SaleClient &record);

private:
    void setBusy(bool on);

    QList<SaleClient> m_rows;
    bool m_busy = false;
    int m_seq = 0;
};

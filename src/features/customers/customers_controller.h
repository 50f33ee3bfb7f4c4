#pragma once

#include "core/data/paged_controller.h"

#include <QCoro/QCoroTask>

// The customer book ("customers_list", 25 a page, rows by "c_id"), ordered by the service
// after the chosen sort ("recent", "name" or "debt").
// Row roles: name, phone, initial, repairs ("@n repairs"), lastVisit (relative, "" when
// none), debt (the amount owed in the store currency, "" unless above 0).
class CustomersController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged)
    Q_PROPERTY(QStringList sorts READ sorts CONSTANT)
public:
    explicit CustomersController(QObject *parent = nullptr);

    // The one controller of the session (found or created, started).
    static CustomersController *scoped();

    QString sort() const { return m_sort; }
    // Sets the sort and reloads the first page when it differs.
    Q_INVOKABLE void setSort(const QString &value);
    QStringList sorts() const;

    // Adds a customer: the form, then the list again and the new (or known) customer's file.
    QCoro::Task<void> addTask();
    Q_INVOKABLE void add();
    // Opens a customer's file.
    Q_INVOKABLE void open(const QVariant &customerId);

signals:
    void sortChanged();

protected:
    QVariantMap query() const override;
    QList<QByteArray> viewRoleNames() const override;
    QVariantList rowView(const QVariantMap &record) const override;

private:
    QString m_sort = QStringLiteral("recent");
};

// QML: the page's scoped controller.
class CustomersPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CustomersController *controller READ controller CONSTANT)
public:
    explicit CustomersPageState(QObject *parent = nullptr);
    CustomersController *controller() const { return m_controller; }

private:
    CustomersController *m_controller;
};

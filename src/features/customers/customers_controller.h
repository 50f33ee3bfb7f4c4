#pragma once

#include "core/data/paged_controller.h"

// The customer book ("customers_list", 25 a page, rows by "c_id"), ordered by the service
// after the chosen sort ("recent", "name" or "debt").
class CustomersController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged)
public:
    explicit CustomersController(QObject *parent = nullptr);

    QString sort() const { return m_sort; }
    // Sets the sort and reloads the first page when it differs.
    Q_INVOKABLE void setSort(const QString &value);

signals:
    void sortChanged();

protected:
    QVariantMap query() const override;

private:
    QString m_sort = QStringLiteral("recent");
};

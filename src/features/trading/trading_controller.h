#pragma once

#include "core/data/paged_controller.h"

// The traded-device stock ("inventory_list", 25 a page, rows by "i_id"). The status filter
// goes out only while no search is applied, so a search covers available and sold devices.
class TradingController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
public:
    explicit TradingController(QObject *parent = nullptr);

    QString status() const { return m_status; }
    // Sets the filter and reloads when it differs.
    Q_INVOKABLE void setStatus(const QString &value);

signals:
    void statusChanged();

protected:
    QVariantMap query() const override;

private:
    QString m_status = QStringLiteral("available");
};

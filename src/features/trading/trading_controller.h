#pragma once

#include "core/data/paged_controller.h"

#include <QCoro/QCoroTask>

// The traded-device stock ("inventory_list", 25 a page, rows by "i_id"). The status filter
// goes out only while no search is applied, so a search covers available and sold devices.
// Card roles: deviceId, name, photo, tag (the shared photo tag), price (or "—"), wasPrice (""
// unless the price before discount is above the price), profit ("" without the "finance"
// permission or a price), profitNegative, badges ([{label, tone, icon}] in the order sold,
// featured, condition; tone "emerald", "amber" or "brand").
class TradingController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
public:
    explicit TradingController(QObject *parent = nullptr);

    // The one controller of the session (found or created, started).
    static TradingController *scoped();

    QString status() const { return m_status; }
    // Sets the filter and reloads when it differs.
    Q_INVOKABLE void setStatus(const QString &value);

    // Buys a device: the form, then the list again and the new device's detail.
    QCoro::Task<void> buyTask();
    Q_INVOKABLE void buy();
    // Opens a device's detail.
    Q_INVOKABLE void open(const QVariant &deviceId);

signals:
    void statusChanged();

protected:
    QVariantMap query() const override;
    QList<QByteArray> viewRoleNames() const override;
    QVariantList rowView(const QVariantMap &record) const override;

private:
    QString m_status = QStringLiteral("available");
};

// QML: the page's scoped controller.
class TradingPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TradingController *controller READ controller CONSTANT)
public:
    explicit TradingPageState(QObject *parent = nullptr);
    TradingController *controller() const { return m_controller; }

private:
    TradingController *m_controller;
};

#pragma once

#include "core/data/one_reply_controller.h"
#include "domain/catalog/traded_device.h"
#include "features/trading/trading_views.h"

#include <QVariantList>

#include <optional>

#include <QCoro/QCoroTask>

// One traded device ("inventory_detail" {"id"} -> "item"): its figures in their currencies,
// who may act on it, and the actions: sell (the sell sheet), edit (the form), delete (the
// owner), the sale invoice (the owner, once sold), and calls to the seller and the buyer.
class TradingDetailController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 deviceId READ deviceId WRITE setDeviceId NOTIFY deviceIdChanged)
    Q_PROPERTY(TradedDevice item READ item NOTIFY replyChanged)
    Q_PROPERTY(QString title READ title NOTIFY replyChanged)
    // The device's name, serial and photo ("" when none), and the photo's shared tag.
    Q_PROPERTY(QString name READ name NOTIFY replyChanged)
    Q_PROPERTY(QString serial READ serial NOTIFY replyChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY replyChanged)
    Q_PROPERTY(QString photoTag READ photoTag NOTIFY replyChanged)
    Q_PROPERTY(bool sold READ sold NOTIFY replyChanged)
    // Chips (deviceChip values) in the order status, condition, featured, category.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY viewChanged)
    // The price card (devicePriceLine values).
    Q_PROPERTY(QVariantList lines READ lines NOTIFY viewChanged)
    // Spec tiles (deviceSpecTile values).
    Q_PROPERTY(QVariantList specTiles READ specTiles NOTIFY replyChanged)
    // Seller and buyer cards (not shown when `shown` is false).
    Q_PROPERTY(DevicePerson sellerCard READ sellerCard NOTIFY viewChanged)
    Q_PROPERTY(DevicePerson buyerCard READ buyerCard NOTIFY viewChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY viewChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY viewChanged)
    // The one button: "sell", "invoice" or "".
    Q_PROPERTY(QString action READ action NOTIFY viewChanged)
public:
    explicit TradingDetailController(QObject *parent = nullptr);

    qint64 deviceId() const { return m_id; }
    void setDeviceId(qint64 id);

    TradedDevice item() const { return m_item; }
    QString title() const;
    QString name() const;
    QString serial() const;
    QString imageUrl() const;
    QString photoTag() const;
    bool sold() const;
    QList<DeviceChip> chipRows() const;
    QVariantList chips() const;
    QList<DevicePriceLine> priceLines() const;
    QVariantList lines() const;
    QList<DeviceSpecTile> specTileRows() const;
    QVariantList specTiles() const;
    DevicePerson sellerCard() const;
    DevicePerson buyerCard() const;
    bool canEdit() const;
    bool canDelete() const;
    QString action() const;

    QCoro::Task<void> sellTask();
    QCoro::Task<void> editTask();
    QCoro::Task<void> deleteTask();
    QCoro::Task<void> invoiceTask();
    Q_INVOKABLE void sell();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void invoice();
    // "seller" or "buyer".
    Q_INVOKABLE void call(const QString &who);
    Q_INVOKABLE void whatsapp(const QString &who);

signals:
    void deviceIdChanged();
    void viewChanged();

protected:
    QVariantMap query() const override;
    void onReply(const QVariantMap &reply) override;

private:
    void refreshList();
    static DevicePerson person(const QString &name, const QString &phone, const QVariant &date);

    qint64 m_id = 0;
    TradedDevice m_item;
};

// The sell sheet of one device: the price (prefilled with the asking price), the buyer, the
// live profit (with the "finance" permission) and the sale. Closes with true.
class TradingSellController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TradedDevice device READ device WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY priceChanged)
    Q_PROPERTY(QString buyerName MEMBER m_buyerName NOTIFY buyerChanged)
    Q_PROPERTY(QString buyerPhone MEMBER m_buyerPhone NOTIFY buyerChanged)
    Q_PROPERTY(bool showProfit READ showProfit NOTIFY deviceChanged)
    Q_PROPERTY(double profit READ profit NOTIFY priceChanged)
    Q_PROPERTY(QString profitText READ profitText NOTIFY priceChanged)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit TradingSellController(QObject *parent = nullptr);

    TradedDevice device() const { return m_device; }
    void setDevice(const TradedDevice &device);
    QString deviceName() const;
    QString price() const { return m_price; }
    void setPrice(const QString &text);
    void setBuyer(const QString &name, const QString &phone);
    bool showProfit() const;
    double profit() const;
    QString profitText() const;
    QString currency() const;
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }

    // Checks the price, then records the sale; true when it was saved.
    QCoro::Task<bool> saveTask();
    // QML: emits `saved` on success.
    Q_INVOKABLE void save();

signals:
    void deviceChanged();
    void priceChanged();
    void buyerChanged();
    void errorChanged();
    void busyChanged();
    void saved();

private:
    void setBusy(bool on);

    TradedDevice m_device;
    QString m_price;
    QString m_buyerName;
    QString m_buyerPhone;
    QString m_error;
    bool m_busy = false;
};

// Opens the sell sheet of `device` (the detail's record); true once the sale was recorded.
QCoro::Task<bool> showTradingSellSheet(TradedDevice device);

#pragma once

#include "core/api/api_exception.h"
#include "core/data/data_sync.h"
#include "core/data/record_list_model.h"
#include "core/utils/newest_answer.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"
#include "domain/catalog/traded_device.h"

// A figure card of the inventory screen.
class ProductFigure
{
    Q_GADGET
    QML_VALUE_TYPE(productFigure)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(double value MEMBER value FINAL)
    Q_PROPERTY(QString accent MEMBER accent FINAL)
    Q_PROPERTY(QString tab MEMBER tab FINAL)
public:
    QString key;
    QString label;
    // A number; money in the store currency for "value".
    double value = 0;
    QString accent;
    // The tab a tap opens ("" for none).
    QString tab;
};

// A tab of the inventory screen with its badge.
class ProductTab
{
    Q_GADGET
    QML_VALUE_TYPE(productTab)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(int count MEMBER count FINAL)
public:
    QString key;
    QString label;
    // -1: no badge.
    int count = -1;
};

Q_DECLARE_METATYPE(ProductFigure)
Q_DECLARE_METATYPE(ProductTab)

// The inventory screen's state: stock items ("parts_list") and the devices kept one by one
// ("inventory_list": up to three pages of 100 available, and on demand one page of sold),
// loaded together; tabs, local search, counts and figures, the scan, and the optimistic
// store toggle of a device. One per signed-in session (scoped); reloads on every tick.
// Overlapping loads keep the newest one's answers. The shown rows are `model` (kinds "p"
// and "d", keys kind + id).
class ProductsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through ProductsPageState")
    Q_PROPERTY(RecordListModel *model READ model CONSTANT)
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool soldLoading READ soldLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY listsChanged)
    Q_PROPERTY(LabelSettings labelSettings READ labelSettings NOTIFY listsChanged)
    // A ProductFigure per card the user may see.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY listsChanged)
    // A ProductTab per tab.
    Q_PROPERTY(QVariantList tabItems READ tabItems NOTIFY listsChanged)
    Q_PROPERTY(int allCount READ allCount NOTIFY listsChanged)
public:
    static constexpr int kDevicePage = 100;
    static constexpr int kDevicePages = 3;

    explicit ProductsController(const QString &tab = QStringLiteral("all"), QObject *parent = nullptr);
    ~ProductsController() override;

    // The one controller of the session (found, or created with `tab` and started).
    static ProductsController *scoped(const QString &tab);

    RecordListModel *model() const { return m_model; }
    QString tab() const { return m_tab; }
    QStringList tabs() const;
    QString search() const { return m_search; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    bool loading() const { return m_loading; }
    bool soldLoading() const { return m_soldLoading; }
    bool hasError() const { return m_error.has_value(); }
    const std::optional<ApiException> &error() const { return m_error; }
    QVariant errorValue() const;
    bool empty() const { return m_parts.isEmpty() && m_devices.isEmpty(); }
    LabelSettings labelSettings() const { return m_labelSettings; }
    const QList<Part> &parts() const { return m_parts; }
    const QList<TradedDevice> &devices() const { return m_devices.items; }
    const QList<TradedDevice> &sold() const { return m_sold.items; }
    bool soldRequested() const { return m_soldRequested; }

    bool canParts() const;
    bool canDevices() const;

    Q_INVOKABLE void setTab(const QString &tab);
    // The records behind a tab, ignoring the search.
    Q_INVOKABLE int count(const QString &tab) const;
    int allCount() const { return count(QStringLiteral("all")); }
    qint64 low() const;
    // Units in stock; negative quantities count as 0.
    qint64 units() const;
    // Parts at cost (negative quantities as 0) plus available devices' buy price and repair.
    double stockValue() const;
    QVariantList figures() const;
    QVariantList tabItems() const;
    // The shown rows (kinds "p" and "d") in the tab's order.
    QList<RecordListModel::Row> shown() const;

    void start();
    void close();

    QCoro::Task<void> loadTask();
    Q_INVOKABLE void load();
    QCoro::Task<void> loadSoldTask();
    Q_INVOKABLE void loadSold();

    QCoro::Task<void> scanTask();
    Q_INVOKABLE void scan();
    // The add button: addProduct, then the lists again when something was added.
    QCoro::Task<void> addTask();
    Q_INVOKABLE void add();
    // The device's store toggle: the row changes at once and goes back on failure.
    QCoro::Task<void> togglePublicTask(TradedDevice device);
    // QML: the toggle of the available device with that id.
    Q_INVOKABLE void togglePublic(const QVariant &id);
    // A device card: its detail, then the lists again.
    QCoro::Task<void> openDeviceTask(qint64 id);
    Q_INVOKABLE void openDevice(const QVariant &id);

    std::function<QCoro::Task<QString>()> scanner;

signals:
    void tabChanged();
    void searchChanged();
    void loadingChanged();
    void errorChanged();
    void listsChanged();

private:
    QCoro::Task<QVariantMap> devicePages();
    void refreshShown();
    void syncModel();
    void setParts(const QList<QVariantMap> &records);
    void setLoading(bool on);
    void setSoldLoading(bool on);
    void setError(std::optional<ApiException> e);

    RecordListModel *m_model;
    QString m_tab;
    QString m_search, m_searchText;
    // One answer's devices: decoded, their list rows (the record as sent) and lower-cased search
    // texts, made once per answer, in the same order.
    struct Devices
    {
        QList<TradedDevice> items;
        QList<RecordListModel::Row> rows;
        QStringList hay;
        void set(const QList<QVariantMap> &records);
        qsizetype size() const { return items.size(); }
        bool isEmpty() const { return items.isEmpty(); }
    };

    QList<Part> m_parts;
    QList<RecordListModel::Row> m_partRows;
    QStringList m_partHay;
    Devices m_devices, m_sold;
    bool m_loading = true;
    bool m_soldLoading = false;
    bool m_soldRequested = false;
    std::optional<ApiException> m_error;
    LabelSettings m_labelSettings;
    NewestAnswer m_newest;
    NewestAnswer m_newestSold;
    DataSync::Subscription m_subscription;
};

// Everyone but technicians with "inventory" or "trading".
bool canAddProducts();
// Adds a stock item or a device (asking which when the user may add both): true when
// something was added.
QCoro::Task<bool> addProduct(QString barcode = {});

// The device card's texts and colours.
namespace DeviceCard {
struct Condition
{
    QString text;
    // "green", "blue", "amber", "red" or "grey"; empty without condition.
    QString tone;
};
// Empty without condition.
Condition condition(const TradedDevice &device);
// The first three non-empty values of "spec_list" joined by " · ", and the serial, joined by "  ·  ".
QString subLine(const TradedDevice &device);
QString priceText(const TradedDevice &device);
// Empty unless the user has "finance" and the price is above 0.
QString profitText(const TradedDevice &device);
}

// What a device card shows.
class DeviceCardView
{
    Q_GADGET
    QML_VALUE_TYPE(deviceCard)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl FINAL)
    Q_PROPERTY(QString condition MEMBER condition FINAL)
    Q_PROPERTY(QString conditionTone MEMBER conditionTone FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(QString price MEMBER price FINAL)
    Q_PROPERTY(QString profit MEMBER profit FINAL)
    Q_PROPERTY(bool profitNegative MEMBER profitNegative FINAL)
    Q_PROPERTY(bool sold MEMBER sold FINAL)
    Q_PROPERTY(QString soldTo MEMBER soldTo FINAL)
    Q_PROPERTY(bool canToggle MEMBER canToggle FINAL)
    Q_PROPERTY(bool shown MEMBER shown FINAL)
public:
    qint64 id = 0;
    QString name, imageUrl, condition, conditionTone, sub, price, profit;
    bool profitNegative = false;
    bool sold = false;
    QString soldTo;
    bool canToggle = false;
    bool shown = false;
};

Q_DECLARE_METATYPE(DeviceCardView)

// QML: the page's scoped controller and the card helpers.
class ProductsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canAdd READ canAdd CONSTANT)
public:
    explicit ProductsPageState(QObject *parent = nullptr) : QObject(parent) {}
    // The session's controller: found, or made starting on `tab` (the route's argument).
    Q_INVOKABLE ProductsController *controllerFor(const QString &tab) const { return ProductsController::scoped(tab); }
    bool canAdd() const { return canAddProducts(); }
    // The card of a device's record.
    Q_INVOKABLE DeviceCardView deviceView(const QVariantMap &record, int revision = 0) const;

};

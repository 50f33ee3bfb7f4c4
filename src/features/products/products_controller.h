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
    Q_PROPERTY(QVariantMap labelSettings READ labelSettings NOTIFY listsChanged)
    // [{key, label, value (a number; money in the store currency for "value"), accent, tab}] of the
    // cards the user may see.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY listsChanged)
    // [{key, label, count}] ("count" -1: no badge).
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
    QVariantMap labelSettings() const { return m_labelSettings; }
    const QList<QVariantMap> &parts() const { return m_parts; }
    const QList<QVariantMap> &devices() const { return m_devices; }
    const QList<QVariantMap> &sold() const { return m_sold; }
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
    // The shown rows: ("p" or "d", record) in the tab's order.
    QList<QPair<QString, QVariantMap>> shown() const;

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
    QCoro::Task<void> togglePublicTask(QVariantMap device);
    Q_INVOKABLE void togglePublic(const QVariantMap &device);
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
    void setParts(QList<QVariantMap> rows);
    void setDevices(QList<QVariantMap> rows);
    void setLoading(bool on);
    void setSoldLoading(bool on);
    void setError(std::optional<ApiException> e);

    RecordListModel *m_model;
    QString m_tab;
    QString m_search, m_searchText;
    QList<QVariantMap> m_parts, m_devices, m_sold;
    // Lower-cased search text per row, made once per answer.
    QStringList m_partHay, m_deviceHay, m_soldHay;
    bool m_loading = true;
    bool m_soldLoading = false;
    bool m_soldRequested = false;
    std::optional<ApiException> m_error;
    QVariantMap m_labelSettings;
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
// {text, tone}: tone "green", "blue", "amber", "red" or "grey"; empty text without condition.
QVariantMap condition(const QVariantMap &device);
// The first three non-empty values of "spec_list" joined by " · ", and the serial, joined by "  ·  ".
QString subLine(const QVariantMap &device);
QString priceText(const QVariantMap &device);
// Empty unless the user has "finance" and the price is above 0.
QString profitText(const QVariantMap &device);
}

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
    // {condition, conditionTone, sub, price, profit, profitNegative, soldTo, sold, canToggle}
    Q_INVOKABLE QVariantMap deviceView(const QVariantMap &device, int revision = 0) const;

};

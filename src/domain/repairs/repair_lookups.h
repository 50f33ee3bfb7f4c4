#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/completion.h"

// The repair form's choice lists, one per sign-in (Scoped): the lookup map of
// "lookup_repair_form" (devices, fault types, accessories, technicians, field visibility,
// default due, calling code, currency), the brands of each device and the models of each
// brand (fetched once each), the preset and customer searches, and the quick adds that
// reuse an entry of the same name (trimmed, any case) before creating one.
// The map stays empty until the first answer; one request in flight is shared by every
// caller. Service failures reach the caller as ApiException.
class RepairLookups : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found or created through Scoped")
    Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap data READ data NOTIFY dataChanged)
    Q_PROPERTY(QVariantList technicians READ technicianList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList devices READ deviceList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList accessories READ accessoryList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList faultTypes READ faultTypeList NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap fieldShow READ fieldShow NOTIFY dataChanged)
    Q_PROPERTY(QString defaultDueAt READ defaultDueAt NOTIFY dataChanged)
    Q_PROPERTY(bool presetsEnabled READ presetsEnabled NOTIFY dataChanged)
    Q_PROPERTY(QString callingCode READ callingCode NOTIFY dataChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY dataChanged)
public:
    explicit RepairLookups(QObject *parent = nullptr);
    ~RepairLookups() override;

    // The registered instance, created on first use.
    static RepairLookups *I();

    bool loaded() const { return m_data.has_value(); }
    QVariantMap data() const { return m_data.value_or(QVariantMap()); }

    // Getters of the current map (empty values while nothing is loaded).
    QList<QVariantMap> technicians() const;
    QVariantList technicianList() const;
    QList<QVariantMap> devices() const;
    QVariantList deviceList() const;
    QList<QVariantMap> accessories() const;
    QVariantList accessoryList() const;
    QList<QVariantMap> faultTypes() const;
    QVariantList faultTypeList() const;
    QVariantMap fieldShow() const;
    QString defaultDueAt() const;
    bool presetsEnabled() const;
    QString callingCode() const;
    QString currency() const;
    // False only when "field_show" holds false for the key.
    Q_INVOKABLE bool show(const QString &key) const;

    // Who may add device types, brands and models (admin or cashier with "categories"),
    // and fault types and accessories (admin).
    static bool canCatalog();
    static bool canLists();

    // The lookup map: at once when loaded (unless `force`), else from the request in flight
    // or a new one. Throws the service's failure.
    QCoro::Task<QVariantMap> ensure(bool force = false);
    bool requestInFlight() const { return m_flight.has_value(); }

    // Brand rows {b_id, b_name} of a device, model rows {m_id, m_name} of a brand: fetched
    // once per id and kept; a failure keeps nothing.
    QCoro::Task<QList<QVariantMap>> brands(qint64 deviceId);
    QCoro::Task<QList<QVariantMap>> models(qint64 brandId);
    // The "data" lists of "lookup_fault_presets" and "customers_search" for `q`.
    QCoro::Task<QList<QVariantMap>> presets(QString q);
    QCoro::Task<QList<QVariantMap>> customers(QString q);

    // Quick adds: the entry of that name when there is one, else the one created.
    QCoro::Task<QVariantMap> addDevice(QString name);
    QCoro::Task<QVariantMap> addBrand(qint64 deviceId, QString name);
    QCoro::Task<QVariantMap> addModel(qint64 deviceId, qint64 brandId, QString name);
    // "fault" or "accessory": the stored name.
    QCoro::Task<QString> addListItem(QString list, QString name);

    // The first row whose `key`, trimmed and lower-cased, equals `name` so.
    static std::optional<QVariantMap> same(const QList<QVariantMap> &rows, const QString &key, const QString &name);

signals:
    void dataChanged();

private:
    using Flight = Completion<QVariantMap>;
    QCoro::Task<void> fetch(Flight flight);
    // Replaces one list of the map (a copy), so every view of it rebuilds.
    void setFormList(const QString &key, const QList<QVariantMap> &rows);
    QCoro::Task<QList<QVariantMap>> memoList(QString endpoint, QString param, qint64 id, bool brandsMemo);

    std::optional<QVariantMap> m_data;
    std::optional<Flight> m_flight; // the request in flight
    QHash<qint64, QList<QVariantMap>> m_brands;
    QHash<qint64, QList<QVariantMap>> m_models;
};

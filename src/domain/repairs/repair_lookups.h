#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/completion.h"

// The rows of the repair form's choice lists, each decoded once from the service's map with
// JsonRead's defaults (a missing id is 0, a missing text empty).

// A device type: "d_id", "d_name", "icon_url".
class RepairDevice
{
    Q_GADGET
    QML_VALUE_TYPE(repairDevice)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl FINAL)
public:
    static RepairDevice fromJson(const QVariantMap &m);
    // The keys it was read from (the form's draft keeps it so).
    QVariantMap toJson() const;
    bool operator==(const RepairDevice &) const = default;

    qint64 id = 0;
    QString name;
    QString iconUrl;
};

// A brand of a device: "b_id", "b_name".
class RepairBrand
{
    Q_GADGET
    QML_VALUE_TYPE(repairBrand)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static RepairBrand fromJson(const QVariantMap &m);
    bool operator==(const RepairBrand &) const = default;

    qint64 id = 0;
    QString name;
};

// A model of a brand: "m_id", "m_name".
class RepairModel
{
    Q_GADGET
    QML_VALUE_TYPE(repairModel)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static RepairModel fromJson(const QVariantMap &m);
    bool operator==(const RepairModel &) const = default;

    qint64 id = 0;
    QString name;
};

// An entry of the store's fault types or accessories: "id", "name".
class RepairListItem
{
    Q_GADGET
    QML_VALUE_TYPE(repairListItem)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static RepairListItem fromJson(const QVariantMap &m);
    bool operator==(const RepairListItem &) const = default;

    qint64 id = 0;
    QString name;
};

// A technician: "u_id", "u_name".
class IntakeTechnician
{
    Q_GADGET
    QML_VALUE_TYPE(intakeTechnician)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static IntakeTechnician fromJson(const QVariantMap &m);
    bool operator==(const IntakeTechnician &) const = default;

    qint64 id = 0;
    QString name;
};

// A fault preset of the preset search: "title", "cost" and the optional "currency".
class FaultPreset
{
    Q_GADGET
    QML_VALUE_TYPE(faultPreset)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(double cost MEMBER cost FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
public:
    static FaultPreset fromJson(const QVariantMap &m);
    bool operator==(const FaultPreset &) const = default;

    QString title;
    double cost = 0;
    QString currency;
};

// A customer as the form holds it: "c_id", "c_name", "c_phone", "c_address" (a search row,
// the customer the form was opened for, the one a draft kept).
class IntakeClient
{
    Q_GADGET
    QML_VALUE_TYPE(intakeClient)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)
public:
    static IntakeClient fromJson(const QVariantMap &m);
    // The client of an opened ticket: "id", "name", "phone", "address".
    static IntakeClient fromTicket(const QVariantMap &client);
    QVariantMap toJson() const;
    bool operator==(const IntakeClient &) const = default;

    qint64 id = 0;
    QString name;
    QString phone;
    QString address;
};

// The answer of "lookup_repair_form": devices, fault types, accessories, technicians, the
// field map, the default due time, the fault-preset switch, the calling code and currency.
class RepairFormLookups
{
    Q_GADGET
    QML_VALUE_TYPE(repairFormLookups)
    Q_PROPERTY(QString defaultDueAt MEMBER defaultDueAt FINAL)
    Q_PROPERTY(bool presetsEnabled MEMBER presetsEnabled FINAL)
    Q_PROPERTY(QString callingCode MEMBER callingCode FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
public:
    // List entries that are not maps are skipped; of "field_show" only the keys holding
    // exactly false count.
    static RepairFormLookups fromJson(const QVariantMap &m);

    // False only when "field_show" holds false for the key (a missing key shows).
    Q_INVOKABLE bool show(const QString &key) const { return !hiddenFields.contains(key); }
    // The names of the fault types / accessories that have one.
    QStringList faultNames() const;
    QStringList accessoryNames() const;
    std::optional<RepairDevice> device(qint64 id) const;

    QList<RepairDevice> devices;
    QList<RepairListItem> faultTypes;
    QList<RepairListItem> accessories;
    QList<IntakeTechnician> technicians;
    QSet<QString> hiddenFields;
    QString defaultDueAt;
    bool presetsEnabled = false;
    QString callingCode;
    QString currency;
};

// The rows as a QML list of values.
template <typename Row>
QVariantList qmlRows(const QList<Row> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.append(QVariant::fromValue(r));
    return out;
}

// The first row whose name, trimmed and lower-cased, equals `name` so.
template <typename Row>
std::optional<Row> sameName(const QList<Row> &rows, const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    for (const Row &row : rows) {
        if (row.name.trimmed().toLower() == wanted)
            return row;
    }
    return std::nullopt;
}

// The first row with that id.
template <typename Row>
std::optional<Row> rowWithId(const QList<Row> &rows, qint64 id)
{
    for (const Row &row : rows) {
        if (row.id == id)
            return row;
    }
    return std::nullopt;
}

// The repair form's choice lists, one per sign-in (Scoped): the lookups of
// "lookup_repair_form", the brands of each device and the models of each brand (fetched once
// each), the preset and customer searches, and the quick adds that reuse an entry of the same
// name (trimmed, any case) before creating one.
// Nothing is loaded until the first answer; one request in flight is shared by every
// caller. Service failures reach the caller as ApiException.
class RepairLookups : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found or created through Scoped")
    Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
    Q_PROPERTY(RepairFormLookups data READ data NOTIFY dataChanged)
    Q_PROPERTY(QVariantList technicianRows READ technicianList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList devices READ deviceList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList accessories READ accessoryList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList faultTypes READ faultTypeList NOTIFY dataChanged)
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
    // Empty lists and texts while nothing is loaded.
    RepairFormLookups data() const { return m_data.value_or(RepairFormLookups()); }

    QList<IntakeTechnician> technicians() const { return data().technicians; }
    QVariantList technicianList() const { return qmlRows(technicians()); }
    QList<RepairDevice> devices() const { return data().devices; }
    QVariantList deviceList() const { return qmlRows(devices()); }
    QList<RepairListItem> accessories() const { return data().accessories; }
    QVariantList accessoryList() const { return qmlRows(accessories()); }
    QList<RepairListItem> faultTypes() const { return data().faultTypes; }
    QVariantList faultTypeList() const { return qmlRows(faultTypes()); }
    QString defaultDueAt() const { return data().defaultDueAt; }
    bool presetsEnabled() const { return data().presetsEnabled; }
    QString callingCode() const { return data().callingCode; }
    QString currency() const { return data().currency; }
    // False only when "field_show" holds false for the key.
    Q_INVOKABLE bool show(const QString &key) const { return !m_data || m_data->show(key); }

    // Who may add device types, brands and models (admin or cashier with "categories"),
    // and fault types and accessories (admin).
    static bool canCatalog();
    static bool canLists();

    // The lookups: at once when loaded (unless `force`), else from the request in flight
    // or a new one. Throws the service's failure.
    QCoro::Task<RepairFormLookups> ensure(bool force = false);
    bool requestInFlight() const { return m_flight.has_value(); }

    // The brands of a device, the models of a brand: fetched once per id and kept; a
    // failure keeps nothing.
    QCoro::Task<QList<RepairBrand>> brands(qint64 deviceId);
    QCoro::Task<QList<RepairModel>> models(qint64 brandId);
    // The "data" lists of "lookup_fault_presets" and "customers_search" for `q`.
    QCoro::Task<QList<FaultPreset>> presets(QString q);
    QCoro::Task<QList<IntakeClient>> customers(QString q);

    // Quick adds: the entry of that name when there is one, else the one created.
    QCoro::Task<RepairDevice> addDevice(QString name);
    QCoro::Task<RepairBrand> addBrand(qint64 deviceId, QString name);
    QCoro::Task<RepairModel> addModel(qint64 deviceId, qint64 brandId, QString name);
    // "fault" or "accessory": the stored name.
    QCoro::Task<QString> addListItem(QString list, QString name);

signals:
    void dataChanged();

private:
    using Flight = Completion<RepairFormLookups>;
    QCoro::Task<void> fetch(Flight flight);
    // Replaces the lookups (the lists changed by a quick add), so every view rebuilds.
    void setData(RepairFormLookups data);
    // The "data" list of a lookup answer.
    static QCoro::Task<QList<QVariantMap>> dataRows(QString endpoint, QString param, QVariant value);

    std::optional<RepairFormLookups> m_data;
    std::optional<Flight> m_flight; // the request in flight
    QHash<qint64, QList<RepairBrand>> m_brands;
    QHash<qint64, QList<RepairModel>> m_models;
};

Q_DECLARE_METATYPE(RepairDevice)
Q_DECLARE_METATYPE(RepairBrand)
Q_DECLARE_METATYPE(RepairModel)
Q_DECLARE_METATYPE(RepairListItem)
Q_DECLARE_METATYPE(IntakeTechnician)
Q_DECLARE_METATYPE(FaultPreset)
Q_DECLARE_METATYPE(IntakeClient)
Q_DECLARE_METATYPE(RepairFormLookups)

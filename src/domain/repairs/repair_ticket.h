#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The customer of a ticket ("client"); a value that is not a map, or an empty one, is none.
class RepairClient
{
    Q_GADGET
    QML_VALUE_TYPE(repairClient)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)
    Q_PROPERTY(bool present MEMBER present FINAL)

public:
    static RepairClient fromJson(const QVariant &v);
    // The map a list row holds; null for none.
    QVariant toJson() const;
    friend bool operator==(const RepairClient &, const RepairClient &) = default;

    qint64 id = 0;
    QString name;
    QString phone;
    QString address;
    bool present = false;
};

// The technician of a ticket ("technician"); an empty map means unassigned.
class RepairTechnician
{
    Q_GADGET
    QML_VALUE_TYPE(repairTechnician)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(bool assigned MEMBER assigned FINAL)

public:
    static RepairTechnician fromJson(const QVariant &v);
    // The map a list row holds; null when unassigned.
    QVariant toJson() const;
    friend bool operator==(const RepairTechnician &, const RepairTechnician &) = default;

    qint64 id = 0;
    QString name;
    bool assigned = false;
};

// The warranty of a delivered ticket ("warranty"); an empty map means none.
class RepairWarranty
{
    Q_GADGET
    QML_VALUE_TYPE(repairWarranty)
    Q_PROPERTY(bool present MEMBER present FINAL)
    Q_PROPERTY(int days MEMBER days FINAL)
    Q_PROPERTY(QString end MEMBER end FINAL)
    Q_PROPERTY(int left MEMBER left FINAL)

public:
    // How the service wrote "active": only the booleans count as a stated answer.
    enum class Flag { Unstated, True, False };

    static RepairWarranty fromJson(const QVariant &v);
    friend bool operator==(const RepairWarranty &, const RepairWarranty &) = default;

    // Runs from the day of delivery: a warranty without an end text.
    bool fromDelivery() const { return present && end.isEmpty(); }

    bool present = false;
    int days = 0;
    QString end;
    // "end" is there and not null (an empty text included).
    bool endSet = false;
    // "active" read as true, 1, "1" or "true".
    bool active = false;
    Flag activeFlag = Flag::Unstated;
    int left = 0;
};

// A repair ticket as the service sends it ("repairs_list" rows, the "repair" of
// "repairs_detail", dashboard and customer lists), decoded once with the tolerant JSON
// readers; the ticket's own rules are its members.
class RepairTicket
{
    Q_GADGET
    QML_VALUE_TYPE(repairTicket)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString track MEMBER track FINAL)
    Q_PROPERTY(QString trackingUrl MEMBER trackingUrl FINAL)
    Q_PROPERTY(QString status READ status FINAL)
    Q_PROPERTY(QString rawStatus MEMBER rawStatus FINAL)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel FINAL)
    Q_PROPERTY(bool overdue MEMBER overdue FINAL)
    Q_PROPERTY(bool canEdit MEMBER canEdit FINAL)
    Q_PROPERTY(QString created MEMBER created FINAL)
    Q_PROPERTY(QString dueAt MEMBER dueAt FINAL)
    Q_PROPERTY(RepairClient client MEMBER client FINAL)
    Q_PROPERTY(RepairTechnician technician MEMBER technician FINAL)
    Q_PROPERTY(QString deviceTitle READ deviceTitle FINAL)
    Q_PROPERTY(QString rawDeviceTitle MEMBER rawDeviceTitle FINAL)
    Q_PROPERTY(QString problem MEMBER problem FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(double total MEMBER total FINAL)
    Q_PROPERTY(double paid MEMBER paid FINAL)
    Q_PROPERTY(double remaining MEMBER remaining FINAL)
    Q_PROPERTY(QString photoUrl MEMBER photoUrl FINAL)

public:
    // The eight workflow statuses, in the order of the status table.
    static const QStringList &statusKeys();
    // The translated name of a status key ("status." + key).
    static QString statusName(const QString &status);
    // The keys a list row carries and that screens patch into the list's copy.
    static const QStringList &listKeys();

    static RepairTicket fromJson(const QVariantMap &m);
    // The ticket with `fields` written over its own keys (keys it does not know are skipped).
    RepairTicket withFields(const QVariantMap &fields) const;
    // Whether writing `fields` over the ticket changes nothing it holds; a key it does not
    // know changes it unless null.
    bool holds(const QVariantMap &fields) const;
    // The values of `keys` as a list row holds them; none, an empty member, is null.
    QVariantMap rowFields(const QStringList &keys) const;

    friend bool operator==(const RepairTicket &, const RepairTicket &) = default;

    // "pending" when missing or empty.
    QString status() const;
    // "—" when empty.
    QString deviceTitle() const;
    bool hasTechnician() const { return technician.assigned; }
    // A remaining amount is shown only when it is above 0.
    bool hasRemaining() const { return remaining > 0; }
    bool hasWarranty() const { return warranty.present; }
    bool warrantyActive() const { return warranty.active; }
    // Above 0: the ticket this one is a warranty repair of.
    bool isWarrantyRepair() const { return warrantyOf > 0; }

    // Identity and state.
    qint64 id = 0;
    QString track;
    QString trackingUrl;
    QString rawStatus;
    QString statusLabel;
    bool overdue = false;
    // Only the boolean false makes a ticket read-only.
    bool canEdit = true;
    QString created;
    QString dueAt;

    // Customer and staff.
    RepairClient client;
    RepairTechnician technician;

    // Device.
    QString rawDeviceTitle;
    QString device;
    qint64 deviceId = 0;
    qint64 brandId = 0;
    qint64 modelId = 0; // null reads as 0
    QString problem;
    QString faultType;
    QStringList extras;
    QString pass;
    QString pattern;
    QString serial;
    QString plate;
    QString vin;
    // "mileage" holds a value (0 included).
    bool hasMileage = false;
    double mileage = 0;
    QString notes;
    QString photoUrl;

    // Money, in the ticket's currency.
    double total = 0;
    double paid = 0;
    double remaining = 0;
    double cost = 0;
    double profit = 0;
    QString currency;

    // Warranty.
    RepairWarranty warranty;
    // The period chosen on the form (0 = none).
    int warrantyDays = 0;
    int warrantyOf = 0;

    // Customer approval: "", "requested", "approved" or "declined".
    QString approval;
    QString approvalAt;
};

Q_DECLARE_METATYPE(RepairClient)
Q_DECLARE_METATYPE(RepairTechnician)
Q_DECLARE_METATYPE(RepairWarranty)
Q_DECLARE_METATYPE(RepairTicket)

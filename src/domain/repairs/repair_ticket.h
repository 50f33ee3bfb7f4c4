#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// A repair ticket is the map the service sends ("repairs_list" rows, the "repair" of
// "repairs_detail", dashboard and customer lists), passed on as it came. These readers
// apply the ticket's own rules on top of the tolerant JSON readers.
class RepairTicket
{
public:
    RepairTicket() = delete;

    // The eight workflow statuses, in the order of the status table.
    static const QStringList &statusKeys();
    // The translated name of a status key ("status." + key).
    static QString statusName(const QString &status);
    // The keys a list row carries and that screens patch into the list's copy.
    static const QStringList &listKeys();

    // Identity and state.
    static qint64 id(const QVariantMap &t);
    static QString track(const QVariantMap &t);
    static QString trackingUrl(const QVariantMap &t);
    // "pending" when missing or empty.
    static QString status(const QVariantMap &t);
    static QString statusLabel(const QVariantMap &t);
    static bool isOverdue(const QVariantMap &t);
    // Only the boolean false makes a ticket read-only.
    static bool canEdit(const QVariantMap &t);
    static QString created(const QVariantMap &t);
    static QString dueAt(const QVariantMap &t);

    // Customer and staff. A "client" that is not a map reads as an empty map.
    static QVariantMap client(const QVariantMap &t);
    static qint64 clientId(const QVariantMap &t);
    static QString clientName(const QVariantMap &t);
    static QString clientPhone(const QVariantMap &t);
    static QString clientAddress(const QVariantMap &t);
    static QVariantMap technician(const QVariantMap &t);
    static qint64 technicianId(const QVariantMap &t);
    static QString technicianName(const QVariantMap &t);
    // An empty technician map means unassigned.
    static bool hasTechnician(const QVariantMap &t);

    // Device.
    static QString deviceTitle(const QVariantMap &t); // "—" when empty
    static QString device(const QVariantMap &t);
    static qint64 deviceId(const QVariantMap &t);
    static qint64 brandId(const QVariantMap &t);
    static qint64 modelId(const QVariantMap &t); // null reads as 0
    static QString problem(const QVariantMap &t);
    static QString faultType(const QVariantMap &t);
    static QStringList extras(const QVariantMap &t);
    static QString pass(const QVariantMap &t);
    static QString pattern(const QVariantMap &t);
    static QString serial(const QVariantMap &t);
    static QString plate(const QVariantMap &t);
    static QString vin(const QVariantMap &t);
    static bool hasMileage(const QVariantMap &t);
    static double mileage(const QVariantMap &t);
    static QString notes(const QVariantMap &t);
    static QString photoUrl(const QVariantMap &t);

    // Money, in the ticket's currency.
    static double total(const QVariantMap &t);
    static double paid(const QVariantMap &t);
    static double remaining(const QVariantMap &t);
    // A remaining amount is shown only when it is above 0.
    static bool hasRemaining(const QVariantMap &t);
    static double cost(const QVariantMap &t);
    static double profit(const QVariantMap &t);
    static QString currency(const QVariantMap &t);

    // Warranty: an empty map means none.
    static QVariantMap warranty(const QVariantMap &t);
    static bool hasWarranty(const QVariantMap &t);
    static int warrantyDaysOf(const QVariantMap &t);
    // "" when the warranty runs from the day of delivery (end is null).
    static QString warrantyEnd(const QVariantMap &t);
    // A warranty whose end is not fixed yet: it starts on the day of delivery.
    static bool warrantyFromDelivery(const QVariantMap &t);
    static bool warrantyActive(const QVariantMap &t);
    static int warrantyLeft(const QVariantMap &t);
    // The period chosen on the form (0 = none).
    static int warrantyDays(const QVariantMap &t);
    // Above 0: the ticket this one is a warranty repair of.
    static int warrantyOf(const QVariantMap &t);
    static bool isWarrantyRepair(const QVariantMap &t);

    // Customer approval: "", "requested", "approved" or "declined".
    static QString approval(const QVariantMap &t);
    static QString approvalAt(const QVariantMap &t);
};

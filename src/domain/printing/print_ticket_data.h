#pragma once

#include "domain/printing/print_profile_settings.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The "repairs_print" answer, decoded once: the ticket's display values, the store, the
// captions, each print profile's layout, the field order, the direction, the codes and the
// prepared message ("wa"). The print screen keeps it and the ticket document is laid out from it.
struct PrintTicketData
{
    // The print form of the ticket: display texts as the service wrote them (any value as its
    // text), the amounts read as numbers.
    struct Repair
    {
        QString track;
        QString statusLabel;
        QString created;
        QString due;
        // created / due when they hold a date-time.
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> dueAt;
        QString clientName;
        QString clientPhone;
        QString device;
        QString serial;
        QString faultType;
        QString extras;
        QString pass;
        QString pattern;
        QString technician;
        QString plate;
        QString vin;
        QString mileage;
        QString problem;
        QString notes;
        QString warranty;
        QString warrantyTerms;
        double total = 0;
        double paid = 0;
        double remaining = 0;
        QString currency;
    };

    struct Store
    {
        QString name;
        QString phone;
        QString address;
        QString logoUrl; // trimmed
    };

    struct Labels
    {
        QString docTitle;
        QString ticketTitle;
        QString scanHint;
        QString footerDefault;
        // Field key to caption.
        QHash<QString, QString> captions;
        // The caption of a field; the key itself when there is none.
        QString caption(const QString &key) const;
    };

    // One print profile: its layout (settings[profile] when the settings have that key,
    // otherwise the settings themselves) and its paper as the screen names it (from
    // settings[profile] only).
    struct Profile
    {
        PrintProfileSettings settings;
        QString paperLabel;
    };

    // Decodes an answer; missing or oddly typed members read as empty.
    static PrintTicketData fromJson(const QVariantMap &answer);

    // The paper of a profile map: "w × h mm", "w mm" for a roll, "" without a width above 0;
    // whole numbers without decimals, others with one.
    static QString paperLabel(const QVariantMap &profileMap);

    // The layout of one of the three profiles; another name reads with every fallback.
    const PrintProfileSettings &profile(const QString &name) const;
    QString paperLabel(const QString &profile) const { return profiles.value(profile).paperLabel; }
    // "field_order" when the answer has that list, else the keys of the profile's "fields".
    QStringList fieldOrderOf(const PrintProfileSettings &settings) const
    {
        return fieldOrder ? *fieldOrder : settings.fieldKeys();
    }
    bool isEmpty() const { return empty; }

    bool empty = true; // the answer was an empty map
    Repair repair;
    Store store;
    Labels labels;
    QHash<QString, Profile> profiles; // by profile name
    std::optional<QStringList> fieldOrder;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString qr;
    QString barcode;
    // The customer's messaging number (trimmed) and the prepared text.
    QString waPhone;
    QString waText;
};

#pragma once

#include "domain/printing/print_profile_settings.h"

#include <QString>
#include <QVariantMap>

// The "repairs_print" answer as the print screen reads it: the ticket's display values, the
// store, captions, the print profiles, the codes and the prepared message ("wa").
class PrintTicketData
{
public:
    PrintTicketData() = default;
    explicit PrintTicketData(QVariantMap answer) : m_map(std::move(answer)) {}

    const QVariantMap &map() const { return m_map; }
    bool isEmpty() const { return m_map.isEmpty(); }

    QVariantMap repair() const;
    QVariantMap store() const;
    // The ticket's tracking number ("" when the answer has none).
    QString track() const;
    QString logoUrl() const;
    // The customer's messaging number and the prepared text.
    QString waPhone() const;
    QString waText() const;

    // The layout of a profile as the document reads it (settings[profile], else settings).
    PrintProfileSettings profile(const QString &name) const;
    // settings[profile] when it is a map, else an empty map.
    QVariantMap profileMap(const QString &name) const;

    // The paper of a profile map: "w × h mm", "w mm" for a roll, "" without a width above 0;
    // whole numbers without decimals, others with one.
    static QString paperLabel(const QVariantMap &profileMap);
    QString paperLabel(const QString &profile) const { return paperLabel(profileMap(profile)); }

private:
    QVariantMap m_map;
};

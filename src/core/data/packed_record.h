#pragma once

#include <QByteArray>
#include <QVariantMap>

// A record kept for a long time (a list row) in little memory: as compact JSON text, about a
// fifth of the size of the map, read back as an equal map with the same value types (the
// ones the service client decodes: texts, qlonglong, double, bool, null, maps and lists).
// A record holding any other value (a date, an int, an invalid value) is kept as the map.
class PackedRecord
{
public:
    PackedRecord() = default;
    explicit PackedRecord(const QVariantMap &record);

    QVariantMap map() const;
    bool isPacked() const { return !m_json.isNull(); }

    // The JSON text of `record`, or a null array when a value cannot travel unchanged.
    static QByteArray pack(const QVariantMap &record);

private:
    QByteArray m_json;
    QVariantMap m_map;
};

/*
 * Fills a device record from a JSON map, derives its search text and short details from the same
 * fields, and decides when two catalogue rows stand for the same thing.
 */
#include "features/sales/pos_device.h"

#include "core/utils/json_read.h"

PosDevice PosDevice::fromJson(const QVariantMap &m)
{
    PosDevice d;
    d.id = JsonRead::intv(m, QStringLiteral("device_id"));
    d.name = JsonRead::str(m, QStringLiteral("name"));
    d.serial = JsonRead::str(m, QStringLiteral("serial"));
    d.price = JsonRead::dbl(m, QStringLiteral("price"));
    d.condition = JsonRead::str(m, QStringLiteral("condition"));
    d.grade = JsonRead::str(m, QStringLiteral("grade"));
    d.imageUrl = JsonRead::str(m, QStringLiteral("image_url"));
    for (const QVariantMap &entry : JsonRead::listv(m, QStringLiteral("specs")))
        d.specs.append(JsonRead::str(entry, QStringLiteral("value")));
    return d;
}

bool PosRow::sameAs(const PosRow &o, bool equalPart) const
{
    // A device on either side settles the answer here, so a device row never matches a stock item
    // row.
    if (device || o.device)
        return device && o.device && (device == o.device || *device == *o.device);
    return part && o.part && (part == o.part || (equalPart && *part == *o.part));
}

QString PosDevice::searchText() const
{
    QStringList words{name, serial};
    words.append(specs);
    return words.join(u' ').toLower();
}

QStringList PosDevice::detailBits() const
{
    QStringList bits;
    // Empty values don't use up the limit of two: "", "8 GB", "", "Black", "5G" gives "8 GB" and
    // "Black".
    for (const QString &v : specs)
        if (!v.isEmpty() && bits.size() < 2)
            bits.append(v);
    if (!serial.isEmpty())
        bits.append(serial);
    return bits;
}

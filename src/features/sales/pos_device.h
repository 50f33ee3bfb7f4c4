#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

#include "domain/catalog/part.h"

// A device for sale at the counter ("devices" of "sales_products", "device" of a code lookup):
// "device_id", "name", "serial", "price", "condition" ("used", else new), "grade",
// "image_url", "specs" [{"value"}].
class PosDevice
{
public:
    static PosDevice fromJson(const QVariantMap &m);

    bool used() const { return condition == QLatin1String("used"); }
    // The name, the serial and every spec value, lower-cased: what a search looks in.
    QString searchText() const;
    // Up to two spec values that are not empty, then the serial when there is one.
    QStringList detailBits() const;
    bool operator==(const PosDevice &o) const = default;

    qint64 id = 0;
    QString name;
    QString serial;
    double price = 0;
    QString condition;
    QString grade;
    QString imageUrl;
    QStringList specs; // the values, in order
};

// One catalogue row at the counter: a device (shared with the controller's list), or else a
// stock item.
struct PosRow
{
    std::shared_ptr<const PosDevice> device;
    std::shared_ptr<const Part> part;
    // The same device (equal) or the same stock item (shared, or equal when `equalPart`).
    bool sameAs(const PosRow &o, bool equalPart) const;
};

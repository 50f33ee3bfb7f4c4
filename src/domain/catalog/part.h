#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A stock item as the service sends it (rows of "parts_list", "sales_products" and
// "purchases_products", the "data" of "parts_add", the repair desk's part search), decoded
// once through JsonRead with its defaults.
class Part
{
    Q_GADGET
    QML_VALUE_TYPE(part)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString category MEMBER category FINAL)
    Q_PROPERTY(QString barcode MEMBER barcode FINAL)
    Q_PROPERTY(QString sku MEMBER sku FINAL)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(QString condition MEMBER condition FINAL)
    Q_PROPERTY(QString imagePath MEMBER imagePath FINAL)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl FINAL)
    Q_PROPERTY(double cost MEMBER cost FINAL)
    Q_PROPERTY(double price MEMBER price FINAL)
    Q_PROPERTY(qint64 quantity MEMBER quantity FINAL)
    Q_PROPERTY(qint64 lowThreshold MEMBER lowThreshold FINAL)
    Q_PROPERTY(bool low MEMBER low FINAL)
    Q_PROPERTY(bool showPublic MEMBER showPublic FINAL)
    Q_PROPERTY(qint64 sectionId MEMBER sectionId FINAL)
    Q_PROPERTY(double originalPrice MEMBER originalPrice FINAL)
    Q_PROPERTY(qint64 specCategoryId MEMBER specCategoryId FINAL)

public:
    static Part fromJson(const QVariantMap &m);
    // The record under the service's keys (a route or sheet argument, a cart line's part).
    QVariantMap toJson() const;

    // No record: nothing was decoded into it (the id is 0 and it has no name).
    bool isEmpty() const { return id == 0 && name.isEmpty(); }
    // The barcode or the SKU is `code`, case aside.
    bool hasCode(const QString &code) const;
    // Name, category, barcode and SKU, lower-cased: what a local search looks in.
    QString hay() const;
    // The "value" of each saved spec row, joined by spaces.
    QString specText() const;
    // Cost × quantity; a negative quantity lowers it.
    double stockValue() const { return cost * double(quantity); }

    friend bool operator==(const Part &a, const Part &b);
    friend bool operator!=(const Part &a, const Part &b) { return !(a == b); }

    qint64 id = 0;
    QString name;
    QString category;
    QString barcode;
    QString sku;
    // "part", "product" or "both"; anything else reads as "both".
    QString kind = QStringLiteral("both");
    // "used", else "new".
    QString condition = QStringLiteral("new");
    QString imagePath;
    QString imageUrl;
    double cost = 0;
    // 0: no price set.
    double price = 0;
    // May be negative after selling more than was counted.
    qint64 quantity = 0;
    qint64 lowThreshold = 0;
    // Set by the service: the quantity is at or below the threshold.
    bool low = false;
    bool showPublic = false;
    // 0 when none (0 or less).
    qint64 sectionId = 0;
    double originalPrice = 0;
    // 0 when none (0 or less).
    qint64 specCategoryId = 0;
    // The saved specs as sent ("specs": rows of label and value).
    QVariant specs;
};

Q_DECLARE_METATYPE(Part)

// Everyone but technicians adds parts and changes their stock.
bool canEditParts();

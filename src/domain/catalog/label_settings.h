#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The barcode labels' saved choices (the "label" of "parts_list", the body of
// "parts_label_settings"): the paper key as sent, the shop and price lines (on unless the key
// is there and false) and the SKU (off unless set).
class LabelSettings
{
    Q_GADGET
    QML_VALUE_TYPE(labelSettings)
    Q_PROPERTY(QString paper MEMBER paper FINAL)
    Q_PROPERTY(bool showStore MEMBER showStore FINAL)
    Q_PROPERTY(bool showPrice MEMBER showPrice FINAL)
    Q_PROPERTY(bool showSku MEMBER showSku FINAL)

public:
    static LabelSettings fromJson(const QVariantMap &m);
    // A LabelSettings held in the value as it stands; else the value read as a record.
    static LabelSettings from(const QVariant &v);
    // "paper", "show_store", "show_price" and "show_sku".
    QVariantMap toJson() const;

    // A line by its key ("show_store", "show_price" or "show_sku"); false for any other key.
    Q_INVOKABLE bool shown(const QString &key) const;
    // Sets a line by its key; false (nothing changed) for any other key.
    bool setShown(const QString &key, bool on);

    friend bool operator==(const LabelSettings &a, const LabelSettings &b)
    {
        return a.paper == b.paper && a.showStore == b.showStore && a.showPrice == b.showPrice && a.showSku == b.showSku;
    }
    friend bool operator!=(const LabelSettings &a, const LabelSettings &b) { return !(a == b); }

    QString paper;
    bool showStore = true;
    bool showPrice = true;
    bool showSku = false;
};

Q_DECLARE_METATYPE(LabelSettings)

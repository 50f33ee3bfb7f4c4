#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <utility>
#include <QtQml/qqmlregistration.h>

// A status chip of a traded device: its label, icon ("" for none), tone ("success", "brand",
// "info", "amber", "muted") and the tone's colour in the current theme.
class DeviceChip
{
    Q_GADGET
    QML_VALUE_TYPE(deviceChip)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
    Q_PROPERTY(QColor color MEMBER color FINAL)
public:
    QString label;
    QString icon;
    QString tone;
    QColor color;
};

// A row of a device's price card: key ("price", "original", "divider", "buy", "repair",
// "profit"), label, value, big, bold, struck, tone ("" or "success"/"danger") and, with a tone,
// its colour in the current theme.
class DevicePriceLine
{
    Q_GADGET
    QML_VALUE_TYPE(devicePriceLine)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(bool big MEMBER big FINAL)
    Q_PROPERTY(bool bold MEMBER bold FINAL)
    Q_PROPERTY(bool struck MEMBER struck FINAL)
    Q_PROPERTY(QString tone MEMBER tone FINAL)
    Q_PROPERTY(QColor color MEMBER color FINAL)
public:
    QString key;
    QString label;
    QString value;
    bool big = false;
    bool bold = false;
    bool struck = false;
    QString tone;
    QColor color;
};

// A spec tile of a device: label, value and icon glyph.
class DeviceSpecTile
{
    Q_GADGET
    QML_VALUE_TYPE(deviceSpecTile)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
public:
    QString label;
    QString value;
    QString icon;
};

// The seller or the buyer card of a device: name ("—" when none), phone, sub (phone and
// date), whether it can be called and reached on WhatsApp; `shown` is false when the card
// does not show.
class DevicePerson
{
    Q_GADGET
    QML_VALUE_TYPE(devicePerson)
    Q_PROPERTY(bool shown MEMBER shown FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString sub MEMBER sub FINAL)
    Q_PROPERTY(bool call MEMBER call FINAL)
    Q_PROPERTY(bool whatsapp MEMBER whatsapp FINAL)
public:
    bool shown = false;
    QString name;
    QString phone;
    QString sub;
    bool call = false;
    bool whatsapp = false;
};

// The messages of the buy or edit form per field ("" for none).
class TradingFormErrors
{
    Q_GADGET
    QML_VALUE_TYPE(tradingFormErrors)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString buy MEMBER buy FINAL)
    Q_PROPERTY(QString prep MEMBER prep FINAL)
    Q_PROPERTY(QString sell MEMBER sell FINAL)
    Q_PROPERTY(QString original MEMBER original FINAL)
public:
    bool isEmpty() const { return keys().isEmpty(); }
    // The fields with a message, in name order.
    QStringList keys() const
    {
        QStringList out;
        for (const auto &[key, text] : {std::pair{"buy", buy}, {"name", name}, {"original", original}, {"prep", prep}, {"sell", sell}})
            if (!text.isEmpty())
                out.append(QString::fromLatin1(key));
        return out;
    }
    // The messages in the same order.
    QStringList messages() const
    {
        QStringList out;
        for (const QString &text : {buy, name, original, prep, sell})
            if (!text.isEmpty())
                out.append(text);
        return out;
    }

    QString name;
    QString buy;
    QString prep;
    QString sell;
    QString original;
};

Q_DECLARE_METATYPE(DeviceChip)
Q_DECLARE_METATYPE(DevicePriceLine)
Q_DECLARE_METATYPE(DeviceSpecTile)
Q_DECLARE_METATYPE(DevicePerson)
Q_DECLARE_METATYPE(TradingFormErrors)

#pragma once

#include "core/theme/mv_color.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A device the shop bought to sell again, as the service sends it ("inventory_list" rows and
// the "item" of "inventory_detail"): i_id, i_name, i_category, i_serial, i_condition ("new",
// "used", ""), i_grade, i_status ("available", "sold"), i_buy_price, i_repair_cost (in the buy
// currency), i_sell_price, i_original_price (in the sell currency; 0 = not priced),
// i_buy_currency, i_sell_currency ("" = the store's), i_featured, i_show_public, i_section_id,
// image_url, i_buy_client, i_buy_phone, i_sell_client, i_sell_phone, i_created, i_updated,
// spec_list (rows) and specs (detail: label -> {icon, value} or a plain value). Decoded once
// through JsonRead with its defaults; the list card reads the fields below.
// One "specs" entry of the detail: its label, value and icon name ("" for a plain value).
struct TradedSpec
{
    QString label;
    QString value;
    QString icon;
};

class TradedDevice
{
    Q_GADGET
    QML_VALUE_TYPE(tradedDevice)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString category MEMBER category FINAL)
    Q_PROPERTY(QString serial MEMBER serial FINAL)
    Q_PROPERTY(QString condition MEMBER condition FINAL)
    Q_PROPERTY(QString grade MEMBER grade FINAL)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl FINAL)
    Q_PROPERTY(bool showPublic MEMBER showPublic FINAL)
    Q_PROPERTY(qint64 sectionId MEMBER sectionId FINAL)

public:
    static TradedDevice fromJson(const QVariantMap &m);

    bool isSold() const { return status == QLatin1String("sold"); }
    // The record's currency codes, the store's when empty.
    QString sellCurrency() const;
    QString buyCurrency() const;
    // Sell price minus buy price minus repair cost, whatever the currencies are.
    double profit() const { return sellPrice - buyPrice - repairCost; }
    // The first `n` non-empty values of the spec rows, in order.
    QStringList specValues(qsizetype n = -1) const;
    // Name, category, serial and the spec values, lower-cased: what a local search looks in.
    QString hay() const;

    // The shared photo tag of the list card and the detail: "trade_" and the raw id.
    static QString photoTag(const QVariant &id);
    // The grade's colour: excellent green, very good blue, good amber, needs repair red, else grey.
    static MvColor gradeColor(const QString &grade);
    // The grades in the order the form offers them.
    static QStringList grades();

    qint64 id = 0;
    QString name;
    QString category;
    QString serial;
    // "new", "used" or "".
    QString condition;
    QString grade;
    // "available" or "sold".
    QString status;
    double buyPrice = 0;
    double repairCost = 0;
    double sellPrice = 0;
    // As sent; "" = the store's.
    QString rawBuyCurrency;
    QString rawSellCurrency;
    bool showPublic = false;
    QString imageUrl;
    QString sellClient;
    QString sellPhone;
    QString buyClient;
    QString buyPhone;
    bool featured = false;
    // In the sell currency; 0 = not priced.
    double originalPrice = 0;
    qint64 sectionId = 0;
    // As sent (dates for display).
    QVariant created;
    QVariant updated;
    // The "value" of each "spec_list" row.
    QStringList specs;
    // The detail's "specs", in key order.
    QList<TradedSpec> specEntries;
};

Q_DECLARE_METATYPE(TradedDevice)
// The icon font's glyph for a spec icon name ("ph-" dropped once, then trimmed; compared
// exactly); the price tag for any other name.
QString specIcon(const QString &name);

// QML face: the trading screens' glyphs and colours.
class TradingLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString box READ box CONSTANT)
    Q_PROPERTY(QString tick READ tick CONSTANT)
    Q_PROPERTY(QString star READ star CONSTANT)
    Q_PROPERTY(QString device READ device CONSTANT)
    Q_PROPERTY(QString addPhoto READ addPhoto CONSTANT)
    Q_PROPERTY(QString pencil READ pencil CONSTANT)
    Q_PROPERTY(QString trash READ trash CONSTANT)
    Q_PROPERTY(QString invoice READ invoice CONSTANT)
    Q_PROPERTY(QString store READ store CONSTANT)
    Q_PROPERTY(QString coins READ coins CONSTANT)
    Q_PROPERTY(QString trendUp READ trendUp CONSTANT)
    Q_PROPERTY(QString trendDown READ trendDown CONSTANT)
    Q_PROPERTY(QString user READ user CONSTANT)
    Q_PROPERTY(QString seller READ seller CONSTANT)
    Q_PROPERTY(QString buyer READ buyer CONSTANT)
    Q_PROPERTY(QString list READ list CONSTANT)
    Q_PROPERTY(QString section READ section CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString whatsapp READ whatsapp CONSTANT)
    Q_PROPERTY(QColor emerald READ emerald NOTIFY themeChanged)
public:
    static TradingLook &I();
    static TradingLook *create(QQmlEngine *, QJSEngine *);

    static QString box() { return glyph(0xE390); }
    static QString tick() { return glyph(0xE184); }
    static QString star() { return glyph(0xE46A); }
    static QString device() { return glyph(0xE1E0); }
    static QString addPhoto() { return glyph(0xEC58); }
    static QString pencil() { return glyph(0xE3B4); }
    static QString trash() { return glyph(0xE4A6); }
    static QString invoice() { return glyph(0xE3EC); }
    static QString store() { return glyph(0xE470); }
    static QString coins() { return glyph(0xEA8C); }
    static QString trendUp() { return glyph(0xE4AE); }
    static QString trendDown() { return glyph(0xE4AC); }
    static QString user() { return glyph(0xE4C2); }
    static QString seller() { return glyph(0xE582); }
    static QString buyer() { return glyph(0xE41E); }
    static QString list() { return glyph(0xE2F2); }
    static QString section() { return glyph(0xE464); }
    static QString phone() { return glyph(0xE3B8); }
    static QString whatsapp() { return glyph(0xE5D0); }
    QColor emerald() const;

    Q_INVOKABLE QString spec(const QString &name) const { return specIcon(name); }
    Q_INVOKABLE QColor grade(const QString &grade, int revision = 0) const;
    Q_INVOKABLE QStringList gradeValues() const { return TradedDevice::grades(); }
    Q_INVOKABLE QString photoTag(const QVariant &id) const { return TradedDevice::photoTag(id); }

signals:
    void themeChanged();

private:
    explicit TradingLook(QObject *parent = nullptr);
    static QString glyph(char16_t code) { return QString(QChar(code)); }
};

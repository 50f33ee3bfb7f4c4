#pragma once

#include "core/widgets/search_picker.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The store profile page: "settings_get" and "lookup_countries" loaded together; the five
// texts, the country and currency through the search picker, a logo picked and kept until
// the save; the save as a JSON POST, or a multipart upload with the logo under "logo".
// The store's own profile of "settings_get" (`store`).
class StoreProfile
{
    Q_GADGET
    QML_VALUE_TYPE(storeProfile)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString email MEMBER email FINAL)
    Q_PROPERTY(QString city MEMBER city FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString logoUrl MEMBER logoUrl FINAL)
public:
    static StoreProfile fromJson(const QVariantMap &m);
    // A public page exists once the store has a slug.
    bool hasPublicPage() const { return !slug.isEmpty(); }

    QString name;
    QString phone;
    QString email;
    QString city;
    QString address;
    QString currency;
    QString slug;
    QString logoUrl;
    qint64 country = 0; // 0 when none (see StoreSettingsController::countryId)
};
Q_DECLARE_METATYPE(StoreProfile)

// The message of the store form's local check; empty while the name is fine.
class StoreFormErrors
{
    Q_GADGET
    QML_VALUE_TYPE(storeFormErrors)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    QString name;
    bool isEmpty() const { return name.isEmpty(); }
    // The fields with a message.
    QStringList keys() const { return name.isEmpty() ? QStringList() : QStringList{QStringLiteral("name")}; }
};
Q_DECLARE_METATYPE(StoreFormErrors)

class StoreSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QVariant error READ error NOTIFY errorChanged)
    // The loaded store (the header's name and logo, the public page button).
    Q_PROPERTY(StoreProfile store READ store NOTIFY loadedChanged)
    Q_PROPERTY(bool hasPublicPage READ hasPublicPage NOTIFY loadedChanged)
    // "flag  name" of the chosen country, "" when none (the field then shows its hint).
    Q_PROPERTY(QString countryLabel READ countryLabel NOTIFY choiceChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY choiceChanged)
    // The picked logo as a data address, "" when none is picked.
    Q_PROPERTY(QString pickedLogo READ pickedLogo NOTIFY choiceChanged)
    Q_PROPERTY(StoreFormErrors errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit StoreSettingsController(QObject *parent = nullptr) : QObject(parent) {}

    bool loaded() const { return m_loaded; }
    QVariant error() const { return m_error; }
    StoreProfile store() const { return m_store; }
    bool hasPublicPage() const;
    QString countryLabel() const;
    QString currency() const { return m_currency; }
    QString pickedLogo() const;
    StoreFormErrors errors() const { return m_errors; }
    bool busy() const { return m_busy; }
    std::optional<qint64> country() const { return m_country; }
    bool hasPickedLogo() const { return !m_logo.isEmpty(); }

    // A country id as the list gives it: a number, a text holding one, else 0.
    static qint64 countryId(const QVariant &id);
    // The country picker's options in the list's order.
    static QList<PickerItem> countryItems(const QVariantList &countries);
    // The currency picker's options: the answer's codes, the chosen one first when it is
    // not among them.
    static QList<PickerItem> currencyItems(const QVariantList &currencies, const QString &chosen);
    // The save body: the texts trimmed, the currency, `country` only when chosen.
    static QVariantMap saveBody(const QString &name, const QString &phone, const QString &email, const QString &city,
                                const QString &address, const QString &currency, std::optional<qint64> country);

    QCoro::Task<void> loadTask();
    QCoro::Task<void> pickCountryTask();
    QCoro::Task<void> pickCurrencyTask();
    QCoro::Task<void> pickLogoTask();
    QCoro::Task<bool> saveTask(QString name, QString phone, QString email, QString city, QString address);

    // QML entry points; they never throw.
    Q_INVOKABLE void load();
    Q_INVOKABLE void pickCountry();
    Q_INVOKABLE void pickCurrency();
    Q_INVOKABLE void pickLogo();
    Q_INVOKABLE void save(const QString &name, const QString &phone, const QString &email, const QString &city,
                          const QString &address);
    Q_INVOKABLE void openPublicPage() const;

signals:
    void loadedChanged();
    void errorChanged();
    void choiceChanged();
    void errorsChanged();
    void busyChanged();
    // A load put the store's texts in place.
    void fieldsReset(const StoreProfile &fields);

private:
    bool m_loaded = false;
    StoreProfile m_store;
    QVariantList m_currencies;
    QList<PickerItem> m_countries;
    QVariant m_error;
    std::optional<qint64> m_country;
    QString m_currency;
    QByteArray m_logo;
    StoreFormErrors m_errors;
    bool m_busy = false;
};

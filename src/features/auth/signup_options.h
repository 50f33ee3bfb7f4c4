#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The choices of the sign-up lookup ("lookup_signup"), each decoded once.

// A country to register the store in.
class SignupCountry
{
    Q_GADGET
    QML_VALUE_TYPE(signupCountry)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString flag MEMBER flag FINAL)
    Q_PROPERTY(QString code MEMBER code FINAL)

public:
    static SignupCountry fromJson(const QVariantMap &m);

    QVariant idValue; // as received, sent back as the store's country
    QString id;
    QString name;
    QString callingCode;
    QString flag;
    QString code;
    QString currency; // the usual one

    friend bool operator==(const SignupCountry &, const SignupCountry &) = default;
};
Q_DECLARE_METATYPE(SignupCountry)

// A kind of shop: its key, name, picture and the devices it repairs.
class StoreTypeOption
{
    Q_GADGET
    QML_VALUE_TYPE(storeTypeOption)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl FINAL)
    Q_PROPERTY(QStringList devices MEMBER devices FINAL)

public:
    static StoreTypeOption fromJson(const QVariantMap &m);

    QString key;
    QString label;
    QString iconUrl;
    QStringList devices; // empty when the answer has no list

    friend bool operator==(const StoreTypeOption &, const StoreTypeOption &) = default;
};
Q_DECLARE_METATYPE(StoreTypeOption)

// The whole lookup answer; currencies are code to name, in code order.
struct SignupOptions
{
    QList<StoreTypeOption> storeTypes;
    QList<SignupCountry> countries;
    QMap<QString, QString> currencies;
    static SignupOptions fromJson(const QVariantMap &answer);
};

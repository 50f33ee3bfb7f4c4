#pragma once

#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The signed-in member of the profile ("user"). Missing or null values read as "".
class SessionUser
{
    Q_GADGET
    QML_VALUE_TYPE(sessionUser)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString email MEMBER email FINAL)
    Q_PROPERTY(QString role MEMBER role FINAL)
    Q_PROPERTY(QString photoUrl MEMBER photoUrl FINAL)
public:
    static SessionUser fromJson(const QVariantMap &m);
    bool operator==(const SessionUser &) const = default;

    QString id; // the id's text form
    QString name;
    QString email;
    QString role;
    QString photoUrl;
};
Q_DECLARE_METATYPE(SessionUser)

// The signed-in store of the profile ("store"). Missing or null values read as "".
class SessionStore
{
    Q_GADGET
    QML_VALUE_TYPE(sessionStore)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)
    Q_PROPERTY(QString logoUrl MEMBER logoUrl FINAL)
    Q_PROPERTY(QString sCode MEMBER sCode FINAL)
    Q_PROPERTY(QString callingCode MEMBER callingCode FINAL)
    Q_PROPERTY(QString publicPage MEMBER publicPage FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)
public:
    static SessionStore fromJson(const QVariantMap &m);
    bool operator==(const SessionStore &) const = default;

    QString name;
    QString currency;
    QString logoUrl;
    QString sCode; // the code's text form
    QString callingCode;
    QString publicPage;
    QString phone;
    QString address;
};
Q_DECLARE_METATYPE(SessionStore)

// The owner a staff session acts for ("acting_owner"); `present` when that is a non-empty map.
class SessionActingOwner
{
    Q_GADGET
    QML_VALUE_TYPE(sessionActingOwner)
    Q_PROPERTY(bool present MEMBER present FINAL)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static SessionActingOwner fromJson(const QVariant &v);
    bool operator==(const SessionActingOwner &) const = default;

    bool present = false;
    QString id;
    QString name;
};
Q_DECLARE_METATYPE(SessionActingOwner)

// The whole profile decoded once: the records above plus the switches the screens ask about.
struct SessionProfile
{
    static SessionProfile fromJson(const QVariantMap &profile);

    SessionUser user;
    SessionStore store;
    SessionActingOwner actingOwner;
    // Each listed permission and whether it was stored as exactly true.
    QHash<QString, bool> permissions;
    // The fields (and "st_" + status) switched off with exactly false.
    QSet<QString> hiddenFields;
    // The branch entries that are maps, as sent.
    QVariantList branches;
    bool warrantyOn = false;
    bool approvalOn = false;
    int warrantyDays = 0;
    // The support block: whether it is a non-empty map, and its contacts (email as sent or
    // null-less; absent email means the default applies).
    bool hasSupport = false;
    bool hasSupportEmail = false;
    QString supportEmail;
    QString supportTelegram;
    QString supportWhatsApp;
    // "app_mode" {links: {page: address}}: the links that are texts.
    QHash<QString, QString> links;
};

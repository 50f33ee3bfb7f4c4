#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A user account of the store as "users_list" gives it.
class TeamMember
{
    Q_GADGET
    QML_VALUE_TYPE(teamMember)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString email MEMBER email FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString role MEMBER role FINAL)
    Q_PROPERTY(QString photoUrl MEMBER photoUrl FINAL)
    Q_PROPERTY(bool isMe MEMBER isMe FINAL)
    Q_PROPERTY(bool canEnter MEMBER canEnter FINAL)
    Q_PROPERTY(bool active READ active FINAL)
public:
    static TeamMember fromJson(const QVariantMap &m);

    // Only "active" is active; any other status shows as blocked.
    bool active() const { return status == QLatin1String("active"); }
    // A member without an id is a new account (the form's add mode).
    bool isNew() const { return id == 0; }
    // The role a form starts with: `role`, "technician" when it has none.
    QString startRole() const;
    // "users_status": {id, status}, "blocked" for an active account, else "active".
    QVariantMap statusBody() const;

    qint64 id = 0;
    QString name;
    QString email;
    QString phone;
    QString role;
    QString status;
    QString photoUrl;
    bool isMe = false;
    bool canEnter = false;
};
Q_DECLARE_METATYPE(TeamMember)

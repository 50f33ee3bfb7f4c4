#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

// The small rules of notification entries: the icon of a kind, the look of a level, the day
// headers of the inbox, and which pictures are shown.
namespace NotificationRules {
// The icon of a notification kind; an unknown kind gets the general information icon.
QString notifIcon(const QString &kind);
// "success", "warning" and "danger" stand as they are; anything else is "info".
QString tone(const QString &level);
// The day header of a `created` text against `now`: "Today", "Yesterday", else the date;
// "" when the text is no date.
QString dayLabel(const QVariant &created, const QDateTime &now);
// The picture address of an entry: its `image` when that begins with "http", else "".
QString picture(const QVariant &image);
}

// QML face: `NotifRules.icon(kind)`.
class NotificationRulesQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(NotifRules)
    QML_SINGLETON
    Q_PROPERTY(QString deleteIcon READ deleteIcon CONSTANT)
    Q_PROPERTY(QString chevron READ chevron CONSTANT)
    Q_PROPERTY(QString markAllIcon READ markAllIcon CONSTANT)
    Q_PROPERTY(QString menuIcon READ menuIcon CONSTANT)
    Q_PROPERTY(QString settingsIcon READ settingsIcon CONSTANT)
public:
    static NotificationRulesQml *create(QQmlEngine *, QJSEngine *);
    static QString deleteIcon() { return QString(QChar(0xE4A6)); }
    static QString chevron() { return QString(QChar(0xE13A)); }
    static QString markAllIcon() { return QString(QChar(0xE53A)); }
    static QString menuIcon() { return QString(QChar(0xE208)); }
    static QString settingsIcon() { return QString(QChar(0xE270)); }
    Q_INVOKABLE QString icon(const QString &kind) const { return NotificationRules::notifIcon(kind); }

private:
    explicit NotificationRulesQml(QObject *parent = nullptr) : QObject(parent) {}
};

#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

// What a notification opens, from its data ("go" or "route", "id", "url").
struct NotificationTarget
{
    static NotificationTarget fromJson(const QVariantMap &data);
    bool operator==(const NotificationTarget &) const = default;
    bool none = true; // no data at all: opens nothing
    QString kind;     // "go", else "route", else ""
    qint64 id = 0;    // "id" as a whole number; 0 when missing or not a whole number
    QString url;
};

// Turns a notification's data ("go" or "route", "id", "url") into a screen once a user is
// signed in and the shell is on screen: a section, a record page, a web page, the desktop
// download page, or else the inbox. Never reports an error.
class NotificationRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static NotificationRouter &I();
    static NotificationRouter *create(QQmlEngine *, QJSEngine *);

    // Waits (up to 40 x 250 ms) for a stored token and the shell's navigator, then acts.
    static QCoro::Task<void> open(NotificationTarget target);
    // Kind "update": the desktop download page of the "ping" answer, else the inbox.
    static QCoro::Task<void> openStore();

    // The wait for the shell (tests shorten it).
    static void setWait(int stepMs, int tries);

private:
    explicit NotificationRouter(QObject *parent = nullptr) : QObject(parent) {}
};

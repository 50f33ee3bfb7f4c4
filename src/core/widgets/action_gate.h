#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// Keeps one press from acting twice. Once a write leaves for the service, the presses that
// follow within the double-click interval (a bouncing button, a double-tap, Enter twice, a
// button that turned into another action in place) are dropped in every window: mouse presses
// (with their releases) and Return, Enter and Space. The same holds while a sheet, a dialog or
// a page is still coming in, so the second press of the one that opened it does not act
// inside it. Busy buttons and leaving sheets cover what comes later.
class ActionGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ActionGate &I();
    static ActionGate *create(QQmlEngine *, QJSEngine *);

    // Watches the application's input and the service client's writes; once is enough.
    void install();

    // A write has started: presses are held for the interval from now.
    void hold();
    // Presses are held while `owner` blocks (until unblock, or until it is gone).
    Q_INVOKABLE void block(QObject *owner);
    Q_INVOKABLE void unblock(QObject *owner);
    bool holding() const;
    // The platform's double-click interval unless set (milliseconds; 0 turns the guard off).
    int interval() const;
    void setInterval(int ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ActionGate(QObject *parent = nullptr);

    bool m_installed = false;
    int m_interval = -1;
    QDeadlineTimer m_until;
    QList<QPointer<QObject>> m_blockers;
    Qt::MouseButtons m_dropped;
};

#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

#include <functional>

#include <QCoro/QCoroTask>

#include "features/hr/hr_records.h"

// The punch clock of the signed-in user: today's state from "hr" status, the shop's time
// moved on by this computer's monotonic clock, and one punch at a time through "punch"
// (with the position when the store asks for it). Start with start(); the card takes no
// space until a state has come.
class AttendanceCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HrMe me READ me NOTIFY changed)
    Q_PROPERTY(bool hasMe READ hasMe NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString clock READ clock NOTIFY clockChanged)
    Q_PROPERTY(QString next READ next NOTIFY changed)
    // The texts of the card in the interface language.
    Q_PROPERTY(QString dayLine READ dayLine NOTIFY changed)
    Q_PROPERTY(QString shiftLine READ shiftLine NOTIFY changed)
    Q_PROPERTY(QString geoNote READ geoNote NOTIFY changed)
    // What the action part shows: "in" or "out" (the punch button), "manager" (the manager
    // records attendance) or "done".
    Q_PROPERTY(QString action READ action NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY busyChanged)
public:
    // Milliseconds of a clock that never jumps (tests step it).
    using ElapsedSource = std::function<qint64()>;
    static void setElapsedSource(ElapsedSource source);
    static constexpr int kTickMs = 20000;

    explicit AttendanceCardState(QObject *parent = nullptr);
    ~AttendanceCardState() override;

    HrMe me() const { return m_me; }
    bool hasMe() const { return m_hasMe; }
    bool canManage() const { return m_canManage; }
    bool busy() const { return m_busy; }
    QString clock() const { return m_clock; }
    QString next() const;
    QString dayLine() const;
    QString shiftLine() const;
    QString geoNote() const;
    QString action() const;
    QString buttonLabel() const;
    bool clockRunning() const { return m_timer.isActive(); }

    // The first load.
    Q_INVOKABLE void start();
    Q_INVOKABLE void load();
    Q_INVOKABLE void punch();
    // A tap on the card: the staff admin page for a manager, the own attendance page else.
    Q_INVOKABLE void open();

    QCoro::Task<void> loadTask();
    QCoro::Task<void> punchTask();
    // One step of the clock (the timer calls it every 20 s).
    void tick();
    // The clock `elapsedMs` after "HH:MM" was the time; empty when the text is not two parts.
    static QString clockAfter(const QString &base, qint64 elapsedMs);

signals:
    void changed();
    void busyChanged();
    void clockChanged();

private:
    void setMe(const HrMe &me, bool has);
    void setBusy(bool on);
    void setClock(const QString &text);
    void startClock();

    HrMe m_me;
    bool m_hasMe = false;
    bool m_canManage = false;
    bool m_busy = false;
    QString m_clock;
    QString m_clockBase; // the service's time the clock moves on from
    qint64 m_clockStart = 0;
    QTimer m_timer;
};

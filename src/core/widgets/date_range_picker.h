#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

// A month grid between the first and last selectable days. For a range (the repair
// filter's "received between"), the first tap picks the start; the next tap on a later (or
// the same) day picks the end, one on an earlier day starts over from there. With `single`
// every tap picks one day (start). Days are "YYYY-MM-DD" texts.
class DateRangePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool single MEMBER m_single NOTIFY changed)
    Q_PROPERTY(QString first READ first WRITE setFirst NOTIFY changed)
    Q_PROPERTY(QString last READ last WRITE setLast NOTIFY changed)
    Q_PROPERTY(QString start READ start WRITE setStart NOTIFY changed)
    Q_PROPERTY(QString end READ end WRITE setEnd NOTIFY changed)
    Q_PROPERTY(QString month READ month NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)
    // 42 days (six weeks): {"iso", "day", "inMonth", "enabled", "isStart", "isEnd", "inRange"}.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool canPrev READ canPrev NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    // A range can be confirmed (a start is picked; a missing end is the start's day).
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    // Bumped by the language; bindings pass it along.
    Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY changed)
public:
    explicit DateRangePicker(QObject *parent = nullptr);

    QString first() const;
    QString last() const;
    QString start() const;
    QString end() const;
    void setFirst(const QString &day);
    void setLast(const QString &day);
    void setStart(const QString &day);
    void setEnd(const QString &day);
    QString month() const;
    QString monthTitle() const;
    QStringList weekdays() const;
    QVariantList cells() const;
    bool canPrev() const;
    bool canNext() const;
    bool complete() const { return m_start.isValid(); }
    int revision() const { return m_revision; }
    void setRevision(int r);

    Q_INVOKABLE void tap(const QString &day);
    Q_INVOKABLE void shift(int months);
    // The picked range: {"from", "to"} (to = from when only a start is picked).
    Q_INVOKABLE QVariantMap result() const;

signals:
    void changed();

private:
    bool selectable(const QDate &d) const;
    void showMonthOf(const QDate &d);
    Qt::DayOfWeek weekStart() const;

    QDate m_first;
    QDate m_last;
    QDate m_start;
    QDate m_end;
    QDate m_month; // first day of the month shown
    bool m_single = false;
    int m_revision = 0;
};

#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "features/hr/hr_records.h"

// The employee file's fields as typed: texts, choices and the two attendance switches.
class HrProfileValues
{
    Q_GADGET
    QML_VALUE_TYPE(hrProfileValues)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString job MEMBER job FINAL)
    Q_PROPERTY(QString nid MEMBER nid FINAL)
    Q_PROPERTY(QString hired MEMBER hired FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString payType MEMBER payType FINAL)
    Q_PROPERTY(QString repType MEMBER repType FINAL)
    Q_PROPERTY(QString saleType MEMBER saleType FINAL)
    Q_PROPERTY(QString from MEMBER from FINAL)
    Q_PROPERTY(QString to MEMBER to FINAL)
    Q_PROPERTY(QString notes MEMBER notes FINAL)
    Q_PROPERTY(QString payAmount MEMBER payAmount FINAL)
    Q_PROPERTY(QString allowance MEMBER allowance FINAL)
    Q_PROPERTY(QString repVal MEMBER repVal FINAL)
    Q_PROPERTY(QString saleVal MEMBER saleVal FINAL)
    Q_PROPERTY(QString target MEMBER target FINAL)
    Q_PROPERTY(QString targetPct MEMBER targetPct FINAL)
    Q_PROPERTY(bool attOn MEMBER attOn FINAL)
    Q_PROPERTY(bool attSelf MEMBER attSelf FINAL)
public:
    // A field by its name; invalid for an unknown name.
    QVariant value(const QString &field) const;
    // Writes a known field; false for an unknown name or the same value.
    bool set(const QString &field, const QVariant &value);

    QString name, phone, job, nid, hired, status, payType, repType, saleType, from, to, notes;
    QString payAmount, allowance, repVal, saleVal, target, targetPct;
    bool attOn = false;
    bool attSelf = false;
};
Q_DECLARE_METATYPE(HrProfileValues)

// The employee file as the manager edits it: start values taken once from the record, the
// fields by name (`values`, written with `set`), the work days, and one Save
// ("save_employee") that sends every field, hidden or disabled ones included.
class HrProfileForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HrProfileValues values READ values NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QVariantList days READ daysValue NOTIFY changed)
    Q_PROPERTY(bool hourlyWarning READ hourlyWarning NOTIFY changed)
    Q_PROPERTY(bool selfShownOn READ selfShownOn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit HrProfileForm(QObject *parent = nullptr);

    // Start values from an employee record (a blank one for a new employee).
    Q_INVOKABLE void setup(const HrEmployeeRecord &record);

    HrProfileValues values() const { return m_values; }
    bool hasUser() const { return m_hasUser; }
    QList<int> days() const;
    QVariantList daysValue() const;
    // Hourly pay without attendance for him or for the store.
    bool hourlyWarning() const;
    // The self check-in switch shows on only for a linked, tracked employee who checks in himself.
    bool selfShownOn() const;
    bool busy() const { return m_busy; }

    // Sets a text, choice or switch by its field name ("name", "payType", "attOn", ...).
    Q_INVOKABLE void set(const QString &field, const QVariant &value);
    Q_INVOKABLE void toggleDay(int day);

    // Save's request without the action.
    QVariantMap body() const;
    // Checks, sends, reports; `saved` carries the answer's id.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

signals:
    void changed();
    void busyChanged();
    void saved(qint64 id);

private:
    HrEmployeeRecord m_record;
    HrProfileValues m_values;
    QSet<int> m_days;
    bool m_hasUser = false;
    bool m_busy = false;
};

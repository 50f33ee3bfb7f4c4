#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "features/hr/hr_records.h"

// The employee file as the manager edits it: start values taken once from the record, the
// fields by name (`values`, written with `set`), the work days, and one Save
// ("save_employee") that sends every field, hidden or disabled ones included.
class HrProfileForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QVariantList days READ daysValue NOTIFY changed)
    Q_PROPERTY(bool hourlyWarning READ hourlyWarning NOTIFY changed)
    Q_PROPERTY(bool selfShownOn READ selfShownOn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit HrProfileForm(QObject *parent = nullptr);

    // Start values from an employee record (a blank one for a new employee).
    Q_INVOKABLE void setup(const HrEmployeeRecord &record);

    QVariantMap values() const { return m_values; }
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
    QVariantMap m_values;
    QSet<int> m_days;
    bool m_hasUser = false;
    bool m_busy = false;
};

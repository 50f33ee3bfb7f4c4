/*
 * Declares the form object that QML binds to, with its state split over three change signals.
 * changed() covers switches, radius, zone and ticks, fieldsChanged() the typed texts and the
 * accuracy note, and busyChanged() the two running flags. The split means that typing in a text
 * field does not make the people and zone lists rebuild. Setters touch only this object; here()
 * and save() start the asynchronous work.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "features/hr/hr_records.h"
#include "features/hr/hr_rows.h"

// The attendance rules as the manager edits them: a local copy of the "settings" answer,
// the shop's position from this computer's location, and one Save ("settings" POST) that
// sends everything at once.
class HrSettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool attOn READ attOn WRITE setAttOn NOTIFY changed)
    Q_PROPERTY(bool geoOn READ geoOn WRITE setGeoOn NOTIFY changed)
    Q_PROPERTY(bool showEarn READ showEarn WRITE setShowEarn NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY changed)
    Q_PROPERTY(QString tz READ tz WRITE setTz NOTIFY changed)
    Q_PROPERTY(QString lat READ lat WRITE setLat NOTIFY fieldsChanged)
    Q_PROPERTY(QString lng READ lng WRITE setLng NOTIFY fieldsChanged)
    Q_PROPERTY(QString grace READ grace WRITE setGrace NOTIFY fieldsChanged)
    Q_PROPERTY(bool locating READ locating NOTIFY busyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    Q_PROPERTY(QString accuracyNote READ accuracyNote NOTIFY fieldsChanged)
    Q_PROPERTY(QString whoLine READ whoLine NOTIFY changed)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)
    Q_PROPERTY(QVariantList zones READ zones NOTIFY changed)
public:
    static const QStringList &timeZones();
    // Limits of the radius in metres, applied both when setup() loads a value and when setRadius()
    // changes it.
    static constexpr double kMinRadius = 30;
    static constexpr double kMaxRadius = 1000;

    explicit HrSettingsForm(QObject *parent = nullptr);

    // Start values from the answer's `settings` and `employees` (hrEmployee values from QML).
    Q_INVOKABLE void setup(const HrSettings &settings, const QVariantList &employees);
    // Does the actual loading; the QML overload converts its list and calls this one. It emits
    // both changed() and fieldsChanged(), since it replaces values of both groups.
    void setup(const HrSettings &settings, const QList<HrEmployeeRecord> &employees);

    bool attOn() const { return m_attOn; }
    bool geoOn() const { return m_geoOn; }
    bool showEarn() const { return m_showEarn; }
    double radius() const { return m_radius; }
    QString radiusText() const;
    QString tz() const { return m_tz; }
    QString lat() const { return m_lat; }
    QString lng() const { return m_lng; }
    QString grace() const { return m_grace; }
    bool locating() const { return m_locating; }
    bool saving() const { return m_saving; }
    QString accuracyNote() const { return m_accuracyNote; }
    QList<qint64> who() const;
    QString whoLine() const;
    bool allSelected() const;
    QList<HrPerson> peopleList() const;
    QList<HrZone> zoneList() const;
    // Built anew on each read from peopleList(), so a row handed out earlier does not follow later
    // ticks.
    QVariantList people() const;
    QVariantList zones() const;

    void setAttOn(bool on);
    void setGeoOn(bool on);
    void setShowEarn(bool on);
    void setRadius(double metres);
    void setTz(const QString &zone);
    void setLat(const QString &text);
    void setLng(const QString &text);
    void setGrace(const QString &text);
    Q_INVOKABLE void toggle(qint64 id);
    // Clears everyone when all are ticked, else ticks everyone.
    Q_INVOKABLE void selectAll();

    // The body of Save (without the action).
    QVariantMap body() const;

    Q_INVOKABLE void here();
    // The awaitable form of here(), which starts it detached. It returns at once when a location
    // request is already running.
    QCoro::Task<void> hereTask();
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

signals:
    void changed();
    void fieldsChanged();
    void busyChanged();
    // The saved rules and staff as the answer gave them back.
    void saved(const HrSettings &settings, const QVariantList &employees);

private:
    bool m_attOn = false;
    bool m_geoOn = false;
    bool m_showEarn = false;
    // Kept as a double while editing; it is rounded only for display and sending, so 149.6 shows
    // and is sent as 150.
    double m_radius = kMinRadius;
    QString m_tz;
    QString m_lat;
    QString m_lng;
    // Held as typed, so half-finished input survives; it is parsed only when body() runs.
    QString m_grace;
    // Guards against a second location request and drives the busy state; m_saving does the same
    // for Save, and the two can be true together.
    bool m_locating = false;
    bool m_saving = false;
    QString m_accuracyNote;
    // The ids of the ticked employees. They stay here while attendance is switched off, so
    // switching it on again brings the ticks back.
    QSet<qint64> m_who;
    QList<HrEmployeeRecord> m_employees;
};

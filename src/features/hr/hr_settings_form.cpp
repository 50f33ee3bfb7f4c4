/*
 * Loads a settings answer into local fields, turns the edits into display rows and a request body,
 * and runs the two asynchronous tasks, locating and saving. setup() comes first, because the staff
 * list, the ticks and the start values come from it; the setters then change only local state and
 * signal it. hereTask() writes into the same latitude and longitude texts that the user can edit,
 * so a located position still needs a save. saveTask() sends body() and passes the answer on
 * through saved() without loading it back into the form itself.
 */
#include "features/hr/hr_settings_form.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_location.h"
#include "features/hr/hr_views.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
const QString kArea = QStringLiteral("attendance settings");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

const QStringList &HrSettingsForm::timeZones()
{
    static const QStringList zones{
        "Europe/Istanbul", "Asia/Riyadh",     "Asia/Dubai",       "Asia/Kuwait",    "Asia/Qatar",   "Asia/Bahrain",
        "Asia/Muscat",     "Asia/Baghdad",    "Asia/Damascus",    "Asia/Amman",     "Asia/Beirut",  "Africa/Cairo",
        "Africa/Tripoli",  "Africa/Tunis",    "Africa/Algiers",   "Africa/Casablanca", "Africa/Khartoum", "Asia/Aden",
        "Europe/Berlin",   "Europe/Paris",    "Europe/London"};
    return zones;
}

HrSettingsForm::HrSettingsForm(QObject *parent) : QObject(parent)
{
    // Texts such as radiusText(), whoLine() and the people rows are translated when read, so a
    // language change only has to make the bindings read them again.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrSettingsForm::changed);
}

void HrSettingsForm::setup(const HrSettings &settings, const QVariantList &employees)
{
    setup(settings, hrEmployeesOf(employees));
}

void HrSettingsForm::setup(const HrSettings &s, const QList<HrEmployeeRecord> &employees)
{
    m_employees = employees;
    m_attOn = s.attOn;
    // setup() can run again on the same form; ticks left from an earlier staff list would still be
    // counted by whoLine() and sent by body().
    m_who.clear();
    for (const HrEmployeeRecord &e : employees) {
        if (e.attEnabled)
            m_who.insert(e.id);
    }
    m_geoOn = s.geoOn;
    m_showEarn = s.showEarnings;
    m_radius = std::clamp(s.geoRadius, kMinRadius, kMaxRadius);
    m_tz = s.tz;
    m_lat = s.geoLat;
    m_lng = s.geoLng;
    m_grace = QString::number(s.graceMin);
    m_accuracyNote.clear();
    emit changed();
    emit fieldsChanged();
}

QString HrSettingsForm::radiusText() const
{
    return QString::number(qint64(std::round(m_radius))) + u' ' + _t(QStringLiteral("hr.meters"));
}

QList<qint64> HrSettingsForm::who() const
{
    QList<qint64> ids(m_who.begin(), m_who.end());
    // A QSet has no fixed order, so sorting makes the same ticks give the same id list each time.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString HrSettingsForm::whoLine() const
{
    return _t(QStringLiteral("hr.set_att_who")) + QStringLiteral("  ") + QString::number(m_who.size()) + u'/'
           + QString::number(m_employees.size());
}

// Compares counts, not ids, so it relies on unique employee ids and on ticks that belong to
// m_employees. With no employees 0 equals 0 and the result is true.
bool HrSettingsForm::allSelected() const { return m_who.size() == m_employees.size(); }

QList<HrPerson> HrSettingsForm::peopleList() const
{
    QList<HrPerson> out;
    for (const HrEmployeeRecord &e : m_employees) {
        // The first non-empty source wins: the translated role, then the job text as it stands,
        // then the "no login" text. Hourly staff get the pay type joined on behind it.
        QString sub = !e.role.isEmpty() ? _t(QStringLiteral("hr.role_") + e.role)
                      : !e.job.isEmpty() ? e.job
                                         : _t(QStringLiteral("hr.no_login"));
        if (e.payTypeText() == QLatin1String("hourly"))
            sub = Bidi::join({sub, _t(QStringLiteral("hr.pay_type_hourly"))});
        out.append(HrPerson{e.id, e.name, sub, m_who.contains(e.id)});
    }
    return out;
}

QList<HrZone> HrSettingsForm::zoneList() const
{
    QStringList all = timeZones();
    // A zone that is not in the built-in list gets a row of its own at the end, so the current
    // choice can still be shown as selected.
    if (!all.contains(m_tz))
        all.append(m_tz);
    QList<HrZone> out;
    for (const QString &zone : all) {
        // "America/New_York" becomes "New York". Without a slash lastIndexOf() gives -1, and
        // mid(0) keeps the whole name.
        QString label = zone.mid(zone.lastIndexOf(u'/') + 1);
        label.replace(u'_', u' ');
        out.append(HrZone{zone, label, zone == m_tz});
    }
    return out;
}

QVariantList HrSettingsForm::people() const { return hrListValue(peopleList()); }
QVariantList HrSettingsForm::zones() const { return hrListValue(zoneList()); }

void HrSettingsForm::setAttOn(bool on)
{
    m_attOn = on;
    emit changed();
}
void HrSettingsForm::setGeoOn(bool on)
{
    m_geoOn = on;
    emit changed();
}
void HrSettingsForm::setShowEarn(bool on)
{
    m_showEarn = on;
    emit changed();
}
void HrSettingsForm::setRadius(double metres)
{
    // NaN is handled first because std::clamp would hand it back unchanged. Other values are
    // limited, so 5 becomes 30 and 4000 becomes 1000.
    m_radius = std::isnan(metres) ? kMinRadius : std::clamp(metres, kMinRadius, kMaxRadius);
    emit changed();
}
void HrSettingsForm::setTz(const QString &zone)
{
    m_tz = zone;
    emit changed();
}
void HrSettingsForm::setLat(const QString &text)
{
    // Unchanged text emits nothing, which keeps a text field bound in both directions from setting
    // itself off again.
    if (text == m_lat)
        return;
    m_lat = text;
    emit fieldsChanged();
}
void HrSettingsForm::setLng(const QString &text)
{
    if (text == m_lng)
        return;
    m_lng = text;
    emit fieldsChanged();
}
void HrSettingsForm::setGrace(const QString &text)
{
    if (text == m_grace)
        return;
    m_grace = text;
    emit fieldsChanged();
}

void HrSettingsForm::toggle(qint64 id)
{
    // remove() returns false when the id was not ticked, so one call both unticks and tells
    // whether to tick.
    if (!m_who.remove(id))
        m_who.insert(id);
    emit changed();
}

void HrSettingsForm::selectAll()
{
    if (allSelected()) {
        m_who.clear();
    } else {
        for (const HrEmployeeRecord &e : std::as_const(m_employees))
            m_who.insert(e.id);
    }
    emit changed();
}

QVariantMap HrSettingsForm::body() const
{
    QVariantMap b{{QStringLiteral("att_on"), m_attOn}};
    if (m_attOn) {
        QStringList ids;
        for (qint64 id : who())
            ids.append(QString::number(id));
        // Ticks 7 and 3 are sent as "3,7", and no ticks as "0". With attendance off the key is
        // left out altogether, so the ticks are not sent.
        b.insert(QStringLiteral("att_emps"), ids.isEmpty() ? QStringLiteral("0") : ids.join(u','));
    }
    bool graceOk = false;
    const qint64 grace = m_grace.trimmed().toLongLong(&graceOk);
    b.insert(QStringLiteral("geo_on"), m_geoOn);
    b.insert(QStringLiteral("geo_lat"), m_lat.trimmed());
    b.insert(QStringLiteral("geo_lng"), m_lng.trimmed());
    b.insert(QStringLiteral("geo_radius"), qint64(std::round(m_radius)));
    b.insert(QStringLiteral("tz"), m_tz);
    // Text that is not a whole number, such as "" or "5.5", is sent as 10; " 15 " is trimmed and
    // sent as 15. The field keeps what was typed.
    b.insert(QStringLiteral("grace_min"), graceOk ? grace : qint64(10));
    b.insert(QStringLiteral("show_earnings"), m_showEarn);
    return b;
}

void HrSettingsForm::here() { runDetached(hereTask(), kArea); }

QCoro::Task<void> HrSettingsForm::hereTask()
{
    if (m_locating)
        co_return;
    // The form can be destroyed while the task waits, so after the co_await members are reached
    // only through this guard.
    QPointer<HrSettingsForm> self(this);
    m_locating = true;
    emit busyChanged();
    try {
        const HrLocation fix = co_await HrLocation::get();
        if (self) {
            // Fixed notation with seven decimals avoids an exponent for values near zero and keeps
            // the position to about a centimetre.
            self->m_lat = QString::number(fix.lat, 'f', 7);
            self->m_lng = QString::number(fix.lng, 'f', 7);
            self->m_accuracyNote = AppTranslations::I().trParams(
                QStringLiteral("hr.accuracy"), {{QStringLiteral("m"), QString::number(Bounded::toInt64(std::round(fix.accuracy)))}});
            emit self->fieldsChanged();
        }
    } catch (...) {
        HrApi::toastError(std::current_exception());
    }
    if (self) {
        self->m_locating = false;
        emit self->busyChanged();
    }
}

void HrSettingsForm::save() { runDetached(saveTask(), kArea); }

QCoro::Task<void> HrSettingsForm::saveTask()
{
    if (m_saving)
        co_return;
    QPointer<HrSettingsForm> self(this);
    m_saving = true;
    emit busyChanged();
    try {
        const QString action = QStringLiteral("settings");
        // The body is built before the wait, so edits made while the request runs are not part of
        // what is sent.
        const QVariantMap sent = body();
        const HrSettingsAnswer reply = HrSettingsAnswer::fromJson(co_await HrApi::post(action, sent));
        Toast::I().success(_t(QStringLiteral("hr.saved")));
        if (self) {
            // The busy flag is cleared before saved() goes out, so a handler of saved() finds the
            // form idle and may start another save.
            self->m_saving = false;
            emit self->busyChanged();
            emit self->saved(reply.settings, hrEmployeesValue(reply.employees));
        }
        co_return;
    } catch (...) {
        HrApi::toastError(std::current_exception());
    }
    if (self) {
        self->m_saving = false;
        emit self->busyChanged();
    }
}

#include "features/hr/hr_settings_form.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_location.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
const QString kArea = QStringLiteral("attendance settings");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }

QString _textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}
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
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrSettingsForm::changed);
}

void HrSettingsForm::setup(const QVariantMap &settings, const QVariantList &employees)
{
    QList<QVariantMap> list;
    for (const QVariant &e : employees) {
        if (e.typeId() == QMetaType::QVariantMap)
            list.append(e.toMap());
    }
    setup(settings, list);
}

void HrSettingsForm::setup(const QVariantMap &s, const QList<QVariantMap> &employees)
{
    m_employees = employees;
    m_attOn = JsonRead::boolv(s, QStringLiteral("att_on"));
    m_who.clear();
    for (const QVariantMap &e : employees) {
        if (JsonRead::boolv(e, QStringLiteral("att_enabled")))
            m_who.insert(JsonRead::intv(e, QStringLiteral("id")));
    }
    m_geoOn = JsonRead::boolv(s, QStringLiteral("geo_on"));
    m_showEarn = JsonRead::boolv(s, QStringLiteral("show_earnings"));
    m_radius = std::clamp(JsonRead::dbl(s, QStringLiteral("geo_radius")), kMinRadius, kMaxRadius);
    m_tz = s.contains(QStringLiteral("tz")) && !s.value(QStringLiteral("tz")).isNull()
               ? JsonRead::str(s, QStringLiteral("tz"))
               : QStringLiteral("Europe/Istanbul");
    m_lat = _textOf(s.value(QStringLiteral("geo_lat")));
    m_lng = _textOf(s.value(QStringLiteral("geo_lng")));
    m_grace = QString::number(JsonRead::intv(s, QStringLiteral("grace_min")));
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
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString HrSettingsForm::whoLine() const
{
    return _t(QStringLiteral("hr.set_att_who")) + QStringLiteral("  ") + QString::number(m_who.size()) + u'/'
           + QString::number(m_employees.size());
}

bool HrSettingsForm::allSelected() const { return m_who.size() == m_employees.size(); }

QVariantList HrSettingsForm::people() const
{
    QVariantList out;
    for (const QVariantMap &e : m_employees) {
        const qint64 id = JsonRead::intv(e, QStringLiteral("id"));
        const QString role = JsonRead::str(e, QStringLiteral("role"));
        const QString job = JsonRead::str(e, QStringLiteral("job"));
        QString sub = e.contains(QStringLiteral("role")) && !role.isEmpty() ? _t(QStringLiteral("hr.role_") + role)
                      : !job.isEmpty()                                      ? job
                                                                            : _t(QStringLiteral("hr.no_login"));
        if (JsonRead::str(e, QStringLiteral("pay_type")) == QLatin1String("hourly"))
            sub = Bidi::join({sub, _t(QStringLiteral("hr.pay_type_hourly"))});
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), JsonRead::str(e, QStringLiteral("name"))},
                               {QStringLiteral("sub"), sub},
                               {QStringLiteral("checked"), m_who.contains(id)}});
    }
    return out;
}

QVariantList HrSettingsForm::zones() const
{
    QStringList all = timeZones();
    if (!all.contains(m_tz))
        all.append(m_tz);
    QVariantList out;
    for (const QString &zone : all) {
        QString label = zone.mid(zone.lastIndexOf(u'/') + 1);
        label.replace(u'_', u' ');
        out.append(QVariantMap{{QStringLiteral("zone"), zone}, {QStringLiteral("label"), label},
                               {QStringLiteral("selected"), zone == m_tz}});
    }
    return out;
}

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
    if (!m_who.remove(id))
        m_who.insert(id);
    emit changed();
}

void HrSettingsForm::selectAll()
{
    if (allSelected()) {
        m_who.clear();
    } else {
        for (const QVariantMap &e : std::as_const(m_employees))
            m_who.insert(JsonRead::intv(e, QStringLiteral("id")));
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
        b.insert(QStringLiteral("att_emps"), ids.isEmpty() ? QStringLiteral("0") : ids.join(u','));
    }
    bool graceOk = false;
    const qint64 grace = m_grace.trimmed().toLongLong(&graceOk);
    b.insert(QStringLiteral("geo_on"), m_geoOn);
    b.insert(QStringLiteral("geo_lat"), m_lat.trimmed());
    b.insert(QStringLiteral("geo_lng"), m_lng.trimmed());
    b.insert(QStringLiteral("geo_radius"), qint64(std::round(m_radius)));
    b.insert(QStringLiteral("tz"), m_tz);
    b.insert(QStringLiteral("grace_min"), graceOk ? grace : qint64(10));
    b.insert(QStringLiteral("show_earnings"), m_showEarn);
    return b;
}

void HrSettingsForm::here() { runDetached(hereTask(), kArea); }

QCoro::Task<void> HrSettingsForm::hereTask()
{
    if (m_locating)
        co_return;
    QPointer<HrSettingsForm> self(this);
    m_locating = true;
    emit busyChanged();
    try {
        const HrLocation fix = co_await HrLocation::get();
        if (self) {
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
        const QVariantMap sent = body();
        const QVariantMap reply = co_await HrApi::post(action, sent);
        Toast::I().success(_t(QStringLiteral("hr.saved")));
        if (self) {
            self->m_saving = false;
            emit self->busyChanged();
            emit self->saved(reply);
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

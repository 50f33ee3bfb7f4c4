/*
 * Holds an employee's editable fields as typed text and switches, and turns them into one save
 * request. setup fills the values from a record, QML changes them by property name through set or
 * toggleDay, and body trims and converts them when saveTask sends. The record itself stays as
 * loaded and supplies the id. An edit that alters a value emits changed, which also covers derived
 * answers such as hourlyWarning.
 */
#include "features/hr/hr_profile_form.h"

#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "core/i18n/app_translations.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_employee.h"

#include <QMetaProperty>
#include <QPointer>

#include <algorithm>

namespace {
const QString kArea = QStringLiteral("employee file");

} // namespace

// Looks the field up among the gadget's properties, so a name that is not one gives an invalid
// QVariant instead of failing.
QVariant HrProfileValues::value(const QString &field) const
{
    const int i = staticMetaObject.indexOfProperty(field.toLatin1().constData());
    return i < 0 ? QVariant() : staticMetaObject.property(i).readOnGadget(this);
}

bool HrProfileValues::set(const QString &field, const QVariant &value)
{
    const int i = staticMetaObject.indexOfProperty(field.toLatin1().constData());
    if (i < 0)
        return false;
    const QMetaProperty p = staticMetaObject.property(i);
    QVariant typed = value;
    // The value is converted to the property's own type before comparing, so text "1" for a text
    // field already holding "1" counts as no change. False also covers an unknown field and a
    // failed conversion, and the form then sends no signal.
    if (!typed.convert(p.metaType()) || p.readOnGadget(this) == typed)
        return false;
    return p.writeOnGadget(this, typed);
}

HrProfileForm::HrProfileForm(QObject *parent) : QObject(parent)
{
    // hourlyWarning reads the shared attendance flag, so a change made elsewhere must refresh this
    // form too.
    connect(&HrState::I(), &HrState::attendanceOnChanged, this, &HrProfileForm::changed);
    setup(HrEmployeeRecord());
}

void HrProfileForm::setup(const HrEmployeeRecord &record)
{
    m_record = record;
    // Values are reset before filling, so nothing typed for a previous record survives a second
    // setup.
    m_values = HrProfileValues();
    m_hasUser = record.hasUser;
    HrProfileValues &v = m_values;
    v.name = record.name;
    v.phone = record.phone;
    v.job = record.job;
    v.nid = record.nationalId;
    v.hired = record.hired;
    // Defaults here and below replace only an absent value; one that is present but empty is kept
    // as it came.
    v.status = record.status.value_or(QStringLiteral("active"));
    v.payType = record.payType.value_or(QStringLiteral("monthly"));
    v.repType = record.repCommType.value_or(QStringLiteral("none"));
    v.saleType = record.saleCommType.value_or(QStringLiteral("none"));
    v.from = record.attFrom.value_or(QStringLiteral("09:00"));
    v.to = record.attTo.value_or(QStringLiteral("18:00"));
    v.notes = record.notes;
    v.payAmount = HrEmployee::numberText(record.payAmount);
    v.allowance = HrEmployee::numberText(record.allowance);
    v.repVal = HrEmployee::numberText(record.repCommValue);
    v.saleVal = HrEmployee::numberText(record.saleCommValue);
    v.target = HrEmployee::numberText(record.targetAmount);
    v.targetPct = HrEmployee::numberText(record.targetPct);
    // A blank record starts with attendance on; otherwise the stored switch decides.
    v.attOn = record.blank || record.attEnabled;
    v.attSelf = record.attSelf;
    m_days.clear();
    // A present but empty list means no work days at all; only a missing one gives days 1 to 6.
    if (record.workDays) {
        for (int d : *record.workDays)
            m_days.insert(d);
    } else {
        m_days = {1, 2, 3, 4, 5, 6};
    }
    emit changed();
}

QList<int> HrProfileForm::days() const
{
    QList<int> out(m_days.begin(), m_days.end());
    // The set has no order of its own; sorting keeps the shown and sent lists stable.
    std::sort(out.begin(), out.end());
    return out;
}

QVariantList HrProfileForm::daysValue() const
{
    QVariantList out;
    for (int d : days())
        out.append(d);
    return out;
}

bool HrProfileForm::hourlyWarning() const
{
    // Hourly pay warns when either attendance switch is off, the shared one or this employee's.
    return m_values.payType == QLatin1String("hourly") && (!hrAttendanceOn() || !m_values.attOn);
}

bool HrProfileForm::selfShownOn() const
{
    // For display only: body sends attSelf as stored, even while this is false.
    return m_hasUser && m_values.attOn && m_values.attSelf;
}

void HrProfileForm::set(const QString &field, const QVariant &value)
{
    if (m_values.set(field, value))
        emit changed();
}

void HrProfileForm::toggleDay(int day)
{
    // remove reports whether the day was there, so one call both tests and clears it: with {1, 2},
    // toggling 2 leaves {1} and toggling 3 gives {1, 2, 3}.
    if (!m_days.remove(day))
        m_days.insert(day);
    emit changed();
}

QVariantMap HrProfileForm::body() const
{
    const HrProfileValues &v = m_values;
    const auto money = [](const QString &text) { return HrEmployee::typedMoney(text); };
    QStringList days;
    for (int d : this->days())
        days.append(QString::number(d));
    // Free text is trimmed and amounts go through typedMoney. Days become one sorted string, so
    // {3, 1, 2} is sent as "1,2,3", and no days as an empty one.
    QVariantMap out{{QStringLiteral("emp_name"), v.name.trimmed()},
                    {QStringLiteral("emp_phone"), v.phone.trimmed()},
                    {QStringLiteral("emp_job"), v.job.trimmed()},
                    {QStringLiteral("emp_national_id"), v.nid.trimmed()},
                    {QStringLiteral("emp_hired"), v.hired.trimmed()},
                    {QStringLiteral("emp_status"), v.status},
                    {QStringLiteral("pay_type"), v.payType},
                    {QStringLiteral("pay_amount"), money(v.payAmount)},
                    {QStringLiteral("allowance"), money(v.allowance)},
                    {QStringLiteral("rep_comm_type"), v.repType},
                    {QStringLiteral("rep_comm_value"), money(v.repVal)},
                    {QStringLiteral("sale_comm_type"), v.saleType},
                    {QStringLiteral("sale_comm_value"), money(v.saleVal)},
                    {QStringLiteral("target_amount"), money(v.target)},
                    {QStringLiteral("target_pct"), money(v.targetPct)},
                    {QStringLiteral("att_enabled"), v.attOn},
                    {QStringLiteral("att_self"), v.attSelf},
                    {QStringLiteral("att_from"), v.from.trimmed()},
                    {QStringLiteral("att_to"), v.to.trimmed()},
                    {QStringLiteral("work_days"), days.join(u',')},
                    {QStringLiteral("emp_notes"), v.notes.trimmed()}};
    // A record without an id sends no "id" key.
    if (m_record.idValue.isValid())
        out.insert(QStringLiteral("id"), m_record.idValue);
    return out;
}

void HrProfileForm::save() { runDetached(saveTask(), kArea); }

QCoro::Task<void> HrProfileForm::saveTask()
{
    // A second press during a save is ignored, so one form has at most one request under way.
    if (m_busy)
        co_return;
    // A name is required only without a linked user; with one, a blank name is sent.
    if (!m_hasUser && m_values.name.trimmed().isEmpty()) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("hr.name_required")));
        co_return;
    }
    QPointer<HrProfileForm> self(this);
    m_busy = true;
    emit busyChanged();
    const QVariantMap request = body();
    // Stays at -1 when the request fails, which keeps saved from being emitted below.
    qint64 id = -1;
    try {
        const QString action = QStringLiteral("save_employee");
        const QVariantMap reply = co_await HrApi::post(action, request);
        Toast::I().success(JsonRead::str(reply, QStringLiteral("message")));
        id = JsonRead::intv(reply, QStringLiteral("id"));
    } catch (...) {
        HrApi::toastError(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared after success and failure alike, so the form can be sent again. It comes before
    // saved, whose handlers then find the form idle.
    self->m_busy = false;
    emit self->busyChanged();
    if (id >= 0)
        emit self->saved(id);
}

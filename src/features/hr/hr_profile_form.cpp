#include "features/hr/hr_profile_form.h"

#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "core/i18n/app_translations.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_employee.h"

#include <QPointer>

#include <algorithm>

namespace {
const QString kArea = QStringLiteral("employee file");

} // namespace

HrProfileForm::HrProfileForm(QObject *parent) : QObject(parent)
{
    connect(&HrState::I(), &HrState::attendanceOnChanged, this, &HrProfileForm::changed);
    setup(HrEmployeeRecord());
}

void HrProfileForm::setup(const HrEmployeeRecord &record)
{
    m_record = record;
    m_values.clear();
    m_hasUser = record.hasUser;
    const auto text = [this](const char *field, const QString &value) { m_values.insert(QString::fromLatin1(field), value); };
    const auto choice = [&](const char *field, const std::optional<QString> &value, const char *fallback) {
        text(field, value.value_or(QString::fromLatin1(fallback)));
    };
    text("name", record.name);
    text("phone", record.phone);
    text("job", record.job);
    text("nid", record.nationalId);
    text("hired", record.hired);
    choice("status", record.status, "active");
    choice("payType", record.payType, "monthly");
    choice("repType", record.repCommType, "none");
    choice("saleType", record.saleCommType, "none");
    choice("from", record.attFrom, "09:00");
    choice("to", record.attTo, "18:00");
    text("notes", record.notes);
    text("payAmount", HrEmployee::numberText(record.payAmount));
    text("allowance", HrEmployee::numberText(record.allowance));
    text("repVal", HrEmployee::numberText(record.repCommValue));
    text("saleVal", HrEmployee::numberText(record.saleCommValue));
    text("target", HrEmployee::numberText(record.targetAmount));
    text("targetPct", HrEmployee::numberText(record.targetPct));
    m_values.insert(QStringLiteral("attOn"), record.blank || record.attEnabled);
    m_values.insert(QStringLiteral("attSelf"), record.attSelf);
    m_days.clear();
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
    return m_values.value(QStringLiteral("payType")) == QLatin1String("hourly")
           && (!hrAttendanceOn() || !m_values.value(QStringLiteral("attOn")).toBool());
}

bool HrProfileForm::selfShownOn() const
{
    return m_hasUser && m_values.value(QStringLiteral("attOn")).toBool() && m_values.value(QStringLiteral("attSelf")).toBool();
}

void HrProfileForm::set(const QString &field, const QVariant &value)
{
    if (!m_values.contains(field) || m_values.value(field) == value)
        return;
    m_values.insert(field, value);
    emit changed();
}

void HrProfileForm::toggleDay(int day)
{
    if (!m_days.remove(day))
        m_days.insert(day);
    emit changed();
}

QVariantMap HrProfileForm::body() const
{
    const auto text = [this](const char *name) { return m_values.value(QString::fromLatin1(name)).toString(); };
    const auto trimmed = [&](const char *name) { return text(name).trimmed(); };
    const auto money = [&](const char *name) { return HrEmployee::typedMoney(text(name)); };
    QStringList days;
    for (int d : this->days())
        days.append(QString::number(d));
    QVariantMap out{{QStringLiteral("emp_name"), trimmed("name")},
                    {QStringLiteral("emp_phone"), trimmed("phone")},
                    {QStringLiteral("emp_job"), trimmed("job")},
                    {QStringLiteral("emp_national_id"), trimmed("nid")},
                    {QStringLiteral("emp_hired"), trimmed("hired")},
                    {QStringLiteral("emp_status"), text("status")},
                    {QStringLiteral("pay_type"), text("payType")},
                    {QStringLiteral("pay_amount"), money("payAmount")},
                    {QStringLiteral("allowance"), money("allowance")},
                    {QStringLiteral("rep_comm_type"), text("repType")},
                    {QStringLiteral("rep_comm_value"), money("repVal")},
                    {QStringLiteral("sale_comm_type"), text("saleType")},
                    {QStringLiteral("sale_comm_value"), money("saleVal")},
                    {QStringLiteral("target_amount"), money("target")},
                    {QStringLiteral("target_pct"), money("targetPct")},
                    {QStringLiteral("att_enabled"), m_values.value(QStringLiteral("attOn")).toBool()},
                    {QStringLiteral("att_self"), m_values.value(QStringLiteral("attSelf")).toBool()},
                    {QStringLiteral("att_from"), trimmed("from")},
                    {QStringLiteral("att_to"), trimmed("to")},
                    {QStringLiteral("work_days"), days.join(u',')},
                    {QStringLiteral("emp_notes"), trimmed("notes")}};
    if (m_record.idValue.isValid())
        out.insert(QStringLiteral("id"), m_record.idValue);
    return out;
}

void HrProfileForm::save() { runDetached(saveTask(), kArea); }

QCoro::Task<void> HrProfileForm::saveTask()
{
    if (m_busy)
        co_return;
    if (!m_hasUser && m_values.value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("hr.name_required")));
        co_return;
    }
    QPointer<HrProfileForm> self(this);
    m_busy = true;
    emit busyChanged();
    const QVariantMap request = body();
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
    self->m_busy = false;
    emit self->busyChanged();
    if (id >= 0)
        emit self->saved(id);
}

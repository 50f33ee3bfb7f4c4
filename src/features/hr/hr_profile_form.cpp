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

// The record's key for each text field and the value when it is missing.
struct Field
{
    const char *name;
    const char *key;
    const char *fallback;
};
constexpr Field kTexts[] = {{"name", "name", ""},           {"phone", "phone", ""},
                            {"job", "job", ""},             {"nid", "national_id", ""},
                            {"hired", "hired", ""},         {"status", "status", "active"},
                            {"payType", "pay_type", "monthly"}, {"repType", "rep_comm_type", "none"},
                            {"saleType", "sale_comm_type", "none"}, {"from", "att_from", "09:00"},
                            {"to", "att_to", "18:00"},      {"notes", "notes", ""}};
constexpr Field kNumbers[] = {{"payAmount", "pay_amount", ""}, {"allowance", "allowance", ""},
                              {"repVal", "rep_comm_value", ""}, {"saleVal", "sale_comm_value", ""},
                              {"target", "target_amount", ""},  {"targetPct", "target_pct", ""}};

bool _on(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString();
    return s == QLatin1String("1") || s == QLatin1String("true");
}
} // namespace

HrProfileForm::HrProfileForm(QObject *parent) : QObject(parent)
{
    connect(&HrState::I(), &HrState::attendanceOnChanged, this, &HrProfileForm::changed);
    setup({});
}

void HrProfileForm::setup(const QVariantMap &record)
{
    m_record = record;
    m_values.clear();
    m_hasUser = record.contains(QStringLiteral("user_id")) && !record.value(QStringLiteral("user_id")).isNull();
    for (const Field &f : kTexts) {
        const QString key = QString::fromLatin1(f.key);
        m_values.insert(QString::fromLatin1(f.name),
                        record.contains(key) ? JsonRead::strOf(record.value(key)) : QString::fromLatin1(f.fallback));
    }
    for (const Field &f : kNumbers)
        m_values.insert(QString::fromLatin1(f.name), HrEmployee::numberText(record.value(QString::fromLatin1(f.key))));
    m_values.insert(QStringLiteral("attOn"), record.isEmpty() || _on(record.value(QStringLiteral("att_enabled"))));
    m_values.insert(QStringLiteral("attSelf"), _on(record.value(QStringLiteral("att_self"))));
    m_days.clear();
    if (record.contains(QStringLiteral("work_days"))) {
        for (const QVariant &d : record.value(QStringLiteral("work_days")).toList())
            m_days.insert(int(JsonRead::intOf(d)));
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
    if (m_record.contains(QStringLiteral("id")))
        out.insert(QStringLiteral("id"), m_record.value(QStringLiteral("id")));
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

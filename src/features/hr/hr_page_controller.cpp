#include "features/hr/hr_page_controller.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_views.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("staff page");
const QString kToday = QStringLiteral("today");
const QString kPayroll = QStringLiteral("payroll");
const QString kSettings = QStringLiteral("settings");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

HrPageController::HrPageController(QObject *parent) : QObject(parent)
{
    const QDate today = Clock::now().date();
    m_month = QDate(today.year(), today.month(), 1);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrPageController::boardChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrPageController::payrollChanged);
}

QString HrPageController::firstTab(const QString &routeTab)
{
    return routeTab == kPayroll || routeTab == kSettings ? routeTab : kToday;
}

QString HrPageController::monthKey() const { return hrMonth(m_month); }
bool HrPageController::canNext() const { return HrViews::canStepNext(m_month, Clock::now().date()); }

QVariantList HrPageController::figures() const
{
    qint64 in = 0, left = 0, notYet = 0, late = 0;
    for (const QVariantMap &r : JsonRead::listv(m_board.value_or(QVariantMap()), QStringLiteral("rows"))) {
        const QString status = JsonRead::str(r, QStringLiteral("status"));
        in += status == QLatin1String("in");
        left += status == QLatin1String("left");
        notYet += status == QLatin1String("not_yet");
        late += JsonRead::intv(r, QStringLiteral("late")) > 0;
    }
    const auto fig = [](const char *key, qint64 count, const char *tone) {
        return QVariantMap{{QStringLiteral("label"), _t(QString::fromLatin1(key))},
                           {QStringLiteral("count"), count},
                           {QStringLiteral("tone"), QString::fromLatin1(tone)}};
    };
    return {fig("hr.k_in_now", in, "green"), fig("hr.k_left", left, "default"), fig("hr.k_not_yet", notYet, "amber"),
            fig("hr.k_late_today", late, "red")};
}

QVariantList HrPageController::boardRows() const
{
    QVariantList out;
    for (const QVariantMap &r : JsonRead::listv(m_board.value_or(QVariantMap()), QStringLiteral("rows"))) {
        const QVariantMap emp = JsonRead::mapv(r, QStringLiteral("employee"));
        QString dist;
        if (JsonRead::str(r, QStringLiteral("in_src")) == QLatin1String("self") && r.contains(QStringLiteral("in_dist"))
            && !r.value(QStringLiteral("in_dist")).isNull())
            dist = AppTranslations::I().trParams(
                QStringLiteral("hr.m"), {{QStringLiteral("m"), QString::number(JsonRead::intv(r, QStringLiteral("in_dist")))}});
        const QString next = JsonRead::str(r, QStringLiteral("next"));
        out.append(QVariantMap{
            {QStringLiteral("id"), JsonRead::intv(emp, QStringLiteral("id"))},
            {QStringLiteral("name"), JsonRead::str(emp, QStringLiteral("name"))},
            {QStringLiteral("status"), JsonRead::str(r, QStringLiteral("status"))},
            {QStringLiteral("times"), HrViews::timesText(JsonRead::str(r, QStringLiteral("in")),
                                                         JsonRead::str(r, QStringLiteral("out")), false)},
            {QStringLiteral("late"), HrViews::lateText(JsonRead::intv(r, QStringLiteral("late")))},
            {QStringLiteral("dist"), dist},
            {QStringLiteral("next"), next == QLatin1String("in") || next == QLatin1String("out") ? next : QString()},
            {QStringLiteral("employee"), emp}});
    }
    return out;
}

QVariantList HrPageController::noAttendance() const
{
    QVariantList out;
    for (const QVariantMap &e : JsonRead::listv(m_board.value_or(QVariantMap()), QStringLiteral("no_attendance")))
        out.append(QVariantMap{{QStringLiteral("id"), JsonRead::intv(e, QStringLiteral("id"))},
                               {QStringLiteral("name"), JsonRead::str(e, QStringLiteral("name"))}});
    return out;
}

QString HrPageController::payrollCurrency() const
{
    const QString c = m_payroll ? JsonRead::str(*m_payroll, QStringLiteral("currency")) : QString();
    return c.isEmpty() ? SessionService::I().currency() : c;
}

QVariantMap HrPageController::payrollBand() const
{
    const QVariantMap totals = m_payroll ? JsonRead::mapv(*m_payroll, QStringLiteral("totals")) : QVariantMap();
    const QString cur = payrollCurrency();
    return {{QStringLiteral("gross"), Fmt::money(JsonRead::dbl(totals, QStringLiteral("gross")), cur)},
            {QStringLiteral("paid"), Fmt::money(JsonRead::dbl(totals, QStringLiteral("paid")), cur)},
            {QStringLiteral("remaining"), Fmt::money(JsonRead::dbl(totals, QStringLiteral("remaining")), cur)}};
}

QVariantList HrPageController::payrollRows() const
{
    QVariantList out;
    if (!m_payroll)
        return out;
    const QString cur = payrollCurrency();
    const QString month = JsonRead::str(*m_payroll, QStringLiteral("month"));
    for (const QVariantMap &r : JsonRead::listv(*m_payroll, QStringLiteral("rows"))) {
        QStringList line{_t(QStringLiteral("hr.earned")) + u' '
                         + Bidi::isolate(Fmt::money(JsonRead::dbl(r, QStringLiteral("gross")), cur))};
        if (const double c = JsonRead::dbl(r, QStringLiteral("commissions")); c > 0)
            line.append(_t(QStringLiteral("hr.comm_short")) + u' ' + Bidi::isolate(Fmt::money(c, cur)));
        if (const double a = JsonRead::dbl(r, QStringLiteral("advances_open")); a > 0)
            line.append(_t(QStringLiteral("hr.adv_short")) + u' ' + Bidi::isolate(Fmt::money(a, cur)));
        const double remaining = JsonRead::dbl(r, QStringLiteral("remaining"));
        out.append(QVariantMap{{QStringLiteral("id"), JsonRead::intv(r, QStringLiteral("id"))},
                               {QStringLiteral("name"), JsonRead::str(r, QStringLiteral("name"))},
                               {QStringLiteral("line"), Bidi::join(line)},
                               {QStringLiteral("remaining"), Fmt::money(remaining, cur)},
                               {QStringLiteral("remainingTone"), remaining > 0 ? QStringLiteral("red") : QStringLiteral("green")},
                               {QStringLiteral("status"), JsonRead::str(r, QStringLiteral("status"))},
                               {QStringLiteral("month"), month}});
    }
    return out;
}

QVariantList HrPageController::employeesValue() const
{
    QVariantList out;
    for (const QVariantMap &e : m_employees)
        out.append(e);
    return out;
}

QVariant HrPageController::errorValue() const { return m_error ? failureValue(m_error) : QVariant(); }

bool HrPageController::showError() const
{
    if (!m_error)
        return false;
    if (m_tab == kPayroll)
        return !m_payroll;
    if (m_tab == kSettings)
        return !m_settings;
    return !m_board;
}

void HrPageController::setError(std::exception_ptr failure)
{
    if (!failure && !m_error)
        return;
    m_error = failure;
    emit errorChanged();
}

void HrPageController::start(const QString &routeTab)
{
    m_tab = firstTab(routeTab);
    emit tabChanged();
    m_sync = DataSync::I().listen([this] { load(); }, this);
    load();
}

void HrPageController::load() { runDetached(loadTask(), kArea); }

void HrPageController::takeSettings(const QVariantMap &answer)
{
    m_settings = JsonRead::mapv(answer, QStringLiteral("settings"));
    m_employees = JsonRead::listv(answer, QStringLiteral("employees"));
    emit settingsChanged();
}

QCoro::Task<void> HrPageController::loadTask()
{
    QPointer<HrPageController> self(this);
    setError(nullptr);
    const QString tab = m_tab;
    NewestAnswer &runs = tab == kPayroll ? m_payrollRuns : tab == kSettings ? m_settingsRuns : m_boardRuns;
    const auto run = runs.next();
    QVariantMap query;
    if (tab == kPayroll)
        query.insert(QStringLiteral("month"), monthKey());
    QVariantMap answer;
    try {
        const QString action = tab == kToday ? QStringLiteral("board") : tab;
        answer = co_await HrApi::get(action, query);
    } catch (...) {
        if (self && runs.isCurrent(run))
            self->setError(std::current_exception());
        co_return;
    }
    // The flag follows every answer, also one the page no longer waits for.
    if (tab == kToday)
        HrState::I().fromBoard(answer);
    else if (tab == kSettings)
        HrState::I().fromSettings(answer);
    if (!self || !runs.isCurrent(run))
        co_return;
    if (tab == kToday) {
        if (!hrAttendanceOn()) {
            self->m_tab = kPayroll;
            emit self->tabChanged();
            emit self->errorChanged();
            co_await self->loadTask();
            co_return;
        }
        self->m_board = answer;
        emit self->boardChanged();
    } else if (tab == kPayroll) {
        self->m_payroll = answer;
        emit self->payrollChanged();
    } else {
        self->takeSettings(answer);
    }
    emit self->errorChanged();
}

void HrPageController::setTab(const QString &key)
{
    m_tab = firstTab(key);
    emit tabChanged();
    emit errorChanged();
    load();
}

void HrPageController::stepMonth(int delta)
{
    if (delta > 0 && !canNext())
        return;
    m_month = HrViews::stepMonth(m_month, delta > 0 ? 1 : -1);
    emit monthChanged();
    load();
}

void HrPageController::punchFor(const QVariantMap &employee, const QString &expect)
{
    runDetached(punchForTask(employee, expect), kArea);
}

QCoro::Task<void> HrPageController::punchForTask(QVariantMap employee, QString expect)
{
    QPointer<HrPageController> self(this);
    try {
        const QString action = QStringLiteral("punch_for");
        const QVariantMap body{{QStringLiteral("emp_id"), employee.value(QStringLiteral("id"))},
                               {QStringLiteral("expect"), expect}};
        const QVariantMap reply = co_await HrApi::post(action, body);
        Toast::I().success(JsonRead::str(reply, QStringLiteral("message")));
    } catch (...) {
        HrApi::toastError(std::current_exception());
        co_return;
    }
    if (self)
        co_await self->loadTask();
}

void HrPageController::openEmployee(const QVariantMap &args) { runDetached(openEmployeeTask(args), kArea); }

QCoro::Task<void> HrPageController::openEmployeeTask(QVariantMap args)
{
    QPointer<HrPageController> self(this);
    const QString path = QStringLiteral("/employees/hr/employee");
    co_await AppNav::to(path, args);
    if (self)
        self->load();
}

void HrPageController::settingsSaved(const QVariantMap &reply)
{
    m_settingsRuns.drop(); // an older settings load must not replace the saved values
    takeSettings(reply);
    HrState::I().setAttendanceOn(JsonRead::boolv(m_settings.value_or(QVariantMap()), QStringLiteral("att_on")));
    emit errorChanged();
}

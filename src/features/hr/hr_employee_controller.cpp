/*
 * Runs the employee page: loads one employee's statement for a month, keeps it for QML and opens
 * the sheets that change it. loadTask() is the one place that stores an answer; month steps, saved
 * sheets and an undone payment all end there. Loads can overlap, so each takes a run from m_runs,
 * and an answer for an older run is not shown. HrSheetSender posts what a sheet holds and reports
 * sent, while HrEmployeeRules offers QML the date, time and cash rules.
 */
#include "features/hr/hr_employee_controller.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_employee.h"
#include "features/hr/hr_sheets.h"
#include "features/hr/hr_views.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("employee page");
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

HrEmployeeController::HrEmployeeController(QObject *parent) : QObject(parent)
{
    m_month = HrEmployee::parseMonth(QVariant(), Clock::now().date());
    // The rows are built again on each read, so a language switch only has to announce them.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrEmployeeController::replyChanged);
}

QString HrEmployeeController::monthKey() const { return hrMonth(m_month); }
bool HrEmployeeController::canNext() const { return HrViews::canStepNext(m_month, Clock::now().date()); }
QVariant HrEmployeeController::errorValue() const { return m_error ? failureValue(m_error) : QVariant(); }
QString HrEmployeeController::title() const { return m_employee.title(m_id); }
QString HrEmployeeController::subtitle() const { return m_id == 0 ? QString() : m_employee.subtitle(); }
QString HrEmployeeController::cur() const
{
    const QString store = SessionService::I().currency();
    return m_hasReply ? m_statement.currencyOr(store) : store;
}
QVariantList HrEmployeeController::payments() const { return hrListValue(HrEmployee::payments(m_statement, cur())); }
QVariantList HrEmployeeController::advances() const { return hrListValue(HrEmployee::advances(m_statement, cur())); }
QVariantList HrEmployeeController::repairs() const { return hrListValue(HrEmployee::repairs(m_statement, cur())); }
QVariantList HrEmployeeController::sales() const { return hrListValue(HrEmployee::sales(m_statement, cur())); }

void HrEmployeeController::start(qint64 id, const QString &tab, const QVariant &month)
{
    m_id = id;
    // Id 0 is an employee not yet saved: the profile tab is forced, and nothing is loaded.
    m_tab = id == 0 ? QStringLiteral("profile") : tab;
    m_month = HrEmployee::parseMonth(month, Clock::now().date());
    emit stateChanged();
    if (m_id > 0)
        load();
}

void HrEmployeeController::load() { runDetached(loadTask(), kArea); }

QCoro::Task<void> HrEmployeeController::loadTask()
{
    QPointer<HrEmployeeController> self(this);
    // An old failure is taken down before the new request, while the last answer stays in place
    // until another arrives.
    if (m_error) {
        m_error = nullptr;
        emit replyChanged();
    }
    // The query is fixed here, before the wait. If the month moves from March to April meanwhile,
    // the March answer belongs to an older run and is dropped below, and so is its failure.
    const auto run = m_runs.next();
    const QVariantMap query{{QStringLiteral("id"), m_id}, {QStringLiteral("month"), monthKey()}};
    HrEmployeeAnswer answer;
    try {
        const QString action = QStringLiteral("employee");
        answer = HrEmployeeAnswer::fromJson(co_await HrApi::get(action, query));
    } catch (...) {
        if (self && self->m_runs.isCurrent(run)) {
            self->m_error = std::current_exception();
            emit self->replyChanged();
        }
        co_return;
    }
    // The store flag follows every answer, also one the page no longer waits for.
    HrState::I().fromEmployee(answer);
    if (!self || !self->m_runs.isCurrent(run))
        co_return;
    self->m_hasReply = true;
    self->m_employee = answer.employee;
    self->m_statement = answer.statement;
    emit self->replyChanged();
}

void HrEmployeeController::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit stateChanged();
}

void HrEmployeeController::setMonth(const QDate &month)
{
    // Any day of the month is accepted and moved to the first. m_month has to be set before
    // load(), which builds its query from it.
    m_month = QDate(month.year(), month.month(), 1);
    emit stateChanged();
    load();
}

void HrEmployeeController::stepMonth(int delta)
{
    if (delta > 0 && !canNext())
        return;
    // Only the sign of delta counts: 3 moves one month on and -3 one month back.
    setMonth(HrViews::stepMonth(m_month, delta > 0 ? 1 : -1));
}

void HrEmployeeController::saved(qint64 id)
{
    // A first save gives the new employee its id, which load() needs for its query, and moves on
    // to the pay tab.
    if (m_id == 0) {
        m_id = id;
        m_tab = QStringLiteral("pay");
        emit stateChanged();
    }
    load();
}

void HrEmployeeController::pay()
{
    HrPayArgs a;
    a.empId = m_id;
    a.cur = cur();
    // Taken from the statement and not from m_month, so the month matches the amounts beside it
    // even while another month is loading.
    a.month = m_statement.month;
    a.remaining = m_statement.remaining;
    a.openAdvances = m_statement.advancesOpen;
    a.deduct = HrEmployee::prefill(m_statement.suggestDeduct);
    a.cash = HrEmployee::prefill(m_statement.suggestCash);
    runDetached(reloadAfter(showHrPaySheet(a)), kArea);
}

void HrEmployeeController::advance()
{
    runDetached(reloadAfter(showHrAdvanceSheet(m_id, cur())), kArea);
}

void HrEmployeeController::editDay(const HrDay &day)
{
    HrDayArgs a;
    a.empId = m_id;
    a.date = day.dateValue;
    a.type = HrEmployee::dayType(day.status);
    a.checkIn = day.in;
    a.checkOut = day.out;
    a.reason = day.note;
    runDetached(reloadAfter(showHrDaySheet(a)), kArea);
}

QCoro::Task<void> HrEmployeeController::reloadAfter(QCoro::Task<bool> saved)
{
    QPointer<HrEmployeeController> self(this);
    // This coroutine owns the task while the sheet is open, and moves it because a task cannot be
    // copied. The page may be gone by the time it ends, so self is checked before the reload.
    const bool done = co_await std::move(saved);
    if (self && done)
        co_await self->loadTask();
}

void HrEmployeeController::undoPay(const QVariant &payId) { runDetached(undoPayTask(payId), kArea); }

QCoro::Task<void> HrEmployeeController::undoPayTask(QVariant payId)
{
    QPointer<HrEmployeeController> self(this);
    const bool sure = co_await SheetHost::I().confirm(_t("hr.btn_undo_pay"), true, {}, _t("hr.confirm_undo_pay"));
    if (!sure)
        co_return;
    // No member is touched between the question and the request, so a confirmed undo goes out even
    // if the page has closed.
    try {
        const QString action = QStringLiteral("undo_pay");
        const QVariantMap reply = co_await HrApi::post(action, HrEmployee::undoPayBody(payId));
        Toast::I().success(JsonRead::str(reply, QStringLiteral("message")));
    } catch (...) {
        HrApi::toastError(std::current_exception());
        co_return;
    }
    if (self)
        co_await self->loadTask();
}

void HrSheetSender::pay(qint64 empId, const QString &month, const QString &cash, const QString &deduct,
                        double openAdvances, const QString &method, const QString &note)
{
    runDetached(sendTask(QStringLiteral("pay"), HrEmployee::payBody(empId, month, cash, deduct, openAdvances, method, note)),
                kArea);
}

void HrSheetSender::advance(qint64 empId, const QString &amount, const QString &note)
{
    runDetached(sendTask(QStringLiteral("advance"), HrEmployee::advanceBody(empId, amount, note)), kArea);
}

void HrSheetSender::setDay(qint64 empId, const QVariant &date, const QString &type, const QString &in,
                           const QString &out, const QString &note)
{
    runDetached(sendTask(QStringLiteral("set_day"), HrEmployee::setDayBody(empId, date, type, in, out, note)), kArea);
}

QString HrEmployeeRules::cashFor(double remaining, const QString &deductText) const
{
    return HrEmployee::cashFor(remaining, deductText);
}

QString HrEmployeeRules::timeText(int hour, int minute) const { return HrEmployee::timeText(hour, minute); }

QCoro::Task<void> HrSheetSender::sendTask(QString action, QVariantMap body)
{
    // One request at a time: a second tap while the first is waiting is dropped, so a payment is
    // not posted twice.
    if (m_busy)
        co_return;
    QPointer<HrSheetSender> self(this);
    m_busy = true;
    emit busyChanged();
    try {
        const QVariantMap reply = co_await HrApi::post(action, body);
        Toast::I().success(JsonRead::str(reply, QStringLiteral("message")));
    } catch (...) {
        HrApi::toastError(std::current_exception());
        // Cleared so that the sheet can send again after a failure.
        if (self) {
            self->m_busy = false;
            emit self->busyChanged();
        }
        co_return;
    }
    // m_busy stays on after a success, so this sender takes no further request once it has
    // reported sent.
    if (self)
        emit self->sent();
}

// The dates go to QML as ISO text such as "2000-01-01", the same form that hireStart() reads.
QString HrEmployeeRules::hireFirst() const { return HrEmployee::hireFirst().toString(Qt::ISODate); }
QString HrEmployeeRules::hireLast() const { return HrEmployee::hireLast(Clock::now().date()).toString(Qt::ISODate); }
QString HrEmployeeRules::hireStart(const QString &text) const
{
    return HrEmployee::hireStart(text, Clock::now().date()).toString(Qt::ISODate);
}

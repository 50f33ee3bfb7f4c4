/*
 * Loads one tab of the staff page at a time and shapes the kept answers into display rows for QML.
 * Opening the page, tab and month changes, punches, data changes and the return from an employee's
 * page lead to loadTask, which takes a run from that tab's NewestAnswer and drops an overtaken
 * answer. Rows and figures are built anew at each read, so a change signal is enough to refresh
 * them. showError depends on the tab and on what is kept, so errorChanged is also sent when only
 * those change.
 */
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
    // Held as the first of the month, a day that exists in every month, so 31 January is kept as 1
    // January.
    m_month = QDate(today.year(), today.month(), 1);
    // Board and payroll rows contain translated text, so QML must read them again in the new
    // language; the kept answers need no reload.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrPageController::boardChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &HrPageController::payrollChanged);
}

QString HrPageController::firstTab(const QString &routeTab)
{
    return routeTab == kPayroll || routeTab == kSettings ? routeTab : kToday;
}

QString HrPageController::monthKey() const { return hrMonth(m_month); }
bool HrPageController::canNext() const { return HrViews::canStepNext(m_month, Clock::now().date()); }

QList<HrFigure> HrPageController::figureList() const
{
    // The three status counts exclude one another, but late is counted on its own: a row with
    // status "in" and late 10 adds one to both "in" and "late".
    qint64 in = 0, left = 0, notYet = 0, late = 0;
    for (const HrBoardEntry &r : m_board.value_or(HrBoard()).rows) {
        in += r.status == QLatin1String("in");
        left += r.status == QLatin1String("left");
        notYet += r.status == QLatin1String("not_yet");
        late += r.late > 0;
    }
    const auto fig = [](const char *key, qint64 count, const char *tone) {
        return HrFigure{_t(QString::fromLatin1(key)), count, QString::fromLatin1(tone)};
    };
    return {fig("hr.k_in_now", in, "green"), fig("hr.k_left", left, "default"), fig("hr.k_not_yet", notYet, "amber"),
            fig("hr.k_late_today", late, "red")};
}

QVariantList HrPageController::figures() const { return hrListValue(figureList()); }

QList<HrBoardRow> HrPageController::boardRowList() const
{
    QList<HrBoardRow> out;
    for (const HrBoardEntry &r : m_board.value_or(HrBoard()).rows) {
        QString dist;
        // The distance is shown only for a self punch that has one; the test is for presence, so a
        // distance of 0 still appears.
        if (r.inSrc == QLatin1String("self") && r.inDist)
            dist = AppTranslations::I().trParams(QStringLiteral("hr.m"), {{QStringLiteral("m"), QString::number(*r.inDist)}});
        // Any other next step is passed on as an empty string, so a row offers "in", "out" or
        // nothing.
        const bool punchable = r.next == QLatin1String("in") || r.next == QLatin1String("out");
        out.append(HrBoardRow{r.employee.id, r.employee.name, r.status, HrViews::timesText(r.in, r.out, false),
                              HrViews::lateText(r.late), dist, punchable ? r.next : QString(), r.employee});
    }
    return out;
}

QVariantList HrPageController::boardRows() const { return hrListValue(boardRowList()); }

QVariantList HrPageController::noAttendance() const { return hrEmployeesValue(m_board.value_or(HrBoard()).noAttendance); }

QString HrPageController::payrollCurrency() const
{
    const QString c = m_payroll ? m_payroll->currency : QString();
    // An answer without a currency, or no answer yet, falls back to the session's.
    return c.isEmpty() ? SessionService::I().currency() : c;
}

HrPayrollBand HrPageController::payrollBand() const
{
    const HrPayroll p = m_payroll.value_or(HrPayroll());
    const QString cur = payrollCurrency();
    return HrPayrollBand{Fmt::money(p.gross, cur), Fmt::money(p.paid, cur), Fmt::money(p.remaining, cur)};
}

QList<HrPayrollRow> HrPageController::payrollRowList() const
{
    QList<HrPayrollRow> out;
    if (!m_payroll)
        return out;
    const QString cur = payrollCurrency();
    for (const HrPayrollEntry &r : m_payroll->rows) {
        // Earned is always listed, the other parts only above zero: gross 5000, commissions 0 and
        // open advances 200 give two parts, earned and advances.
        QStringList line{_t(QStringLiteral("hr.earned")) + u' ' + Bidi::isolate(Fmt::money(r.gross, cur))};
        if (r.commissions > 0)
            line.append(_t(QStringLiteral("hr.comm_short")) + u' ' + Bidi::isolate(Fmt::money(r.commissions, cur)));
        if (r.advancesOpen > 0)
            line.append(_t(QStringLiteral("hr.adv_short")) + u' ' + Bidi::isolate(Fmt::money(r.advancesOpen, cur)));
        // The month comes from the answer, not from m_month, which may already have moved on while
        // these rows are still shown. Remaining of zero or less is green.
        out.append(HrPayrollRow{r.id, r.name, Bidi::join(line), Fmt::money(r.remaining, cur),
                                r.remaining > 0 ? QStringLiteral("red") : QStringLiteral("green"), r.status,
                                m_payroll->month});
    }
    return out;
}

QVariantList HrPageController::payrollRows() const { return hrListValue(payrollRowList()); }

QVariant HrPageController::errorValue() const { return m_error ? failureValue(m_error) : QVariant(); }

bool HrPageController::showError() const
{
    if (!m_error)
        return false;
    // A failed reload does not hide what the tab already holds; the error view is for a tab with
    // no answer.
    if (m_tab == kPayroll)
        return !m_payroll;
    if (m_tab == kSettings)
        return !m_settings;
    return !m_board;
}

void HrPageController::setError(std::exception_ptr failure)
{
    // Clearing an error that is not there stays silent; a new failure is announced even when it
    // replaces another.
    if (!failure && !m_error)
        return;
    m_error = failure;
    emit errorChanged();
}

void HrPageController::start(const QString &routeTab)
{
    m_tab = firstTab(routeTab);
    emit tabChanged();
    // The subscription is kept in a member so it lasts beyond this call; each data change reloads
    // whichever tab is then current.
    m_sync = DataSync::I().listen([this] { load(); }, this);
    load();
}

void HrPageController::load() { runDetached(loadTask(), kArea); }

void HrPageController::takeSettings(const HrSettings &settings, const QList<HrEmployeeRecord> &employees)
{
    m_settings = settings;
    m_employees = employees;
    emit settingsChanged();
}

QCoro::Task<void> HrPageController::loadTask()
{
    // The page can be destroyed during the wait below, so after it members are reached only
    // through this pointer once it has been tested.
    QPointer<HrPageController> self(this);
    setError(nullptr);
    // Copied because m_tab can change during the wait, and the answer must be read as the tab that
    // asked for it.
    const QString tab = m_tab;
    // Each tab has its own runs, so loading payroll does not overtake a board load still under
    // way.
    NewestAnswer &runs = tab == kPayroll ? m_payrollRuns : tab == kSettings ? m_settingsRuns : m_boardRuns;
    const auto run = runs.next();
    QVariantMap query;
    if (tab == kPayroll)
        query.insert(QStringLiteral("month"), monthKey());
    // Each answer is read once, by its tab.
    std::optional<HrBoard> board;
    std::optional<HrPayroll> payroll;
    std::optional<HrSettingsAnswer> settings;
    try {
        const QString action = tab == kToday ? QStringLiteral("board") : tab;
        const QVariantMap answer = co_await HrApi::get(action, query);
        if (tab == kToday)
            board = HrBoard::fromJson(answer);
        else if (tab == kPayroll)
            payroll = HrPayroll::fromJson(answer);
        else
            settings = HrSettingsAnswer::fromJson(answer);
    } catch (...) {
        // self is tested first because runs refers to a member of the page. A failure of an
        // overtaken load is dropped like its answer.
        if (self && runs.isCurrent(run))
            self->setError(std::current_exception());
        co_return;
    }
    // The flag follows every answer, also one the page no longer waits for.
    if (board)
        HrState::I().fromBoard(*board);
    else if (settings)
        HrState::I().fromSettings(settings->settings);
    if (!self || !runs.isCurrent(run))
        co_return;
    if (tab == kToday) {
        // HrState took this board just above, so the flag is fresh. With attendance off there is
        // no board to show: the page moves to payroll and loads that instead. The nested call goes
        // no deeper, since payroll does not enter this branch.
        if (!hrAttendanceOn()) {
            self->m_tab = kPayroll;
            emit self->tabChanged();
            emit self->errorChanged();
            co_await self->loadTask();
            co_return;
        }
        self->m_board = std::move(board);
        emit self->boardChanged();
    } else if (tab == kPayroll) {
        self->m_payroll = std::move(*payroll);
        emit self->payrollChanged();
    } else {
        self->takeSettings(settings->settings, settings->employees);
    }
    // Sent even though the error was cleared at the start: showError also turns on whether the tab
    // now holds an answer.
    emit self->errorChanged();
}

void HrPageController::setTab(const QString &key)
{
    m_tab = firstTab(key);
    emit tabChanged();
    // The same failure may show on one tab and not on another, so showError is read again before
    // the load.
    emit errorChanged();
    load();
}

void HrPageController::stepMonth(int delta)
{
    if (delta > 0 && !canNext())
        return;
    // Only the sign of delta counts: 3 moves one month forward, while 0 and negative values move
    // one back.
    m_month = HrViews::stepMonth(m_month, delta > 0 ? 1 : -1);
    emit monthChanged();
    load();
}

void HrPageController::punchFor(const HrEmployeeRecord &employee, const QString &expect)
{
    runDetached(punchForTask(employee, expect), kArea);
}

// The arguments are taken by value, since the coroutine goes on after punchFor has returned and
// its references may be gone.
QCoro::Task<void> HrPageController::punchForTask(HrEmployeeRecord employee, QString expect)
{
    QPointer<HrPageController> self(this);
    try {
        const QString action = QStringLiteral("punch_for");
        const QVariantMap body{{QStringLiteral("emp_id"), employee.idValue},
                               {QStringLiteral("expect"), expect}};
        const QVariantMap reply = co_await HrApi::post(action, body);
        Toast::I().success(JsonRead::str(reply, QStringLiteral("message")));
    } catch (...) {
        HrApi::toastError(std::current_exception());
        co_return;
    }
    // The message is shown even if the page has closed meanwhile; only the reload needs the page.
    if (self)
        co_await self->loadTask();
}

void HrPageController::openEmployee(qint64 id, const QString &tab, const QString &month)
{
    runDetached(openEmployeeTask(id, tab, month), kArea);
}

QCoro::Task<void> HrPageController::openEmployeeTask(qint64 id, QString tab, QString month)
{
    QPointer<HrPageController> self(this);
    const QString path = QStringLiteral("/employees/hr/employee");
    QVariantMap args{{QStringLiteral("id"), id}};
    if (!tab.isEmpty())
        args.insert(QStringLiteral("tab"), tab);
    if (!month.isEmpty())
        args.insert(QStringLiteral("month"), month);
    co_await AppNav::to(path, args);
    // Reached once the navigation's wait ends, to pick up what was changed on the employee's page.
    if (self)
        self->load();
}

void HrPageController::settingsSaved(const HrSettings &settings, const QVariantList &employees)
{
    m_settingsRuns.drop(); // an older settings load must not replace the saved values
    takeSettings(settings, hrEmployeesOf(employees));
    // Must follow takeSettings, which fills m_settings; before it the optional could be empty.
    HrState::I().setAttendanceOn(m_settings->attOn);
    emit errorChanged();
}

/*
 * Loads the user's own attendance and pay statement for one month and keeps the last good answer
 * for the page. A month step changes m_month first and then starts a load, which reads the month
 * as it begins. Loads may overlap, so each takes a run number and only the newest may store its
 * answer or its error. A refresh loads this page first and the attendance card after it.
 */
#include "features/hr/my_attendance_controller.h"

#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"
#include "features/hr/attendance_card.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_views.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("my attendance");
}

MyAttendanceController::MyAttendanceController(QObject *parent) : QObject(parent)
{
    const QDate today = Clock::now().date();
    // The month is held as its first day, the same form that HrViews::stepMonth() returns.
    m_month = QDate(today.year(), today.month(), 1);
}

QString MyAttendanceController::monthKey() const { return hrMonth(m_month); }
bool MyAttendanceController::canNext() const { return HrViews::canStepNext(m_month, Clock::now().date()); }

QVariantList MyAttendanceController::days() const { return m_statement.daysValue(); }
// An invalid QVariant stands for no error, so QML can test the value directly.
QVariant MyAttendanceController::errorValue() const { return m_error ? failureValue(m_error) : QVariant(); }

void MyAttendanceController::load() { runDetached(loadTask(), kArea); }

QCoro::Task<void> MyAttendanceController::loadTask()
{
    QPointer<MyAttendanceController> self(this);
    if (m_error) {
        m_error = nullptr;
        emit errorChanged();
    }
    const auto run = m_newest.next();
    // Read before the wait, so the request keeps its month even if the user steps on meanwhile.
    const QString month = monthKey();
    std::optional<HrEmployeeAnswer> answer;
    std::exception_ptr failure;
    try {
        const QString action = QStringLiteral("my");
        const QVariantMap query{{QStringLiteral("month"), month}};
        answer = HrEmployeeAnswer::fromJson(co_await HrApi::get(action, query));
    } catch (...) {
        // The failure is only stored here, so that an overtaken run can drop it below just like an
        // overtaken answer.
        failure = std::current_exception();
    }
    // The guard is tested first, because m_newest belongs to the object that may be gone.
    if (!self || !self->m_newest.isCurrent(run))
        co_return;
    if (answer) {
        self->m_hasData = true;
        self->m_showEarnings = answer->showEarnings;
        self->m_statement = answer->statement;
        self->m_employee = answer->employee;
        emit self->dataChanged();
    } else {
        // The earlier statement and m_hasData stay untouched, so a failed reload does not empty
        // the page's data.
        self->m_error = failure;
        emit self->errorChanged();
    }
}

void MyAttendanceController::stepMonth(int delta)
{
    if (delta > 0 && !canNext())
        return;
    // The size of delta is ignored: 3 moves one month on and -3 one month back.
    m_month = HrViews::stepMonth(m_month, delta > 0 ? 1 : -1);
    emit monthChanged();
    load();
}

QCoro::QmlTask MyAttendanceController::refresh(AttendanceCardState *card) { return refreshTask(card); }

QCoro::Task<void> MyAttendanceController::refreshTask(AttendanceCardState *card)
{
    // Both objects can go away during the first load, so both are guarded before it; a null card
    // simply skips the second step.
    QPointer<AttendanceCardState> cardGuard(card);
    QPointer<MyAttendanceController> self(this);
    // loadTask() stores request failures instead of throwing them, so the card is loaded even when
    // the statement could not be fetched.
    co_await loadTask();
    if (self && cardGuard)
        co_await cardGuard->loadTask();
}

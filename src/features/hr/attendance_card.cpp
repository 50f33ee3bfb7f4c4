/*
 * Fetches the user's attendance status, turns it into the texts, action and running clock that QML
 * reads, and sends punches. loadTask() stores the answer through setMe() and restarts the clock
 * from the time in it; tick() then recomputes the shown time. punchTask() posts one punch and
 * takes the state from the reply, or loads again after a failure. The texts are worked out from
 * m_me on each read, so a change reaches the screen only through the signals.
 */
#include "features/hr/attendance_card.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_location.h"

#include <QElapsedTimer>
#include <QPointer>

#include <cmath>

namespace {
const QString kArea = QStringLiteral("attendance card");

AttendanceCardState::ElapsedSource &_elapsed()
{
    static AttendanceCardState::ElapsedSource source;
    return source;
}

qint64 _elapsedNow()
{
    if (_elapsed())
        return _elapsed()();
    // Only differences between two readings count, so it does not matter that the timer starts at
    // the first call. A source has to be installed before startClock() takes its reading, or
    // tick() would subtract times of two different clocks.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QString _t(const QString &key, const QList<std::pair<QString, QString>> &params = {})
{
    return AppTranslations::I().trParams(key, params);
}
} // namespace

void AttendanceCardState::setElapsedSource(ElapsedSource source) { _elapsed() = std::move(source); }

AttendanceCardState::AttendanceCardState(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &AttendanceCardState::tick);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &AttendanceCardState::changed);
    // buttonLabel notifies through busyChanged, not changed, so a language switch has to raise
    // both.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &AttendanceCardState::busyChanged);
}

AttendanceCardState::~AttendanceCardState() { m_timer.stop(); }

QString AttendanceCardState::next() const { return m_me.next; }

QString AttendanceCardState::dayLine() const
{
    if (!m_hasMe)
        return {};
    const QString n = next();
    if (n == QLatin1String("in"))
        return _t(QStringLiteral("hr.pc_not_in"));
    if (n == QLatin1String("out"))
        return _t(QStringLiteral("hr.pc_in_since"), {{QStringLiteral("t"), m_me.in}});
    if (n == QLatin1String("done"))
        return _t(QStringLiteral("hr.pc_done"), {{QStringLiteral("a"), m_me.in},
                                                 {QStringLiteral("b"), m_me.out}});
    return _t(QStringLiteral("hr.pc_day_marked"));
}

QString AttendanceCardState::shiftLine() const
{
    if (m_me.shift.isEmpty())
        return {};
    return _t(QStringLiteral("hr.pc_shift")) + u' ' + m_me.shift;
}

QString AttendanceCardState::geoNote() const
{
    if (!m_me.geoRequired)
        return {};
    return _t(QStringLiteral("hr.pc_geo_note"), {{QStringLiteral("m"), QString::number(m_me.radius)}});
}

QString AttendanceCardState::action() const
{
    // canSelf matters only while a punch is due: "out" without it gives "manager", while a
    // finished day is "done" either way.
    const QString n = next();
    if (n == QLatin1String("in") || n == QLatin1String("out"))
        return m_me.canSelf ? n : QStringLiteral("manager");
    return QStringLiteral("done");
}

QString AttendanceCardState::buttonLabel() const
{
    if (m_busy)
        return _t(QStringLiteral("hr.loc_wait"));
    return _t(next() == QLatin1String("out") ? QStringLiteral("hr.btn_check_out") : QStringLiteral("hr.btn_check_in"));
}

void AttendanceCardState::setMe(const HrMe &me, bool has)
{
    m_me = me;
    m_hasMe = has;
    emit changed();
    emit busyChanged(); // the button's label follows `next`
}

void AttendanceCardState::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    emit busyChanged();
}

void AttendanceCardState::setClock(const QString &text)
{
    if (text == m_clock)
        return;
    m_clock = text;
    emit clockChanged();
}

// ---------------------------------------------------------------------------------------------
// Loading and the clock

void AttendanceCardState::start() { load(); }

void AttendanceCardState::load() { runDetached(loadTask(), kArea); }

QCoro::Task<void> AttendanceCardState::loadTask()
{
    QPointer<AttendanceCardState> self(this);
    HrMeAnswer answer;
    try {
        answer = HrMeAnswer::fromJson(co_await HrApi::get(QStringLiteral("status")));
    } catch (...) {
        co_return; // the card keeps what it had
    }
    if (!self)
        co_return;
    // Set before setMe(), because canManage notifies through the changed signal that setMe()
    // emits.
    self->m_canManage = answer.canManage;
    const HrMe decoded = answer.me.value_or(HrMe());
    self->m_clockBase = decoded.now;
    self->setClock(self->m_clockBase);
    self->setMe(decoded, answer.me.has_value());
    self->startClock();
}

QString AttendanceCardState::clockAfter(const QString &base, qint64 elapsedMs)
{
    const QStringList parts = base.split(u':');
    if (parts.size() != 2)
        return {};
    const qint64 hour = parts.at(0).trimmed().toLongLong();
    const qint64 minute = parts.at(1).trimmed().toLongLong();
    const qint64 day = 24 * 60;
    // Works in whole minutes of the day: "23:50" after 900000 ms is 1430 + 15 = 1445, which wraps
    // to 5 and gives "00:05". A negative elapsed time counts as 0, and the day is added once more
    // so that a negative hour or minute still lands within 0..1439.
    const qint64 total = ((hour * 60 + minute + std::max<qint64>(0, elapsedMs) / 60000) % day + day) % day;
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

void AttendanceCardState::startClock()
{
    // Stopped first, so an answer without a state or a usable time leaves no timer moving an old
    // clock.
    m_timer.stop();
    if (!m_hasMe || m_clockBase.split(u':').size() != 2)
        return;
    m_clockStart = _elapsedNow();
    m_timer.start();
}

void AttendanceCardState::tick()
{
    if (!m_hasMe)
        return;
    // Counted from the base each time rather than added up, so late ticks cause no drift;
    // setClock() ignores ticks that fall in the same minute.
    const QString shown = clockAfter(m_clockBase, _elapsedNow() - m_clockStart);
    if (!shown.isEmpty())
        setClock(shown);
}

// ---------------------------------------------------------------------------------------------
// Punching

void AttendanceCardState::punch() { runDetached(punchTask(), kArea); }

QCoro::Task<void> AttendanceCardState::punchTask()
{
    // The busy flag goes up before the first await, so a second tap during the location or network
    // wait ends here.
    if (!m_hasMe || m_busy)
        co_return;
    QPointer<AttendanceCardState> self(this);
    const QString expect = next();
    const bool geo = m_me.geoRequired;
    setBusy(true);
    std::exception_ptr failure;
    try {
        QVariantMap body{{QStringLiteral("expect"), expect}};
        if (geo) {
            const HrLocation fix = co_await HrLocation::get();
            body.insert(QStringLiteral("lat"), fix.lat);
            body.insert(QStringLiteral("lng"), fix.lng);
            body.insert(QStringLiteral("acc"), Bounded::toInt64(std::round(fix.accuracy)));
            body.insert(QStringLiteral("mocked"), fix.mocked);
        }
        const HrMeAnswer reply = HrMeAnswer::fromJson(co_await HrApi::post(QStringLiteral("punch"), body));
        Toast::I().success(reply.message);
        // Only the state is replaced; the clock keeps running from the last load. A reply without
        // a state leaves the card as it was.
        if (self && reply.me)
            self->setMe(*reply.me, true);
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block.
        failure = std::current_exception();
    }
    // The card stays busy during the reload, so no punch goes out on the old state. loadTask()
    // handles its own request failure, so the busy flag is cleared afterwards in either case.
    if (failure) {
        HrApi::toastError(failure);
        if (self)
            co_await self->loadTask();
    }
    if (self)
        self->setBusy(false);
}

void AttendanceCardState::open()
{
    const QString path = m_canManage ? Routes::EmployeesHr : QStringLiteral("/employees/hr/me");
    runDetached(AppNav::to(path), kArea);
}

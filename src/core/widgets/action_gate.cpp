/*
 * Filters input for the whole application and swallows presses while a deadline runs or a live
 * object blocks. Each write started by the service client pushes the deadline out, and interface
 * code adds and removes blockers around its transitions. The filter works only after `install`,
 * which needs the application object to exist.
 */
#include "core/widgets/action_gate.h"

#include "core/api/api_client.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

ActionGate &ActionGate::I()
{
    static auto *gate = new ActionGate(QCoreApplication::instance());
    return *gate;
}

ActionGate *ActionGate::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership and could delete an object that C++ still
    // uses.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

// A deadline of 0 has already expired, so nothing is held before the first write.
ActionGate::ActionGate(QObject *parent) : QObject(parent), m_until(QDeadlineTimer(0)) {}

void ActionGate::install()
{
    if (m_installed)
        return;
    m_installed = true;
    QCoreApplication::instance()->installEventFilter(this);
    connect(&ApiClient::I(), &ApiClient::writeStarted, this, &ActionGate::hold);
}

int ActionGate::interval() const
{
    if (m_interval >= 0)
        return m_interval;
    return QGuiApplication::styleHints() ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 400;
}

void ActionGate::setInterval(int ms)
{
    m_interval = ms;
}

void ActionGate::hold()
{
    const QDeadlineTimer until(interval(), Qt::PreciseTimer);
    // The end only moves later: a new hold of 100 ms does not cut one that has 300 ms left.
    if (until.deadline() > m_until.deadline())
        m_until = until;
}

void ActionGate::block(QObject *owner)
{
    // Owners that are gone are cleared out here. An owner is listed once however often it blocks,
    // so a single `unblock` releases it.
    m_blockers.removeIf([](const QPointer<QObject> &b) { return b.isNull(); });
    if (owner && !m_blockers.contains(owner))
        m_blockers.append(owner);
}

void ActionGate::unblock(QObject *owner)
{
    m_blockers.removeAll(owner);
}

bool ActionGate::holding() const
{
    if (!m_until.hasExpired())
        return true;
    // No interval, no guard: blockers hold nothing either.
    if (interval() <= 0)
        return false;
    for (const QPointer<QObject> &b : m_blockers) {
        if (b)
            return true;
    }
    return false;
}

bool ActionGate::eventFilter(QObject *watched, QEvent *event)
{
    // Input reaches a window first; what it lets through goes on to the items.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Other keys pass even during a hold, so typing goes on.
        return holding() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!holding())
            return false;
        // The button is remembered so that its release is swallowed too, even if the hold has
        // ended by then; an item would otherwise see a release without a press.
        m_dropped |= static_cast<QMouseEvent *>(event)->button();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The release of a dropped press goes with it; any other passes.
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        // A press made before the hold still gets its release, so the pressed item is not left
        // down.
        if (!(m_dropped & button))
            return false;
        m_dropped &= ~button;
        return true;
    }
    default:
        return false;
    }
}

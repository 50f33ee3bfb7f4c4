/*
 * Keeps the current section and turns section taps and the back action into navigator calls. A tap
 * goes through go(), which sets the section and then moves the navigator, while the observer it
 * creates brings in section changes that start in the navigator. The push hooks are started once,
 * from ready().
 */
#include "features/shell/shell_controller.h"

#include "core/nav/app_nav.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/utils/detached.h"
#include "features/shell/section_observer.h"

#include <QPointer>

namespace {
bool hasArgs(const QVariant &args)
{
    return args.isValid() && !args.isNull();
}

QCoro::Task<void> pushHooks()
{
    PushService &push = PushService::I();
    // The sign-in hook starts only after the shell hook has finished.
    co_await push.onShellReady();
    co_await push.onSignedIn();
}
} // namespace

ShellController::ShellController(QObject *parent) : QObject(parent), m_observer(new SectionObserver(this)) {}

ShellController *ShellController::find() { return Scoped::find<ShellController>(); }

ShellController *ShellController::put() { return Scoped::put<ShellController>(); }

void ShellController::setSection(const QString &path)
{
    if (path == m_section)
        return;
    m_section = path;
    emit sectionChanged();
}

void ShellController::go(const QString &path, const QVariant &args)
{
    auto &nav = NavState::I();
    if (!hasArgs(args) && m_section == path) {
        // Already shown at its root: nothing reloads or animates.
        if (!nav.shellMounted() || nav.shellDepth() <= 1)
            return;
    }
    // Set before navigating, so the observer finds the section already equal when the navigator
    // reports this path.
    setSection(path);
    AppNav::section(path, hasArgs(args) ? RouteArgs::plain(args) : QVariant());
}

bool ShellController::handleBack()
{
    auto &nav = NavState::I();
    if (nav.shellMounted() && nav.shellDepth() > 1) {
        nav.back();
        return true;
    }
    if (m_section == QLatin1String("/dashboard"))
        return false;
    go(QStringLiteral("/dashboard"));
    return true;
}

void ShellController::ready()
{
    if (m_ready)
        return;
    // Set before the push check, so later calls do nothing even when no push service was
    // registered.
    m_ready = true;
    if (PushService::I().registered())
        runDetached(pushHooks(), QStringLiteral("shell ready"));
}

/*
 * Keeps the controller's section in step with the shell's navigator by listening to its push,
 * replace and pop signals. All three end in follow(), which maps the route name to a section and
 * sets it later if it differs.
 */
#include "features/shell/section_observer.h"

#include "core/nav/app_nav.h"
#include "features/shell/nav_items.h"
#include "features/shell/shell_controller.h"

#include <QTimer>

SectionObserver::SectionObserver(ShellController *controller) : QObject(controller), m_controller(controller)
{
    auto &nav = NavState::I();
    connect(&nav, &NavState::shellPushed, this, &SectionObserver::didPush);
    connect(&nav, &NavState::shellReplaced, this, &SectionObserver::didReplace);
    connect(&nav, &NavState::shellPopped, this, [this](int toId, const QVariantMap &) { didPop(toId); });
}

void SectionObserver::didPop(int toId)
{
    // A pop reports only an id, so the name is looked up in the stack; an id not found there
    // changes nothing.
    for (const NavEntry &e : NavState::I().stack(NavState::Stack::Shell)) {
        if (e.id == toId) {
            follow(e.name);
            return;
        }
    }
}

void SectionObserver::follow(const QString &routeName)
{
    if (routeName.isEmpty() || !m_controller)
        return;
    const QString section = sectionOf(routeName);
    if (section == m_controller->section())
        return;
    // Not while the navigator is still changing: at the end of this turn of the loop.
    QPointer<ShellController> controller = m_controller;
    QTimer::singleShot(0, this, [controller, section] {
        if (controller)
            controller->setSection(section);
    });
}

/*
 * Ties the repairs page to the scoped list controller: construction resets the page's row
 * tracking, and the stored route argument is applied when the component is complete.
 */
#include "features/repairs/repairs_page_state.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/utils/detached.h"

RepairsPageState::RepairsPageState(QObject *parent) : QObject(parent), m_controller(RepairsController::scoped())
{
    if (m_controller)
        m_controller->pageOpened();
}

void RepairsPageState::setArgs(const QVariant &args)
{
    m_args = RouteArgs::plain(args);
    emit argsChanged();
}

void RepairsPageState::componentComplete()
{
    // Property values are assigned by now. Without an argument, applyArgs finds no map and does
    // nothing.
    if (m_controller)
        m_controller->applyArgs(m_args);
}

void RepairsPageState::scan()
{
    runDetached(AppNav::full(Routes::Scan), QStringLiteral("repairs"));
}

void RepairsPageState::add()
{
    runDetached(AppNav::full(Routes::RepairAdd), QStringLiteral("repairs"));
}

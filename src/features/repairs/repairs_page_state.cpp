#include "features/repairs/repairs_page_state.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"

RepairsPageState::RepairsPageState(QObject *parent) : QObject(parent), m_controller(RepairsController::scoped()) {}

void RepairsPageState::setArgs(const QVariant &args)
{
    m_args = RouteArgs::plain(args);
    emit argsChanged();
}

void RepairsPageState::componentComplete()
{
    if (m_controller)
        m_controller->applyArgs(m_args);
}

bool RepairsPageState::enters(const QVariant &rId, int index)
{
    const int id = JsonRead::intOf(RouteArgs::plain(rId));
    if (m_shown.contains(id))
        return false;
    m_shown.insert(id);
    return index >= 0 && index < kEnteringRows;
}

void RepairsPageState::open(const QVariant &ticket)
{
    const QVariant plain = RouteArgs::plain(ticket);
    const int id = RouteArgs::isMap(plain) ? JsonRead::intv(JsonRead::asMap(plain), QStringLiteral("r_id"))
                                           : JsonRead::intOf(plain);
    runDetached(AppNav::to(QStringLiteral("/repairs/detail"), id), QStringLiteral("repairs"));
}

void RepairsPageState::scan()
{
    runDetached(AppNav::full(QStringLiteral("/scan")), QStringLiteral("repairs"));
}

void RepairsPageState::add()
{
    runDetached(AppNav::full(QStringLiteral("/repairs/add")), QStringLiteral("repairs"));
}

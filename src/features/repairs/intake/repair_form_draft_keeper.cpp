/*
 * Changes call later(), which restarts one timer, and its timeout runs writeNow(), where the
 * form's callbacks decide between storing the map and removing the draft. Storage calls run
 * detached, so callers do not wait for them or see their result.
 */
#include "features/repairs/intake/repair_form_draft_keeper.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"

RepairFormDraftKeeper::RepairFormDraftKeeper(Form form, QObject *parent) : QObject(parent), m_form(std::move(form))
{
    MinWait::setUp(m_timer, kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RepairFormDraftKeeper::writeNow);
}

// Read from the session at each call, so another store or user gets a separate draft.
QString RepairFormDraftKeeper::name()
{
    const SessionService &s = SessionService::I();
    const QString code = s.store().sCode;
    const QString user = s.user().id;
    return QStringLiteral("repair_add_%1_%2").arg(code.isEmpty() ? QStringLiteral("0") : code,
                                                   user.isEmpty() ? QStringLiteral("0") : user);
}

std::optional<QVariantMap> RepairFormDraftKeeper::stored()
{
    return AppStorage::draft(name());
}

void RepairFormDraftKeeper::later()
{
    if (m_closed)
        return;
    // Starting a running timer begins the delay again: changes at 0 and 400 ms lead to one write
    // at about 900 ms.
    m_timer.start();
}

void RepairFormDraftKeeper::writeNow()
{
    m_timer.stop();
    if (m_quiet || !m_form.active())
        return;
    if (m_form.worth())
        runDetached(AppStorage::setDraft(name(), m_form.map()), RepairFormShared::kArea);
    else
        runDetached(AppStorage::removeDraft(name()), RepairFormShared::kArea);
}

void RepairFormDraftKeeper::remove()
{
    // A pending write would otherwise bring the removed draft back.
    m_timer.stop();
    runDetached(AppStorage::removeDraft(name()), RepairFormShared::kArea);
}

void RepairFormDraftKeeper::close()
{
    if (m_closed)
        return;
    writeNow();
    m_closed = true;
}

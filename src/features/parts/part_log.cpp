/*
 * Fetches an item's stock movements and turns each into ready display text. setPart() stores the
 * item and starts load(), which runs loadTask() detached; the answer goes row by row through
 * PartLogRow::fromJson() into m_rows, and rowsList() wraps those for QML. m_run numbers the loads,
 * so of overlapping ones just the newest may write rows or an error.
 */
#include "features/parts/part_log.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/parts/parts_controller.h"

#include <QPointer>

void PartLogController::setPart(const Part &part)
{
    m_part = part;
    emit partChanged();
    load();
}

QVariant PartLogController::errorValue() const
{
    return errorViewValue(m_error);
}

QCoro::Task<void> PartLogController::loadTask()
{
    // The controller can be destroyed while the request is out, so after the co_await members are
    // reached through this pointer, tested before m_run is read.
    QPointer<PartLogController> self(this);
    // Two quick loads take runs 1 and 2; if answer 1 comes last, it finds m_run at 2 and is
    // dropped, error included.
    const qint64 run = ++m_run;
    if (m_error) {
        m_error.reset();
        emit errorChanged();
    }
    QVariantMap query{{QStringLiteral("limit"), kLimit}};
    if (!m_part.isEmpty())
        query.insert(QStringLiteral("part_id"), m_part.id);
    try {
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("parts_log"), query);
        if (!self || self->m_run != run)
            co_return;
        QList<PartLogRow> rows;
        for (const QVariantMap &r : JsonRead::listv(answer, QStringLiteral("data")))
            rows.append(PartLogRow::fromJson(r));
        self->m_rows = rows;
        self->m_loaded = true;
        emit self->rowsChanged();
    } catch (const ApiException &e) {
        if (!self || self->m_run != run)
            co_return;
        self->m_error = e;
        emit self->errorChanged();
    }
}

void PartLogController::load()
{
    runDetached(loadTask(), QStringLiteral("parts"));
}

void PartLogController::openRepair(const QVariant &repairId)
{
    // An argument that yields no number counts as 0, the value a row without a repair carries, so
    // such a row opens nothing.
    const qint64 id = RouteArgs::number(RouteArgs::plain(repairId)).value_or(0);
    if (id <= 0)
        return;
    runDetached(AppNav::to(Routes::RepairDetail, id), QStringLiteral("parts"));
}

QVariantList PartLogController::rowsList() const
{
    QVariantList out;
    for (const PartLogRow &r : m_rows)
        out.append(QVariant::fromValue(r));
    return out;
}

PartLogRow PartLogRow::fromJson(const QVariantMap &r)
{
    const qint64 change = JsonRead::intv(r, QStringLiteral("change_qty"));
    const QString reason = JsonRead::str(r, QStringLiteral("reason"), QStringLiteral("adjustment"));
    const qint64 repair = JsonRead::intv(r, QStringLiteral("repair_id"));
    QStringList meta{Fmt::dateTime(r.value(QStringLiteral("log_created"))), JsonRead::str(r, QStringLiteral("u_name"))};
    if (repair > 0)
        meta.append(QStringLiteral("#") + QString::number(repair));
    PartLogRow out;
    // A gain gets a written plus, 5 becoming "+5"; 0 gets none and is not `positive`.
    out.change = Bidi::isolate(change > 0 ? QStringLiteral("+") + Fmt::number(change) : Fmt::number(change));
    out.positive = change > 0;
    out.reason = AppTranslations::I().tr(QStringLiteral("parts.reason_") + reason);
    out.note = JsonRead::str(r, QStringLiteral("note"));
    out.meta = Bidi::join(meta);
    out.repairId = repair > 0 ? repair : qint64(0);
    return out;
}

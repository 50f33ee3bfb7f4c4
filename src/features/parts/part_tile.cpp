/*
 * Works out what a stock card shows from m_part and carries out its buttons and menu. The display
 * values are computed on each read, so a new part needs no more than partChanged. stock() and
 * act() check the user's rights first and then start a task; tasks that can alter the part answer
 * true on success, which runChanging() turns into `changed`. Printing a label and opening the log
 * bypass that path.
 */
#include "features/parts/part_tile.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/parts/label_sheet_controller.h"
#include "features/parts/part_form.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("parts");
QString ui(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

// An equal part is ignored, so a reload that brings the same record back does not make the card's
// bindings evaluate again.
void PartTileState::setPart(const Part &part)
{
    if (part == m_part)
        return;
    m_part = part;
    emit partChanged();
}

qint64 PartTileState::quantity() const { return m_part.quantity; }

double PartTileState::fill() const
{
    const qint64 th = m_part.lowThreshold;
    // Three times the threshold is a full ring: threshold 5 and quantity 6 give 6 / 15 = 0.4, and
    // 15 or more gives 1. Without a threshold the ring is full, which also avoids dividing by
    // zero; a negative quantity is held at 0.
    if (th <= 0)
        return 1;
    return qBound(0.0, double(quantity()) / (3.0 * double(th)), 1.0);
}

QString PartTileState::tone() const
{
    if (quantity() == 0)
        return QStringLiteral("red");
    return m_part.low ? QStringLiteral("amber") : QStringLiteral("green");
}

QString PartTileState::subLine() const
{
    QStringList parts;
    if (m_part.condition == QLatin1String("used"))
        parts.append(ui(QStringLiteral("prod.cond_used")));
    const QString cat = m_part.category;
    if (!cat.isEmpty())
        parts.append(cat);
    const double price = m_part.price;
    if (price > 0)
        parts.append(Fmt::money(price, SessionService::I().currency()));
    return Bidi::join(parts);
}

QString PartTileState::lowLine() const
{
    if (!m_part.low)
        return {};
    if (quantity() == 0)
        return ui(QStringLiteral("parts.out"));
    return AppTranslations::I().trParams(QStringLiteral("parts.low_at"),
                                         {{QStringLiteral("n"), QString::number(m_part.lowThreshold)}});
}

bool PartTileState::canEdit() const { return canEditParts(); }

QVariantList PartTileState::menu() const
{
    auto entry = [](const char *value, const QString &label, bool danger = false) {
        return QVariant::fromValue(PartMenuEntry{QString::fromLatin1(value), label, danger});
    };
    // act() compares against these values, so both have to change together. The "public" label
    // names the action to come: a part now shown offers to be hidden.
    QVariantList out{entry("edit", ui(QStringLiteral("common.edit"))),
                     entry("label", ui(QStringLiteral("parts.print_label"))),
                     entry("public", ui(m_part.showPublic ? QStringLiteral("prod.hide_store")
                                                                        : QStringLiteral("prod.show_store"))),
                     entry("log", ui(QStringLiteral("parts.history")))};
    if (SessionService::I().isAdmin())
        out.append(entry("delete", ui(QStringLiteral("common.delete")), true));
    return out;
}

QCoro::Task<bool> PartTileState::stockTask(QString mode)
{
    QVariantMap args;
    args.insert(QStringLiteral("part"), QVariant::fromValue(m_part));
    args.insert(QStringLiteral("mode"), mode);
    const QVariant r = co_await showAppSheet(Sheets::StockSheet, args);
    co_return confirmed(r);
}

QCoro::Task<bool> PartTileState::editTask()
{
    const std::optional<Part> saved = co_await showPartForm(QString(), m_part, m_labelSettings);
    co_return saved.has_value();
}

QCoro::Task<bool> PartTileState::togglePublicTask()
{
    // The state before the request decides both the body and the toast: a shown part sends on = 0
    // and reports prod.hidden. m_part is left alone here; the new flag comes with the next record
    // set.
    const bool wasShown = m_part.showPublic;
    const QVariantMap body{{QStringLiteral("type"), QStringLiteral("p")},
                           {QStringLiteral("id"), m_part.id},
                           {QStringLiteral("on"), wasShown ? 0 : 1}};
    try {
        co_await ApiClient::I().post(QStringLiteral("products_public"), body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return false;
    }
    Toast::I().success(ui(wasShown ? QStringLiteral("prod.hidden") : QStringLiteral("prod.shown")));
    co_return true;
}

QCoro::Task<bool> PartTileState::deleteTask()
{
    // Read before the dialog opens: the card may get another part or be destroyed while the
    // question is up, and the delete must still hit the part asked about.
    const qint64 id = m_part.id;
    const bool yes = co_await confirmDialog(ui(QStringLiteral("parts.delete_title")), true, {},
                                            ui(QStringLiteral("parts.delete_text")));
    if (!yes)
        co_return false;
    try {
        QVariantMap body;
        body.insert(QStringLiteral("id"), id);
        co_await ApiClient::I().post(QStringLiteral("parts_delete"), body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return false;
    }
    Toast::I().success(ui(QStringLiteral("parts.deleted")));
    co_return true;
}

void PartTileState::runChanging(QCoro::Task<bool> task)
{
    QPointer<PartTileState> self(this);
    // The task and the pointer are parameters, not captures: parameters live in the coroutine's
    // frame, while captures would die with this temporary lambda once the statement ends.
    runDetached([](QCoro::Task<bool> t, QPointer<PartTileState> s) -> QCoro::Task<void> {
        const bool changed = co_await std::move(t);
        if (changed && s)
            emit s->changed();
    }(std::move(task), self), kArea);
}

void PartTileState::stock(const QString &mode)
{
    // Taking needs at least one in stock; restocking works from 0.
    if (!canEdit() || (mode == QLatin1String("use") && !canUse()))
        return;
    runChanging(stockTask(mode));
}

// An unknown value does nothing. The delete branch asks for an admin itself, besides menu()
// leaving the entry out for others.
void PartTileState::act(const QString &value)
{
    if (!canEdit())
        return;
    if (value == QLatin1String("edit"))
        runChanging(editTask());
    else if (value == QLatin1String("label"))
        runDetached(showLabelSheet({m_part}, m_labelSettings), kArea);
    else if (value == QLatin1String("public"))
        runChanging(togglePublicTask());
    else if (value == QLatin1String("log"))
        openLog();
    else if (value == QLatin1String("delete") && SessionService::I().isAdmin())
        runChanging(deleteTask());
}

void PartTileState::openLog()
{
    runDetached(AppNav::to(Routes::PartLog, m_part.toJson()), kArea);
}

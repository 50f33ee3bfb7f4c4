/*
 * Supplies the choices for paying a purchase: the payment modes, the mode last used and the
 * suppliers. The suppliers sit in one list shared by the whole process, filled by loadSuppliers
 * and emptied when the BuySuppliersSession object is destroyed. BuyFieldsState starts a load when
 * it is built, reads that list for its items and signals revisionChanged once the load has ended,
 * well or not. What the user chooses is signalled onward and not kept in the state object.
 */
#include "features/parts/buy_fields.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"

#include <QPointer>

namespace {
// Returned by reference so that the load and the session's end change the same list.
QList<BuySupplier> &shared()
{
    static QList<BuySupplier> rows;
    return rows;
}
QString ui(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

// Keeps one session's suppliers from showing up in the next.
BuySuppliersSession::~BuySuppliersSession()
{
    shared().clear();
}

const QStringList &BuyFields::modes()
{
    static const QStringList all{QStringLiteral("none"), QStringLiteral("cash"), QStringLiteral("card"),
                                 QStringLiteral("transfer"), QStringLiteral("account")};
    return all;
}

bool BuyFields::allowed()
{
    return SessionService::I().can(QStringLiteral("purchases"));
}

QString BuyFields::lastMode()
{
    if (!allowed())
        return QStringLiteral("none");
    const QString stored = AppStorage::buyMode();
    // A stored text that is not among the modes reads as "none"; the stored value itself stays as
    // it is.
    return modes().contains(stored) ? stored : QStringLiteral("none");
}

void BuyFields::remember(const QString &mode)
{
    runDetached(AppStorage::setBuyMode(mode), QStringLiteral("parts"));
}

BuySupplier BuySupplier::fromJson(const QVariantMap &row)
{
    return {JsonRead::intv(row, QStringLiteral("id")), JsonRead::str(row, QStringLiteral("name"))};
}

QList<BuySupplier> BuyFields::suppliers()
{
    return shared();
}

QCoro::Task<void> BuyFields::loadSuppliers()
{
    // The list belongs to the session that asked for it.
    QPointer<BuySuppliersSession> asked(Scoped::put<BuySuppliersSession>());
    try {
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("suppliers_list"));
        // Null when the session ended during the request. The late answer is then dropped, or it
        // would refill the list the destructor has just cleared.
        if (asked) {
            QList<BuySupplier> rows;
            for (const QVariantMap &row : JsonRead::listv(answer, QStringLiteral("data")))
                rows.append(BuySupplier::fromJson(row));
            shared() = std::move(rows);
        }
    } catch (...) {
        // A failed load keeps the list there is.
    }
}

BuyFieldsState::BuyFieldsState(QObject *parent) : QObject(parent)
{
    // The constructor does not wait, so until revisionChanged supplierItems may hold only the "no
    // supplier" entry or the list from an earlier load.
    runDetached(refresh(), QStringLiteral("parts"));
}

QCoro::Task<void> BuyFieldsState::refresh()
{
    QPointer<BuyFieldsState> self(this);
    co_await BuyFields::loadSuppliers();
    if (self)
        emit self->revisionChanged();
}

QVariantList BuyFieldsState::modeItems() const
{
    QVariantList out;
    // The label's key is built from the mode, "cash" giving "buy.cash", so a new mode needs a
    // translation under that name.
    for (const QString &m : BuyFields::modes())
        out.append(QVariant::fromValue(BuyChoice{m, 0, ui(QStringLiteral("buy.") + m)}));
    return out;
}

QVariantList BuyFieldsState::supplierItems() const
{
    // The first entry has id 0, which chooseSupplier turns back into an empty value.
    QVariantList out{QVariant::fromValue(BuyChoice{{}, 0, ui(QStringLiteral("buy.no_supplier"))})};
    for (const BuySupplier &s : BuyFields::suppliers())
        out.append(QVariant::fromValue(BuyChoice{{}, s.id, s.name}));
    return out;
}

QString BuyFieldsState::hint(const QString &mode) const
{
    // Every mode but "account" gets the drawer hint, "none" included.
    return ui(mode == QLatin1String("account") ? QStringLiteral("buy.hint_account") : QStringLiteral("buy.hint_drawer"));
}

void BuyFieldsState::chooseMode(const QString &mode)
{
    // An unknown mode is neither stored nor signalled.
    if (!BuyFields::modes().contains(mode))
        return;
    BuyFields::remember(mode);
    emit modeChosen(mode);
}

void BuyFieldsState::chooseSupplier(double value)
{
    // A number that does not fit counts as 0 and so as no supplier: 12 signals 12, 0 signals an
    // empty QVariant.
    const qint64 id = Bounded::fits(value).value_or(0);
    emit supplierChosen(id == 0 ? QVariant() : QVariant(id));
}

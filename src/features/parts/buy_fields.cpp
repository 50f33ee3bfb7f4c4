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
QList<QVariantMap> &shared()
{
    static QList<QVariantMap> rows;
    return rows;
}
QString ui(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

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
    return modes().contains(stored) ? stored : QStringLiteral("none");
}

void BuyFields::remember(const QString &mode)
{
    runDetached(AppStorage::setBuyMode(mode), QStringLiteral("parts"));
}

QList<QVariantMap> BuyFields::suppliers()
{
    return shared();
}

QCoro::Task<void> BuyFields::loadSuppliers()
{
    // The list belongs to the session that asked for it.
    QPointer<BuySuppliersSession> asked(Scoped::put<BuySuppliersSession>());
    try {
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("suppliers_list"));
        if (asked)
            shared() = JsonRead::listv(answer, QStringLiteral("data"));
    } catch (...) {
        // A failed load keeps the list there is.
    }
}

qint64 BuyFields::supplierId(const QVariantMap &row)
{
    return JsonRead::intv(row, QStringLiteral("id"));
}

BuyFieldsState::BuyFieldsState(QObject *parent) : QObject(parent)
{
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
    for (const QString &m : BuyFields::modes())
        out.append(QVariantMap{{QStringLiteral("key"), m},
                               {QStringLiteral("label"), ui(QStringLiteral("buy.") + m)}});
    return out;
}

QVariantList BuyFieldsState::supplierItems() const
{
    QVariantList out{QVariantMap{{QStringLiteral("value"), 0}, {QStringLiteral("label"), ui(QStringLiteral("buy.no_supplier"))}}};
    for (const QVariantMap &row : BuyFields::suppliers())
        out.append(QVariantMap{{QStringLiteral("value"), BuyFields::supplierId(row)},
                               {QStringLiteral("label"), JsonRead::str(row, QStringLiteral("name"))}});
    return out;
}

QString BuyFieldsState::hint(const QString &mode) const
{
    return ui(mode == QLatin1String("account") ? QStringLiteral("buy.hint_account") : QStringLiteral("buy.hint_drawer"));
}

void BuyFieldsState::chooseMode(const QString &mode)
{
    if (!BuyFields::modes().contains(mode))
        return;
    BuyFields::remember(mode);
    emit modeChosen(mode);
}

void BuyFieldsState::chooseSupplier(double value)
{
    const qint64 id = Bounded::fits(value).value_or(0);
    emit supplierChosen(id == 0 ? QVariant() : QVariant(id));
}

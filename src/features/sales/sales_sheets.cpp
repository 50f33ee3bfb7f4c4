/*
 * Opens the sales sheets and dialogs by packing typed arguments into a QVariantMap and, where an
 * answer matters, turning the QVariant they close with back into a typed optional. An answer
 * counts only when its type is the expected one; anything else becomes std::nullopt. The checkout
 * alone is not awaited: it hands its caller a handle at once.
 */
#include "features/sales/sales_sheets.h"

#include "core/nav/sheet_names.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"

// `sale` is taken by value because the coroutine keeps it in its frame across the wait; a
// reference could dangle by then.
QCoro::Task<std::optional<SaleReturnDone>> showSaleReturnSheet(Sale sale)
{
    const QString sheet = Sheets::SaleReturnSheet;
    const QVariantMap args{{QStringLiteral("sale"), QVariant::fromValue(sale)}};
    const QVariant answer = co_await SheetHost::I().showSheet(sheet, args);
    // Compared first because value() on an unrelated type gives a default-built SaleReturnDone,
    // which would look like a recorded return.
    if (answer.metaType() != QMetaType::fromType<SaleReturnDone>())
        co_return std::nullopt;
    co_return answer.value<SaleReturnDone>();
}

QCoro::Task<void> showSaleDoneSheet(SaleDoneArgs a)
{
    const QString sheet = Sheets::SaleDoneSheet;
    const QVariantMap args{{QStringLiteral("sale"), QVariant::fromValue(a.sale)},
                           {QStringLiteral("warnings"), a.warnings},
                           {QStringLiteral("receipt"), QVariant::fromValue(a.receipt)}};
    co_await showAppSheet(sheet, args);
}

QCoro::Task<std::optional<SaleClient>> pickSaleClient()
{
    const QString sheet = Sheets::CustomerPickSheet;
    const QVariant result = co_await showAppSheet(sheet);
    if (result.metaType() != QMetaType::fromType<SaleClient>())
        co_return std::nullopt;
    co_return result.value<SaleClient>();
}

QCoro::Task<std::optional<QString>> askLinePrice(LinePriceArgs a)
{
    const QString dialog = Sheets::PosPriceDialog;
    const QVariantMap args{{QStringLiteral("title"), a.title}, {QStringLiteral("price"), a.price},
                           {QStringLiteral("currency"), a.currency}};
    const QVariant result = co_await showAppDialog(dialog, args);
    // An empty text is still a QString, so it comes back as a present but empty optional, not as
    // std::nullopt.
    if (result.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return result.toString();
}

QCoro::Task<std::optional<FreeItemTyped>> askFreeItem(QString currency)
{
    const QString dialog = Sheets::PosFreeItemDialog;
    const QVariantMap args{{QStringLiteral("currency"), currency}};
    const QVariant result = co_await showAppDialog(dialog, args);
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    const QVariantMap item = result.toMap();
    co_return FreeItemTyped{JsonRead::str(item, QStringLiteral("name")), JsonRead::str(item, QStringLiteral("price"))};
}

SheetHost::Handle openPosCheckout(QObject *pos)
{
    const QString sheet = Sheets::PosCheckoutSheet;
    // The map carries a bare pointer and takes no ownership, so `pos` has to outlive the open
    // sheet.
    return SheetHost::I().openHandle(sheet, {{QStringLiteral("controller"), QVariant::fromValue(pos)}});
}

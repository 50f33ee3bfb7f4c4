/*
 * Turns stock records into finished card rows for the paged list and opens the purchase form and
 * the device detail. The overrides query(), viewRoleNames() and rowView() give PagedController the
 * filter, the role names and the row values. The instance from scoped() is shared: the page shows
 * it, and the detail controller finds it to reload the list after a sale, an edit or a deletion.
 */
#include "features/trading/trading_controller.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "domain/catalog/traded_device.h"

#include "core/theme/app_colors.h"
#include "features/trading/trading_views.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("trading"); }

// A card badge with its colour in the current theme: "emerald", "amber", else the brand's.
QVariant badge(const QString &label, const QString &tone, const QString &icon = {})
{
    DeviceChip b;
    b.label = label;
    b.tone = tone;
    b.icon = icon;
    b.color = tone == QLatin1String("emerald") ? TradingLook::I().emerald()
              : tone == QLatin1String("amber") ? QColor(AppColors::warning)
                                               : QColor(AppColors::brand);
    return QVariant::fromValue(b);
}
} // namespace

TradingController::TradingController(QObject *parent)
    : PagedController(QStringLiteral("inventory_list"), 25, QStringLiteral("i_id"), parent)
{
    // Rows hold translated text, and their profit depends on the "finance" permission, so a change
    // of language or profile makes the rows already built out of date.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &TradingController::refreshViews);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &TradingController::refreshViews);
    // The badges carry their colours.
    connect(&AppColorsQml::I(), &AppColorsQml::changed, this, &TradingController::refreshViews);
}

TradingController *TradingController::scoped()
{
    // start() sits inside the factory so that it belongs to creating the controller, not to each
    // lookup.
    return Scoped::put<TradingController>([] {
        auto *c = new TradingController();
        c->start();
        return c;
    });
}

void TradingController::setStatus(const QString &value)
{
    if (value == m_status)
        return;
    m_status = value;
    emit statusChanged();
    load();
}

QVariantMap TradingController::query() const
{
    if (!search().isEmpty())
        return {};
    return {{QStringLiteral("status"), m_status}};
}

QList<QByteArray> TradingController::viewRoleNames() const
{
    // The order must match the list returned by rowView() position by position: "price" is the
    // fifth name and the price text the fifth value. Add or move a role in both places.
    return {"deviceId", "name", "photo", "tag", "price", "wasPrice", "profit", "profitNegative", "badges"};
}

QVariantList TradingController::rowView(const QVariantMap &d) const
{
    const AppTranslations &t = AppTranslations::I();
    const TradedDevice device = TradedDevice::fromJson(d);
    const QString currency = device.sellCurrency();
    const double sell = device.sellPrice;
    const double original = device.originalPrice;
    const double profit = device.profit();
    // A sell price of 0 or less counts as no price: the card then shows a dash, no earlier price
    // and no profit. With a sell price of 80, an original price of 100 is shown as the earlier
    // one, but one of 80 is not.
    const bool priced = sell > 0;
    QVariantList badges;
    if (device.isSold())
        badges.append(badge(t.tr(QStringLiteral("trading.status_sold")), QStringLiteral("emerald")));
    if (device.featured)
        badges.append(badge(t.tr(QStringLiteral("trading.featured")), QStringLiteral("amber"), TradingLook::star()));
    // The stored condition is the end of the translation key: "good" looks up "trading.cond_good".
    // A new condition value therefore needs its own translation.
    if (!device.condition.isEmpty())
        badges.append(badge(t.tr(QStringLiteral("trading.cond_") + device.condition), QStringLiteral("brand")));
    const bool showProfit = priced && SessionService::I().can(QStringLiteral("finance"));
    return {d.value(QStringLiteral("i_id")),
            device.name,
            device.imageUrl,
            TradedDevice::photoTag(d.value(QStringLiteral("i_id"))),
            priced ? Fmt::money(sell, currency) : QStringLiteral("—"),
            priced && original > sell ? Fmt::money(original, currency) : QString(),
            showProfit ? t.tr(QStringLiteral("trading.profit")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(profit, currency))
                       : QString(),
            profit < 0,
            badges};
}

QCoro::Task<void> TradingController::buyTask()
{
    QPointer<TradingController> self(this);
    const QVariant result = co_await AppNav::full(Routes::TradingForm);
    // The form's result is the new device's id; a result without a number ends the task with no
    // reload and no detail page.
    const auto id = RouteArgs::number(result);
    if (!id)
        co_return;
    // Only the reload needs the controller. The detail page opens from the local id even if the
    // controller was destroyed while the form was open.
    if (self)
        self->load();
    co_await AppNav::to(Routes::TradingDetail, qint64(*id));
}

void TradingController::buy()
{
    runDetached(buyTask(), _area());
}

void TradingController::open(const QVariant &deviceId)
{
    // An argument that holds no number becomes id 0.
    const qint64 id = RouteArgs::number(RouteArgs::plain(deviceId)).value_or(0);
    runDetached(AppNav::to(Routes::TradingDetail, id), _area());
}

TradingPageState::TradingPageState(QObject *parent) : QObject(parent), m_controller(TradingController::scoped())
{
}

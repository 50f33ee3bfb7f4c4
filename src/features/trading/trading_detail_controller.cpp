/*
 * Shows one traded device with its prices, people and actions, and holds the form of the sell
 * sheet. onReply() parses the reply into m_item; the getters build chips, price lines and cards
 * from it at each read, and viewChanged() tells QML to read again. The action methods check the
 * state and permissions, then start detached tasks that refresh this page or the stock list. For a
 * sale, showTradingSellSheet() opens the sheet, TradingSellController checks and posts the
 * entries, and the sheet's result returns to sellTask() as a bool.
 */
#include "features/trading/trading_detail_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/sheet_names.h"
#include "core/theme/app_colors.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/customers/customer_record.h"
#include "domain/catalog/traded_device.h"
#include "features/trading/trading_controller.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("trading"); }
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

// "brand" has no branch of its own: it and any unknown tone fall through to the brand colour.
QColor _toneColor(const QString &tone)
{
    if (tone == QLatin1String("success"))
        return AppColors::success;
    if (tone == QLatin1String("danger"))
        return AppColors::danger;
    if (tone == QLatin1String("info"))
        return AppColors::info;
    if (tone == QLatin1String("amber"))
        return AppColors::warning;
    if (tone == QLatin1String("muted"))
        return AppColors::muted;
    return AppColors::brand;
}

DeviceChip chip(const QString &label, const QString &tone, const QString &icon = {})
{
    DeviceChip c;
    c.label = label;
    c.tone = tone;
    c.icon = icon;
    c.color = _toneColor(tone);
    return c;
}

DevicePriceLine line(const QString &key, const QString &label, const QString &value)
{
    DevicePriceLine l;
    l.key = key;
    l.label = label;
    l.value = value;
    return l;
}

template<typename T>
QVariantList _plain(const QList<T> &rows)
{
    QVariantList out;
    for (const T &r : rows)
        out.append(QVariant::fromValue(r));
    return out;
}

QString callingCode()
{
    return SessionService::I().store().callingCode;
}
} // namespace

TradingDetailController::TradingDetailController(QObject *parent)
    : OneReplyController(QStringLiteral("inventory_detail"), parent)
{
    // The getters keep no cache, so this signal is enough to renew the view. The profile counts
    // because permissions decide which price lines and actions appear.
    connect(this, &OneReplyController::replyChanged, this, &TradingDetailController::viewChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &TradingDetailController::viewChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &TradingDetailController::viewChanged);
    // Chips and price lines carry their colours.
    connect(&AppColorsQml::I(), &AppColorsQml::changed, this, &TradingDetailController::viewChanged);
}

// Only stores the id and signals the change; the id goes out with the next request, through
// query().
void TradingDetailController::setDeviceId(qint64 id)
{
    if (id == m_id)
        return;
    m_id = id;
    emit deviceIdChanged();
}

QVariantMap TradingDetailController::query() const
{
    return {{QStringLiteral("id"), m_id}};
}

void TradingDetailController::onReply(const QVariantMap &reply)
{
    m_item = TradedDevice::fromJson(JsonRead::mapv(reply, QStringLiteral("item")));
}

QString TradingDetailController::title() const
{
    // m_item is blank until a reply has come, so the general title stands in for the device's
    // name.
    return hasReply() ? m_item.name : _t("trading.title");
}

QString TradingDetailController::name() const
{
    return m_item.name;
}

QString TradingDetailController::serial() const
{
    return m_item.serial;
}

QString TradingDetailController::imageUrl() const
{
    return m_item.imageUrl;
}

QString TradingDetailController::photoTag() const
{
    return TradedDevice::photoTag(m_item.id);
}

bool TradingDetailController::sold() const
{
    return m_item.isSold();
}

QList<DeviceChip> TradingDetailController::chipRows() const
{
    // The status chip is there for each device and comes first; condition, featured and category
    // follow only when the record has them.
    QList<DeviceChip> out;
    if (sold())
        out.append(chip(_t("trading.status_sold"), QStringLiteral("success"), TradingLook::tick()));
    else
        out.append(chip(_t("trading.status_available"), QStringLiteral("brand"), TradingLook::box()));
    const QString &condition = m_item.condition;
    if (!condition.isEmpty())
        out.append(chip(AppTranslations::I().tr(QStringLiteral("trading.cond_") + condition), QStringLiteral("info")));
    if (m_item.featured)
        out.append(chip(_t("trading.featured"), QStringLiteral("amber"), TradingLook::star()));
    const QString &category = m_item.category;
    if (!category.isEmpty())
        out.append(chip(category, QStringLiteral("muted")));
    return out;
}

QVariantList TradingDetailController::chips() const
{
    return _plain(chipRows());
}

QList<DevicePriceLine> TradingDetailController::priceLines() const
{
    const QString sellCur = m_item.sellCurrency();
    const QString buyCur = m_item.buyCurrency();
    const double sell = m_item.sellPrice;
    const double original = m_item.originalPrice;
    const bool isSold = sold();
    QList<DevicePriceLine> out;
    DevicePriceLine price = line(QStringLiteral("price"), isSold ? _t("trading.sold_for") : _t("trading.sell_price"),
                                 sell > 0 ? Fmt::money(sell, sellCur) : QStringLiteral("—"));
    // The price line stays even without a price, showing a dash, so the list is never empty.
    price.big = true;
    out.append(price);
    if (original > 0) {
        DevicePriceLine was = line(QStringLiteral("original"), _t("trading.original_price"), Fmt::money(original, sellCur));
        was.struck = true;
        out.append(was);
    }
    // Lines added below this return are for users with the "finance" permission only: the buy
    // price, the repair cost and the profit. A line meant for everyone has to be added above it.
    if (!SessionService::I().can(QStringLiteral("finance")))
        return out;
    out.append(line(QStringLiteral("divider"), QString(), QString()));
    out.append(line(QStringLiteral("buy"), _t("trading.buy_price"),
                    Fmt::money(m_item.buyPrice, buyCur)));
    const double repair = m_item.repairCost;
    if (repair > 0)
        out.append(line(QStringLiteral("repair"), _t("trading.repair_cost"), Fmt::money(repair, buyCur)));
    // Without a sell price there is nothing to set against the costs, so the profit line is left
    // out.
    if (sell > 0) {
        const double profit = m_item.profit();
        DevicePriceLine p = line(QStringLiteral("profit"), isSold ? _t("trading.profit") : _t("trading.expected_profit"),
                                 Fmt::money(profit, sellCur));
        p.bold = true;
        // Breaking even counts as success: a profit of 0 is "success", one of -5 is "danger".
        p.tone = profit >= 0 ? QStringLiteral("success") : QStringLiteral("danger");
        p.color = _toneColor(p.tone);
        out.append(p);
    }
    return out;
}

QVariantList TradingDetailController::lines() const
{
    return _plain(priceLines());
}

QList<DeviceSpecTile> TradingDetailController::specTileRows() const
{
    QList<DeviceSpecTile> out;
    for (const TradedSpec &spec : m_item.specEntries) {
        DeviceSpecTile tile;
        tile.label = spec.label;
        tile.value = spec.value;
        tile.icon = specIcon(spec.icon);
        out.append(tile);
    }
    return out;
}

QVariantList TradingDetailController::specTiles() const
{
    return _plain(specTileRows());
}

DevicePerson TradingDetailController::person(const QString &name, const QString &phone, const QVariant &date)
{
    DevicePerson out;
    // Set only here, so a card that came from this method can be told from the blank one the
    // callers return when there is nobody to show.
    out.shown = true;
    out.phone = phone;
    QStringList sub;
    if (!out.phone.isEmpty())
        sub.append(out.phone);
    sub.append(Fmt::date(date));
    out.name = name.isEmpty() ? QStringLiteral("—") : name;
    out.sub = Bidi::join(sub);
    // The two buttons have separate conditions: a call needs only a phone that is not blank, while
    // WhatsApp needs digits that can be worked out with the store's calling code.
    out.call = !out.phone.trimmed().isEmpty();
    out.whatsapp = !Launch::waDigits(out.phone, callingCode()).isEmpty();
    return out;
}

DevicePerson TradingDetailController::sellerCard() const
{
    // A name or a phone alone is enough for a card; it is blank only when both are missing.
    if (m_item.buyClient.isEmpty() && m_item.buyPhone.isEmpty())
        return {};
    return person(m_item.buyClient, m_item.buyPhone, m_item.created);
}

DevicePerson TradingDetailController::buyerCard() const
{
    // The sale fields count only once the device is sold, so a buyer left on an unsold record is
    // not shown.
    if (!sold() || (m_item.sellClient.isEmpty() && m_item.sellPhone.isEmpty()))
        return {};
    return person(m_item.sellClient, m_item.sellPhone, m_item.updated);
}

bool TradingDetailController::canEdit() const
{
    // Editing a device follows the permission to edit customers. Requiring a reply keeps the form
    // from opening on a blank record.
    return hasReply() && canEditCustomers();
}

bool TradingDetailController::canDelete() const
{
    return hasReply() && SessionService::I().isAdmin();
}

QString TradingDetailController::action() const
{
    // At most one main action applies: "sell" for an unsold device if the user may edit customers,
    // "invoice" for a sold one if the user is an admin, else "". sell() and invoice() test this
    // same value, so a call that does not fit the current state does nothing.
    if (!hasReply())
        return {};
    if (!sold() && canEditCustomers())
        return QStringLiteral("sell");
    if (sold() && SessionService::I().isAdmin())
        return QStringLiteral("invoice");
    return {};
}

void TradingDetailController::refreshList()
{
    // Looks for an existing list controller instead of calling scoped(), so no list is created
    // just to be reloaded when this page was opened without one.
    if (TradingController *list = Scoped::find<TradingController>())
        list->load();
}

QCoro::Task<void> TradingDetailController::sellTask()
{
    QPointer<TradingDetailController> self(this);
    // The sheet gets its own copy of the device, so a reload of m_item while it is open does not
    // affect it. The result is true only after a saved sale; otherwise nothing is reloaded.
    const bool sold = co_await showTradingSellSheet(m_item);
    if (!self || !sold)
        co_return;
    self->load();
    self->refreshList();
}

QCoro::Task<void> TradingDetailController::editTask()
{
    QPointer<TradingDetailController> self(this);
    const QVariant result = co_await AppNav::full(Routes::TradingForm, QVariant::fromValue(m_item));
    // A null or invalid result means the form returned no change to show, so neither the page nor
    // the list is asked for again.
    if (!self || result.isNull() || !result.isValid())
        co_return;
    self->load();
    self->refreshList();
}

QCoro::Task<void> TradingDetailController::deleteTask()
{
    QPointer<TradingDetailController> self(this);
    const bool sure = co_await confirmDialog(_t("trading.delete_title"), true, QString(), _t("trading.delete_text"));
    if (!sure || !self)
        co_return;
    try {
        const QVariantMap body{{QStringLiteral("id"), self->m_id}};
        co_await ApiClient::I().post(QStringLiteral("inventory_delete"), body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return;
    }
    // The device is already deleted at this point, so the message is shown even if the page was
    // closed during the request.
    Toast::I().success(_t("trading.deleted"));
    // Guards the step back as well: if this page is already gone, AppNav::back() would leave some
    // other page. The page itself is not reloaded, as its record no longer exists.
    if (!self)
        co_return;
    self->refreshList();
    AppNav::back();
}

QCoro::Task<void> TradingDetailController::invoiceTask()
{
    // The arguments are built before the first wait, so this task uses no member afterwards and
    // needs no guard pointer.
    const QVariantMap args{{QStringLiteral("type"), QStringLiteral("sale")}, {QStringLiteral("id"), m_item.id}};
    co_await AppNav::to(Routes::InvoiceView, args);
}

void TradingDetailController::sell()
{
    if (action() == QLatin1String("sell"))
        runDetached(sellTask(), _area());
}

void TradingDetailController::edit()
{
    if (canEdit())
        runDetached(editTask(), _area());
}

void TradingDetailController::remove()
{
    if (canDelete())
        runDetached(deleteTask(), _area());
}

void TradingDetailController::invoice()
{
    if (action() == QLatin1String("invoice"))
        runDetached(invoiceTask(), _area());
}

void TradingDetailController::call(const QString &who)
{
    // Any value other than "buyer" means the seller. The card is built anew, so the number dialled
    // is that of the current record.
    const DevicePerson card = who == QLatin1String("buyer") ? buyerCard() : sellerCard();
    if (card.call)
        runDetached(Launch::call(card.phone), _area());
}

void TradingDetailController::whatsapp(const QString &who)
{
    const DevicePerson card = who == QLatin1String("buyer") ? buyerCard() : sellerCard();
    // Applies the same rule that set the card's whatsapp flag, so no chat is opened for a number
    // that yields no digits.
    const QString digits = Launch::waDigits(card.phone, callingCode());
    if (!digits.isEmpty())
        runDetached(Launch::whatsapp(digits), _area());
}

// ---------------------------------------------------------------------------------------------

TradingSellController::TradingSellController(QObject *parent) : QObject(parent) {}

void TradingSellController::setDevice(const TradedDevice &device)
{
    m_device = device;
    emit deviceChanged();
    setPrice(moneyInput(device.sellPrice));
    // setPrice() stays silent when the text is the same, yet the profit also depends on the
    // device's costs. At an unchanged price of 100, a buy price of 70 instead of 60 turns a profit
    // of 40 into 30 (without repairs), so the signal is sent here in any case.
    emit priceChanged();
}

QString TradingSellController::deviceName() const
{
    return m_device.name;
}

void TradingSellController::setPrice(const QString &text)
{
    if (text == m_price)
        return;
    m_price = text;
    emit priceChanged();
}

void TradingSellController::setBuyer(const QString &name, const QString &phone)
{
    m_buyerName = name;
    m_buyerPhone = phone;
    emit buyerChanged();
}

bool TradingSellController::showProfit() const
{
    return SessionService::I().can(QStringLiteral("finance"));
}

double TradingSellController::profit() const
{
    // Follows the text being typed, not the stored price: 500 typed, bought for 300 and repaired
    // for 50, gives 150.
    return parseMoney(m_price) - m_device.buyPrice - m_device.repairCost;
}

QString TradingSellController::profitText() const
{
    return Fmt::money(profit(), currency());
}

QString TradingSellController::currency() const
{
    return SessionService::I().currency();
}

void TradingSellController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<bool> TradingSellController::saveTask()
{
    // Stops a second tap from posting the same sale again while the first request is running.
    if (m_busy)
        co_return false;
    const double price = parseMoney(m_price);
    const QString tooLarge = moneyError(m_price);
    // An error from moneyError() comes before the missing-price one; a price of 0 or less gives
    // "val.required". Valid input empties m_error, which clears an earlier message.
    m_error = !tooLarge.isEmpty() ? tooLarge : price > 0 ? QString() : _t("val.required");
    emit errorChanged();
    if (!m_error.isEmpty())
        co_return false;
    QPointer<TradingSellController> self(this);
    setBusy(true);
    // Kept as a local so that the caller gets the true outcome even if this object is destroyed
    // during the request.
    bool ok = false;
    const QVariantMap body{{QStringLiteral("id"), m_device.id},
                           {QStringLiteral("sell_price"), price},
                           {QStringLiteral("client"), m_buyerName.trimmed()},
                           {QStringLiteral("phone"), m_buyerPhone.trimmed()}};
    try {
        co_await ApiClient::I().post(QStringLiteral("inventory_sell"), body);
        Toast::I().success(_t("trading.sold_ok"));
        ok = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // The message and the result do not need the controller, but the busy flag does. It is reset
    // after success and failure alike, so a failed sale can be tried again.
    if (self)
        self->setBusy(false);
    co_return ok;
}

void TradingSellController::save()
{
    QPointer<TradingSellController> self(this);
    runDetached([](QPointer<TradingSellController> sheet) -> QCoro::Task<void> {
        const bool ok = co_await sheet->saveTask();
        // saved() goes out only after the service has accepted the sale; a validation error or a
        // failed request sends no signal.
        if (sheet && ok)
            emit sheet->saved();
    }(self), _area());
}

// The device is taken by value because the coroutine outlives the caller's expression while the
// sheet is open.
QCoro::Task<bool> showTradingSellSheet(TradedDevice device)
{
    const QVariantMap args{{QStringLiteral("device"), QVariant::fromValue(device)}};
    const QVariant result = co_await showAppSheet(Sheets::TradingSellSheet, args);
    // Only a result of true counts as sold; any other result, such as an empty one, gives false.
    co_return result == QVariant(true);
}

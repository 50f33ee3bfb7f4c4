/*
 * Loads the purchase invoices of a date range together with the debts to suppliers, and turns them
 * into tiles and summary figures. setRange stores the range, query() turns it into dates, fetch()
 * merges two service replies into one map, and onReply unpacks that map into the members the
 * getters read. Tiles are built on each read, so a currency or language change needs only a signal
 * and no new request. Opening an invoice or the new-purchase form goes through coroutines that may
 * reload the book afterwards.
 */
#include "features/purchases/purchases_controller.h"

#include "core/api/all_settled.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "domain/money/debt_money.h"
#include "features/purchases/purchase_sheet.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("purchases"); }
// Both the choices offered to QML and the set known() accepts. A range added here also needs its
// own branch in dates(), or it would start today.
const QStringList kRanges{QStringLiteral("today"), QStringLiteral("week"), QStringLiteral("month"), QStringLiteral("year")};
} // namespace

QString moneyMap(const Amounts &amounts)
{
    return debtMoney(amounts);
}

QString PurchaseRanges::known(const QString &range)
{
    return kRanges.contains(range) ? range : QStringLiteral("month");
}

QPair<QString, QString> PurchaseRanges::dates(const QString &range, const QDateTime &now)
{
    // The day is taken after converting to local time, so a moment just past local midnight
    // already belongs to the new local day.
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    const QString r = known(range);
    // "today" has no branch below and keeps this value, so both ends are the same day.
    QDate from = today;
    if (r == QLatin1String("week"))
        from = local.addSecs(-144 * 3600).date();
    else if (r == QLatin1String("month"))
        from = QDate(today.year(), today.month(), 1);
    else if (r == QLatin1String("year"))
        from = QDate(today.year(), 1, 1);
    return {Fmt::serviceDay(from), Fmt::serviceDay(today)};
}

PurchasesController::PurchasesController(QObject *parent) : OneReplyController(QStringLiteral("purchases_list"), parent)
{
    // Tile texts mix reply data with translated words and the session's currency, so all three
    // sources refresh the rows.
    connect(this, &OneReplyController::replyChanged, this, &PurchasesController::rowsChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &PurchasesController::rowsChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &PurchasesController::rowsChanged);
}

QStringList PurchasesController::ranges() const
{
    return kRanges;
}

void PurchasesController::setRange(const QString &range)
{
    // The range is stored before load() so that query() works out its dates from the new choice;
    // after known() it is one of kRanges.
    m_range = PurchaseRanges::known(range);
    emit rangeChanged();
    drop();
    load();
}

// The clock is read on each call, so a reload after midnight asks for dates that end on the new
// day.
QVariantMap PurchasesController::query() const
{
    const auto [from, to] = PurchaseRanges::dates(m_range, Clock::now());
    return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}, {QStringLiteral("limit"), 100}};
}

QCoro::Task<QVariantMap> PurchasesController::fetch(QVariantMap query)
{
    // Both asked at once; either failure fails the load.
    const QString first = QStringLiteral("purchases_list");
    const QString second = QStringLiteral("suppliers_list");
    std::vector<QCoro::Task<QVariantMap>> calls;
    // The results are read by index below, 0 for the purchases and 1 for the suppliers, so these
    // two pushes must keep their order.
    calls.push_back(ApiClient::I().get(first, query));
    calls.push_back(ApiClient::I().get(second));
    const QList<Settled> got = co_await allSettled(std::move(calls));
    if (const std::exception_ptr failure = firstFailure(got))
        std::rethrow_exception(failure);
    // The base class deals with a single reply, so both are packed under "list" and "owed", the
    // keys onReply reads. "list" holds the whole purchases reply, "owed" only the suppliers'
    // totals.
    co_return QVariantMap{{QStringLiteral("list"), got.at(0).value},
                          {QStringLiteral("owed"), got.at(1).value.value(QStringLiteral("totals"))}};
}

void PurchasesController::onReply(const QVariantMap &reply)
{
    const QVariantMap list = JsonRead::mapv(reply, QStringLiteral("list"));
    m_purchases = Purchase::listFromJson(list.value(QStringLiteral("data")));
    // The sum and the count come from the service's totals and are not added up from the rows,
    // which query() limits to 100.
    const QVariantMap totals = JsonRead::mapv(list, QStringLiteral("totals"));
    m_bought = JsonRead::dbl(totals, QStringLiteral("total"));
    m_count = JsonRead::intv(totals, QStringLiteral("count"));
    m_owed = JsonRead::amounts(reply, QStringLiteral("owed"));
}

PurchaseTileRow PurchasesController::tile(const Purchase &row, int position)
{
    const AppTranslations &t = AppTranslations::I();
    const bool voided = row.voided();
    const QString currency = row.currencyOr(SessionService::I().currency());
    QStringList title{row.ref};
    if (row.hasSupplier)
        title.append(row.supplierName);
    QStringList sub{Fmt::date(row.date), t.trCount(QStringLiteral("sales.items_n"), row.count)};
    if (voided)
        sub.append(t.tr(QStringLiteral("pur.voided")));
    PurchaseTileRow out;
    out.id = row.id;
    out.title = Bidi::join(title);
    out.sub = Bidi::join(sub);
    out.total = Fmt::money(row.total, currency);
    // A voided invoice shows no remainder, even when its record still has one above 0.
    if (!voided && row.remaining > 0)
        out.remaining = t.tr(QStringLiteral("sales.remaining")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(row.remaining, currency));
    out.voided = voided;
    // Position 0 gives 1 and position 11 gives 12; from position 12 on the index is 0.
    out.enter = position < 12 ? position + 1 : 0;
    return out;
}

QList<PurchaseTileRow> PurchasesController::tiles() const
{
    QList<PurchaseTileRow> out;
    for (int i = 0; i < m_purchases.size(); ++i)
        out.append(tile(m_purchases.at(i), i));
    return out;
}

QVariantList PurchasesController::rows() const
{
    QVariantList out;
    for (const PurchaseTileRow &r : tiles())
        out.append(QVariant::fromValue(r));
    return out;
}

// Works as a pair with owedCurrency: both read the first entry of m_owed, so amount and currency
// describe the same balance.
double PurchasesController::owedAmount() const
{
    const auto amounts = m_owed.entries();
    return amounts.isEmpty() ? 0.0 : amounts.first().second;
}

QString PurchasesController::owedCurrency() const
{
    const auto amounts = m_owed.entries();
    return amounts.isEmpty() ? SessionService::I().currency() : amounts.first().first;
}

QString PurchasesController::owedText() const
{
    return m_owed.size() > 1 ? moneyMap(m_owed) : QString();
}

QString PurchasesController::countLine() const
{
    // The loaded rows decide whether there is a line, while the number in it is the service's
    // count.
    if (m_purchases.isEmpty())
        return {};
    return AppTranslations::I().trCount(QStringLiteral("pur.count_n"), m_count);
}

QCoro::Task<void> PurchasesController::openTask(qint64 id)
{
    QPointer<PurchasesController> self(this);
    const std::optional<bool> voided = co_await showPurchaseSheet(id);
    // The page may be gone by the time the sheet closes, hence the pointer test. A dismissed sheet
    // counts as not voided and causes no reload.
    if (self && voided.value_or(false))
        self->load();
}

void PurchasesController::open(const QVariant &id)
{
    runDetached(openTask(JsonRead::intOf(id)), _area());
}

// The outcome of the form is not looked at, so leaving it without saving also costs a reload.
QCoro::Task<void> PurchasesController::newPurchaseTask()
{
    QPointer<PurchasesController> self(this);
    co_await AppNav::to(Routes::PurchaseNew);
    if (self)
        self->load();
}

void PurchasesController::newPurchase()
{
    runDetached(newPurchaseTask(), _area());
}

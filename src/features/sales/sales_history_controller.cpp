/*
 * Lists past sales for a range of days, for one client if an id is set, with total tiles and a
 * count line. choose() switches the range and loads again; query() turns the range into dates at
 * that moment, and onReply() stores rows, totals and currency for the getters to format. The
 * getters give nothing until a reply is held. Opening a sale shows its sheet and reloads the list
 * if a return is recorded there.
 */
#include "features/sales/sales_history_controller.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/sales/sale_sheet_controller.h"

#include <QPointer>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
QString _day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

SalesHistoryController::SalesHistoryController(QObject *parent)
    : OneReplyController(QStringLiteral("sales_list"), parent)
{
    // onReply() emits nothing itself; the rows, tiles and count reach the view through this link.
    connect(this, &OneReplyController::replyChanged, this, &SalesHistoryController::viewChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SalesHistoryController::textsChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SalesHistoryController::viewChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &SalesHistoryController::viewChanged);
}

const QStringList &SalesHistoryController::rangeKeys()
{
    static const QStringList keys{QStringLiteral("today"), QStringLiteral("yesterday"), QStringLiteral("week"),
                                  QStringLiteral("month"), QStringLiteral("all")};
    return keys;
}

// Gives the first and last day of a range, in local time. On 10 March at noon "week" gives 4 to 10
// March, seven dates with both ends counted, and "month" gives 1 to 10 March. An unknown key
// counts as "today".
QPair<QDate, QDate> SalesHistoryController::dates(const QString &range, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    constexpr qint64 day = 24 * 60 * 60;
    if (range == QLatin1String("yesterday")) {
        const QDate d = local.addSecs(-day).date();
        return {d, d};
    }
    if (range == QLatin1String("week"))
        return {local.addSecs(-6 * day).date(), today};
    if (range == QLatin1String("month"))
        return {QDate(today.year(), today.month(), 1), today};
    if (range == QLatin1String("all"))
        return {QDate(2000, 1, 1), today};
    return {today, today};
}

void SalesHistoryController::setClientId(qint64 id)
{
    if (id == m_clientId)
        return;
    m_clientId = id;
    // A client's sales start over all dates. Going back to id 0 keeps "all", since the earlier
    // range is not remembered. Both members are set before rangeChanged goes out, so a handler
    // that calls query() gets the new pair.
    if (id > 0 && m_range != QLatin1String("all")) {
        m_range = QStringLiteral("all");
        emit rangeChanged();
    }
    emit clientIdChanged();
}

void SalesHistoryController::choose(const QString &range)
{
    if (!rangeKeys().contains(range))
        return;
    if (range != m_range) {
        m_range = range;
        emit rangeChanged();
    }
    // Runs for the range already chosen too, so picking it again works as a refresh.
    drop();
    load();
}

QVariantMap SalesHistoryController::query() const
{
    // Worked out for each request, so a list left open past midnight asks for the new day on its
    // next load.
    const auto [from, to] = dates(m_range, Clock::now());
    QVariantMap q{{QStringLiteral("from"), _day(from)}, {QStringLiteral("to"), _day(to)}, {QStringLiteral("limit"), 100}};
    if (m_clientId > 0)
        q.insert(QStringLiteral("client_id"), m_clientId);
    return q;
}

QVariantList SalesHistoryController::ranges() const
{
    QVariantList out;
    for (const QString &k : rangeKeys())
        out.append(QVariantMap{{QStringLiteral("key"), k}, {QStringLiteral("label"), _t(QStringLiteral("sales.range_") + k)}});
    return out;
}

void SalesHistoryController::onReply(const QVariantMap &reply)
{
    // Rows are appended to a member, so the previous reply's rows have to go first.
    m_rows.clear();
    for (const QVariantMap &row : JsonRead::listv(reply, QStringLiteral("data")))
        m_rows.append(SaleHistoryRow::fromJson(row));
    m_totals = SaleTotals::fromJson(JsonRead::mapv(reply, QStringLiteral("totals")));
    m_currency = JsonRead::str(reply, QStringLiteral("currency"));
}

QVariantList SalesHistoryController::tiles() const
{
    if (!hasReply())
        return {};
    // The reply's currency wins; the session's fills in when the reply names none.
    const QString currency = m_currency.isEmpty() ? SessionService::I().currency() : m_currency;
    auto tile = [&](const QString &key, const QString &label, double amount, const QString &accent) {
        return QVariant::fromValue(SalesTotalTile{key, _t(label), Fmt::money(amount, currency), amount, currency, accent});
    };
    QVariantList out{tile(QStringLiteral("total"), QStringLiteral("sales.total_sales"), m_totals.total, QStringLiteral("brand")),
                     tile(QStringLiteral("cash"), QStringLiteral("sales.m_cash"), m_totals.cash, QStringLiteral("success")),
                     tile(QStringLiteral("card"), QStringLiteral("sales.m_card"), m_totals.card, QStringLiteral("lime"))};
    // The fourth tile shows profit when the totals carry it, else the amount on account, so there
    // are four tiles either way.
    if (m_totals.hasProfit)
        out.append(tile(QStringLiteral("profit"), QStringLiteral("sales.profit"), m_totals.profit, QStringLiteral("amber")));
    else
        out.append(tile(QStringLiteral("account"), QStringLiteral("sales.m_account"), m_totals.onAccount, QStringLiteral("amber")));
    return out;
}

QVariantList SalesHistoryController::rows() const
{
    QVariantList out;
    // m_rows is cleared only in onReply(), so this test is what hides old rows while no reply is
    // held.
    if (!hasReply())
        return out;
    for (const SaleHistoryRow &row : m_rows)
        out.append(QVariant::fromValue(row));
    return out;
}

bool SalesHistoryController::empty() const { return hasReply() && m_rows.isEmpty(); }

QString SalesHistoryController::countLine() const
{
    if (!hasReply() || empty())
        return {};
    // The count comes from the reply's totals, not from the rows held, for which the query sets a
    // limit of 100.
    return AppTranslations::I().trCount(QStringLiteral("sales.count_n"), m_totals.count);
}

void SalesHistoryController::open(qint64 saleId)
{
    // The sheet's task runs detached and can outlast this controller, so the callback checks
    // `self` before loading.
    QPointer<SalesHistoryController> self(this);
    runDetached(showSaleSheet(saleId, [self] {
                    if (self)
                        self->load();
                }),
                QStringLiteral("sales"));
}

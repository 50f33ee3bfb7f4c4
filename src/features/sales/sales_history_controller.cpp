#include "features/sales/sales_history_controller.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/sales/sale_record.h"
#include "features/sales/sale_sheet_controller.h"

#include <QPointer>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
QString _day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

SalesHistoryController::SalesHistoryController(QObject *parent)
    : OneReplyController(QStringLiteral("sales_list"), parent)
{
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
    drop();
    load();
}

QVariantMap SalesHistoryController::query() const
{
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

QVariantList SalesHistoryController::tiles() const
{
    if (!hasReply())
        return {};
    const QVariantMap r = reply();
    const QVariantMap totals = JsonRead::mapv(r, QStringLiteral("totals"));
    const QString currency = SaleRecord::currency(r);
    auto tile = [&](const QString &key, const QString &label, const QString &field, const QString &accent) {
        const double amount = JsonRead::dbl(totals, field);
        return QVariantMap{{QStringLiteral("key"), key},          {QStringLiteral("label"), _t(label)},
                           {QStringLiteral("amount"), amount},    {QStringLiteral("currency"), currency},
                           {QStringLiteral("value"), Fmt::money(amount, currency)},
                           {QStringLiteral("accent"), accent}};
    };
    QVariantList out{tile(QStringLiteral("total"), QStringLiteral("sales.total_sales"), QStringLiteral("total"), QStringLiteral("brand")),
                     tile(QStringLiteral("cash"), QStringLiteral("sales.m_cash"), QStringLiteral("cash"), QStringLiteral("success")),
                     tile(QStringLiteral("card"), QStringLiteral("sales.m_card"), QStringLiteral("card"), QStringLiteral("lime"))};
    if (SaleRecord::profitVisible(totals))
        out.append(tile(QStringLiteral("profit"), QStringLiteral("sales.profit"), QStringLiteral("profit"), QStringLiteral("amber")));
    else
        out.append(tile(QStringLiteral("account"), QStringLiteral("sales.m_account"), QStringLiteral("on_account"),
                        QStringLiteral("amber")));
    return out;
}

QVariantList SalesHistoryController::rows() const
{
    QVariantList out;
    for (const QVariantMap &row : JsonRead::listv(reply(), QStringLiteral("data"))) {
        const bool whole = SaleRecord::whollyReturned(row);
        QStringList title{JsonRead::str(row, QStringLiteral("ref"))};
        if (const auto name = SaleRecord::customer(row))
            title.append(*name);
        QStringList sub{Fmt::dateTime(row.value(QStringLiteral("created"))),
                        AppTranslations::I().trCount(QStringLiteral("sales.items_n"), JsonRead::intv(row, QStringLiteral("count")))};
        if (whole)
            sub.append(_t(QStringLiteral("sales.returned")));
        else if (JsonRead::dbl(row, QStringLiteral("returned")) > 0)
            sub.append(_t(QStringLiteral("sales.ret_partial")));
        const QString method = SaleRecord::method(row);
        const QString icon = whole ? QStringLiteral("return")
                                   : (method == QLatin1String("account") || method == QLatin1String("cash") ? method
                                                                                                             : QStringLiteral("card"));
        const QString remaining = !whole && SaleRecord::owed(row)
            ? _t(QStringLiteral("sales.remaining")) + QStringLiteral(": ") + Bidi::isolate(SaleRecord::money(row, QStringLiteral("remaining")))
            : QString();
        out.append(QVariantMap{{QStringLiteral("id"), JsonRead::intv(row, QStringLiteral("id"))},
                               {QStringLiteral("title"), Bidi::join(title)},
                               {QStringLiteral("subtitle"), Bidi::join(sub)},
                               {QStringLiteral("amount"), Fmt::money(SaleRecord::shownAmount(row), SaleRecord::currency(row))},
                               {QStringLiteral("struck"), whole},
                               {QStringLiteral("dimmed"), whole},
                               {QStringLiteral("remaining"), remaining},
                               {QStringLiteral("icon"), icon}});
    }
    return out;
}

bool SalesHistoryController::empty() const
{
    return hasReply() && JsonRead::listv(reply(), QStringLiteral("data")).isEmpty();
}

QString SalesHistoryController::countLine() const
{
    if (!hasReply() || empty())
        return {};
    const QVariantMap totals = JsonRead::mapv(reply(), QStringLiteral("totals"));
    return AppTranslations::I().trCount(QStringLiteral("sales.count_n"), JsonRead::intv(totals, QStringLiteral("count")));
}

void SalesHistoryController::open(qint64 saleId)
{
    QPointer<SalesHistoryController> self(this);
    runDetached(showSaleSheet(saleId, [self] {
                    if (self)
                        self->load();
                }),
                QStringLiteral("sales"));
}

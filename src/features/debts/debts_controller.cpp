/*
 * Presents the list of debtors straight from the last reply: rows, totals and texts are computed
 * again on each read, so nothing parsed has to be kept in step. The only state held here is the
 * sort and the search text, which query() sends with every load. Opening an account waits for the
 * navigation and then loads again, since a payment made there can change this list.
 */
#include "features/debts/debts_controller.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/utils/detached.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "domain/money/debt_money.h"

#include <QPointer>

DebtsController::DebtsController(QObject *parent) : OneReplyController(QStringLiteral("debts_list"), parent) {}

QVariantMap DebtsController::query() const
{
    return {{QStringLiteral("sort"), m_sort}, {QStringLiteral("q"), m_search}};
}

QList<DebtRow> DebtsController::debtRows() const
{
    QList<DebtRow> out;
    for (const QVariantMap &r : JsonRead::listv(reply(), QStringLiteral("data"))) {
        DebtRow row;
        row.client = JsonRead::intv(r, QStringLiteral("client"));
        row.name = JsonRead::str(r, QStringLiteral("name"));
        row.initial = initialOf(row.name);
        // The raw number is kept in a local because it feeds both the translated text and the old
        // flag.
        const qint64 days = JsonRead::intv(r, QStringLiteral("days"));
        row.days = AppTranslations::I().trCount(QStringLiteral("debts.days_ago"), days, {}, QStringLiteral("d"));
        row.old = DebtRules::isOld(days);
        row.owes = debtMoney(JsonRead::amounts(r, QStringLiteral("balances")));
        row.whatsapp = JsonRead::str(r, QStringLiteral("whatsapp"));
        out.append(row);
    }
    return out;
}

QVariantList DebtsController::rows() const
{
    QVariantList out;
    for (const DebtRow &r : debtRows())
        out.append(QVariant::fromValue(r));
    return out;
}

QString DebtsController::totals() const
{
    return debtMoney(JsonRead::amounts(reply(), QStringLiteral("totals")));
}

QString DebtsController::summary() const
{
    const AppTranslations &t = AppTranslations::I();
    // The oldest age is a complete phrase of its own, placed inside the summary. With oldest_days
    // 45 and count 7, the phrase for 45 is built first and then fills "d" in the summary chosen
    // for 7.
    const QString oldest =
        t.trCount(QStringLiteral("debts.days_ago"), JsonRead::intv(reply(), QStringLiteral("oldest_days")), {},
                  QStringLiteral("d"));
    return t.trCount(QStringLiteral("debts.summary"), JsonRead::intv(reply(), QStringLiteral("count")),
                     {{QStringLiteral("d"), oldest}});
}

QString DebtsController::partial() const
{
    if (JsonRead::intv(reply(), QStringLiteral("more")) <= 0)
        return {};
    // With 50 rows received, count 80 and more 30, n is 50 and t is 80.
    return AppTranslations::I().trParams(
        QStringLiteral("debts.partial"),
        {{QStringLiteral("n"), QString::number(JsonRead::listv(reply(), QStringLiteral("data")).size())},
         {QStringLiteral("t"), QString::number(JsonRead::intv(reply(), QStringLiteral("count")))}});
}

void DebtsController::setSort(const QString &sort)
{
    if (sort != m_sort) {
        m_sort = sort;
        emit sortChanged();
    }
    // The load stands outside the test, so choosing the current sort again refreshes the list
    // without a sortChanged signal.
    load();
}

void DebtsController::setSearch(const QString &text)
{
    // Comparing the trimmed text means that going from "ab" to "ab " emits no searchChanged,
    // though the load below still runs.
    const QString trimmed = text.trimmed();
    if (trimmed != m_search) {
        m_search = trimmed;
        emit searchChanged();
    }
    load();
}

QCoro::Task<void> DebtsController::openTask(qint64 clientId)
{
    // The list may be destroyed during the navigation, so the reload depends on this pointer still
    // being set.
    QPointer<DebtsController> self(this);
    co_await AppNav::to(Routes::DebtAccount, clientId);
    if (self)
        self->load();
}

void DebtsController::open(const QVariant &clientId)
{
    // The QML value is unwrapped and read as a number; one that gives no number becomes id 0.
    runDetached(openTask(RouteArgs::number(RouteArgs::plain(clientId)).value_or(0)), QStringLiteral("debts"));
}

void DebtsController::remind(const QString &link)
{
    if (!link.isEmpty())
        runDetached(Launch::url(link), QStringLiteral("debts"));
}

/*
 * Sets up the readers and actions through which the demo's modules share their records, and sums
 * those records over a period. make() starts with empty defaults that the owning modules can
 * replace. figures() then calls the readers one after another, drops records outside the period or
 * voided, counts those in another currency apart, and adds up the rest.
 */
#include "support/demo_books.h"

#include <cmath>

namespace DemoBooks {

namespace {
// Reads the first ten characters: "2024-03-05 14:20:00" gives 5 March 2024. Text that does not
// start with such a date gives an invalid date, which within() turns down.
QDate dayOf(const QVariant &stamp) { return QDate::fromString(stamp.toString().left(10), "yyyy-MM-dd"); }

// Both end days belong to the period.
bool within(const QDate &d, const QDate &from, const QDate &to) { return d.isValid() && d >= from && d <= to; }

// Advances and the owner's drawings leave the till but are no running cost.
bool withdrawal(const QString &category) { return category == "advance" || category == "owner_draw"; }
} // namespace

// Halves go away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double cents(double x) { return std::round(x * 100) / 100; }

std::shared_ptr<Books> make(const std::shared_ptr<DemoRepairs::Desk> &desk)
{
    auto b = std::make_shared<Books>();
    b->desk = desk;
    // Calling an empty std::function throws, so the defaults let figures() and others run before a
    // module has put its own reader in.
    b->sales = [] { return QList<QVariantMap>(); };
    b->cancelSale = [](qint64, const QString &) { return false; };
    b->payments = [] { return QList<QVariantMap>(); };
    b->owed = [] { return QHash<QString, double>(); };
    b->expenses = [] { return QList<QVariantMap>(); };
    b->spend = [](const QString &, const QString &, double, qint64, const QString &) {};
    b->unspend = [](const QString &) {};
    b->purchases = [] { return QList<QVariantMap>(); };
    b->book = [](const Booking &, QString *) { return QString(); };
    // Reads the desk's stock at the time of the call, so later changes to it show.
    b->stock = [desk] { return desk->stock; };
    b->devices = [] { return QList<QVariantMap>(); };
    b->part = [](qint64) { return QVariantMap(); };
    b->putPart = [](const QVariantMap &) {};
    b->addParts = [](const QList<QVariantMap> &) {};
    return b;
}

Figures figures(const Books &books, const QDate &from, const QDate &to, const QString &currency)
{
    Figures f;
    for (const QVariantMap &s : books.sales()) {
        // Voided sales go before the currency check and so do not add to the count of other
        // currencies.
        if (!within(dayOf(s.value("created")), from, to) || s.value("voided").toBool())
            continue;
        if (s.value("currency").toString() != currency) {
            ++f.other;
            continue;
        }
        ++f.sales;
        const double total = s.value("total").toDouble();
        f.salesTotal += total;
        f.salesPaid += s.value("paid").toDouble();
        f.salesProfit += s.value("profit").toDouble();
        f.byMethod[s.value("method").toString()] += total;
        for (const QVariant &v : s.value("items").toList()) {
            const QVariantMap l = v.toMap();
            // Three sold with one returned at a price of 10 count as 2 units and 20 in money. A
            // line returned in full is skipped and leaves no product entry.
            const qint64 qty = l.value("qty").toLongLong() - l.value("returned").toLongLong();
            if (qty <= 0)
                continue;
            f.items += qty;
            auto &p = f.products[l.value("name").toString()];
            p.first += qty;
            p.second += qty * l.value("price").toDouble();
        }
    }
    for (const QVariantMap &t : std::as_const(books.desk->tickets)) {
        if (!within(dayOf(t.value("created")), from, to))
            continue;
        // A ticket without a currency counts as being in the one asked for; for the other records
        // an empty currency is a mismatch.
        if (t.value("currency").toString() != currency && !t.value("currency").toString().isEmpty()) {
            ++f.other;
            continue;
        }
        ++f.received;
        // Counts tickets taken in during the period that are delivered by now, whatever day they
        // were handed over.
        f.delivered += t.value("status").toString() == "delivered" ? 1 : 0;
        f.repairsPaid += t.value("paid").toDouble();
    }
    for (const QVariantMap &p : books.payments()) {
        if (!within(dayOf(p.value("created")), from, to))
            continue;
        if (p.value("currency").toString() != currency) {
            ++f.other;
            continue;
        }
        f.payments += p.value("amount").toDouble();
    }
    for (const QVariantMap &e : books.expenses()) {
        if (!within(dayOf(e.value("exp_created")), from, to))
            continue;
        if (e.value("exp_currency").toString() != currency) {
            ++f.other;
            continue;
        }
        const QString category = e.value("exp_category").toString();
        const double amount = e.value("exp_amount").toDouble();
        (withdrawal(category) ? f.withdrawals : f.expenses) += amount;
        // Holds withdrawals too, so its amounts add up to expenses plus withdrawals.
        f.byCategory[category] += amount;
    }
    for (const QVariantMap &p : books.purchases()) {
        if (!within(dayOf(p.value("created")), from, to) || p.value("voided").toBool())
            continue;
        if (p.value("currency").toString() != currency) {
            ++f.other;
            continue;
        }
        f.purchasesTotal += p.value("total").toDouble();
        f.purchasesPaid += p.value("paid").toDouble();
    }
    // Rounding once at the end keeps small errors from piling up record by record. The amounts in
    // the hashes stay unrounded.
    for (double *x : {&f.salesTotal, &f.salesPaid, &f.salesProfit, &f.repairsPaid, &f.payments, &f.expenses,
                      &f.withdrawals, &f.purchasesPaid, &f.purchasesTotal})
        *x = cents(*x);
    return f;
}

} // namespace DemoBooks

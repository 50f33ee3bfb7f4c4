#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The sale records as the service sends them, decoded once (missing, null or odd values read
// as JsonRead reads them):
// - a sale ("sale" of "sales_get", "sales_create", "sales_return"): "id", "ref", "status",
//   "created", "client" {"name"}, "seller", "items" (lines), "subtotal", "discount", "total",
//   "original", "returned", "method", "paid", "remaining", "profit" (only when profits are
//   shown), "wa", "currency", "returns";
// - a line: "line_id", "name", "qty", "price", "line", "returned" (a quantity);
// - a return: "id", "ref", "created", "by", "items" {"name", "qty", "price"}, "total",
//   "refund", "method", "debt_off", "reason", "restock";
// - a history row ("data" of "sales_list"): "id", "ref", "client", "created", "count",
//   "status", "returned", "original", "total", "remaining", "method", "currency";
// - the range totals ("totals" of "sales_list"): "total", "cash", "card", "on_account",
//   "profit" (only when profits are shown), "count".
// The service computes every amount; these are the facts the screens and the receipt derive.

class SaleLine
{
    Q_GADGET
    QML_VALUE_TYPE(saleLine)
    Q_PROPERTY(qint64 lineId MEMBER lineId FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(qint64 qty MEMBER qty FINAL)
    Q_PROPERTY(double price MEMBER price FINAL)
    Q_PROPERTY(double amount MEMBER amount FINAL)
    Q_PROPERTY(qint64 returned MEMBER returned FINAL)
public:
    static SaleLine fromJson(const QVariantMap &m);
    // "qty" − "returned", held to the 64-bit range.
    qint64 returnable() const;
    // `n` held to 0 .. what is left to return.
    qint64 clamp(qint64 n) const;

    qint64 lineId = 0;
    QString name;
    qint64 qty = 0;
    double price = 0;
    double amount = 0; // "line"
    qint64 returned = 0;
};

class SaleReturnLine
{
    Q_GADGET
    QML_VALUE_TYPE(saleReturnLine)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(qint64 qty MEMBER qty FINAL)
    Q_PROPERTY(double price MEMBER price FINAL)
public:
    static SaleReturnLine fromJson(const QVariantMap &m);

    QString name;
    qint64 qty = 0;
    double price = 0;
};

class SaleReturn
{
    Q_GADGET
    QML_VALUE_TYPE(saleReturn)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString ref MEMBER ref FINAL)
    Q_PROPERTY(double total MEMBER total FINAL)
    Q_PROPERTY(double refund MEMBER refund FINAL)
    Q_PROPERTY(double debtOff MEMBER debtOff FINAL)
    Q_PROPERTY(QString reason MEMBER reason FINAL)
    Q_PROPERTY(bool restock MEMBER restock FINAL)
public:
    static SaleReturn fromJson(const QVariantMap &m);
    // The translation of "sales.m_" + method.
    QString methodLabel() const;

    qint64 id = 0;
    QString ref;
    bool hasRef = false; // the key is there, whatever its value
    QVariant created;    // as sent, for the date formatters
    QString by;
    QList<SaleReturnLine> items;
    double total = 0;
    double refund = 0;
    double debtOff = 0;
    QString method; // "cash" when missing or empty
    QString reason;
    bool restock = false; // true, 1, "1", "true"
};

// Chosen quantities of a return by line id; a line without an entry counts 0.
using ReturnChoice = QHash<qint64, qint64>;
// The preview of a return: its value (the receipt discount shared over the lines in
// proportion, the whole total when everything left comes back), the part paid back and the
// part taken off what is still owed. Worked in cents.
struct ReturnPreview
{
    double value = 0;
    double refund = 0;
    double debtOff = 0;
};

class Sale
{
    Q_GADGET
    QML_VALUE_TYPE(sale)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString ref MEMBER ref FINAL)
    Q_PROPERTY(double total MEMBER total FINAL)
    Q_PROPERTY(double remaining MEMBER remaining FINAL)
    Q_PROPERTY(QString method MEMBER method FINAL)
    Q_PROPERTY(bool whollyReturned READ whollyReturned FINAL)
    Q_PROPERTY(bool owed READ owed FINAL)
public:
    static Sale fromJson(const QVariantMap &m);

    // "status" is "returned".
    bool whollyReturned() const;
    // Not wholly returned and "returned" above 0.
    bool partlyReturned() const;
    // "remaining" above 0.
    bool owed() const { return remaining > 0; }
    // The key "profit" is present, whatever its value.
    bool profitVisible() const { return hasProfit; }
    QString methodLabel() const;
    // The sale's "currency", else the signed-in store's.
    QString shownCurrency() const;
    QString money(double amount) const;
    // The client's name; nothing for a sale without a customer.
    std::optional<QString> customer() const;
    // "original" for a wholly returned sale that has it, else "total".
    double shownAmount() const;
    // The first return whose id equals `id`.
    std::optional<SaleReturn> findReturn(qint64 id) const;

    // --- returns against the sale ---
    // The lines with something left to return, in the sale's order.
    QList<SaleLine> returnableLines() const;
    // The line of `lineId` (nothing when the sale has none).
    std::optional<SaleLine> line(qint64 lineId) const;
    // "card" or "transfer" when the sale was paid so, else "cash".
    QString startReturnMethod() const;
    // One line left with one item on it starts chosen; else nothing does.
    ReturnChoice startReturnChoice() const;
    ReturnPreview returnPreview(const ReturnChoice &chosen) const;
    // The "sales_return" body: {"id", "lines" {line id as text: qty above 0}, "method",
    // "restock" 1/0, "reason" trimmed}.
    QVariantMap returnBody(const ReturnChoice &chosen, const QString &refundMethod, bool restock,
                           const QString &reason) const;

    qint64 id = 0;
    QString ref;
    bool hasRef = false; // the key is there, whatever its value
    QString status;
    QVariant created; // as sent, for the date formatters
    bool hasClient = false;
    QString clientName;
    QString seller;
    QList<SaleLine> items;
    double subtotal = 0;
    double discount = 0;
    double total = 0;
    double original = 0;
    bool hasOriginal = false;
    double returned = 0; // an amount
    QString method;      // "cash" when missing or empty
    double paid = 0;
    double remaining = 0;
    double profit = 0;
    bool hasProfit = false;
    QString wa;
    QString currency; // as sent; see shownCurrency
    QList<SaleReturn> returns;
};

// Any of the return choice is above 0.
bool anyChosen(const ReturnChoice &chosen);

class SaleHistoryRow
{
    Q_GADGET
    QML_VALUE_TYPE(saleHistoryRow)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    // The tile's texts: "ref · customer", "date · items · return state", the amount, and
    // "Remaining: amount" ("" when nothing is owed or it was wholly returned).
    Q_PROPERTY(QString title READ title FINAL)
    Q_PROPERTY(QString subtitle READ subtitle FINAL)
    Q_PROPERTY(QString amount READ amountText FINAL)
    Q_PROPERTY(QString remaining READ remainingText FINAL)
    // Struck through and dimmed when wholly returned.
    Q_PROPERTY(bool struck READ whollyReturned FINAL)
    // "return", "account", "cash" or "card".
    Q_PROPERTY(QString icon READ icon FINAL)
public:
    static SaleHistoryRow fromJson(const QVariantMap &m);

    bool whollyReturned() const;
    QString title() const;
    QString subtitle() const;
    QString amountText() const;
    QString remainingText() const;
    QString icon() const;

    qint64 id = 0;
    QString ref;
    bool hasClient = false;
    QString clientName;
    QVariant created;
    qint64 count = 0;
    QString status;
    double returned = 0;
    double original = 0;
    bool hasOriginal = false;
    double total = 0;
    double remaining = 0;
    QString method; // "cash" when missing or empty
    QString currency;
};

class SaleTotals
{
    Q_GADGET
    QML_VALUE_TYPE(saleTotals)
    Q_PROPERTY(double total MEMBER total FINAL)
    Q_PROPERTY(double cash MEMBER cash FINAL)
    Q_PROPERTY(double card MEMBER card FINAL)
    Q_PROPERTY(double onAccount MEMBER onAccount FINAL)
    Q_PROPERTY(double profit MEMBER profit FINAL)
    Q_PROPERTY(qint64 count MEMBER count FINAL)
public:
    static SaleTotals fromJson(const QVariantMap &m);

    double total = 0;
    double cash = 0;
    double card = 0;
    double onAccount = 0;
    double profit = 0;
    bool hasProfit = false; // the key is there, whatever its value
    qint64 count = 0;
};

// What "sales_create" answers: the sale made ("sale") and the names sold without enough
// stock ("warnings").
struct SaleMade
{
    Sale sale;
    QStringList warnings;
    static SaleMade fromJson(const QVariantMap &m);
};

// What a recorded return answers ("sales_return": "sale" as it stands now, "return").
struct SaleReturnDone
{
    Sale sale;
    SaleReturn ret;
    static SaleReturnDone fromJson(const QVariantMap &m);
};

Q_DECLARE_METATYPE(SaleLine)
Q_DECLARE_METATYPE(SaleReturnLine)
Q_DECLARE_METATYPE(SaleReturn)
Q_DECLARE_METATYPE(Sale)
Q_DECLARE_METATYPE(SaleHistoryRow)
Q_DECLARE_METATYPE(SaleTotals)
Q_DECLARE_METATYPE(SaleMade)
Q_DECLARE_METATYPE(SaleReturnDone)

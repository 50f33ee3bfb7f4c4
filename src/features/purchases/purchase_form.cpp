/*
 * Holds the state of a purchase being entered and turns it into the body that is posted. Items
 * arrive through the picker, a code or a blank new line, and end up as PurchaseLine entries in the
 * lines model, whose row signals drive the total and the owed note. Amounts and quantities stay as
 * typed text and are parsed each time a figure is needed, so total, paid, check and body work from
 * the same source. The stock and supplier lists must be loaded before items can be picked or
 * scanned. Saving runs the checks first and posts only when none refuses.
 */
#include "features/common/shared_sheets.h"
#include "features/purchases/purchase_form.h"

#include "core/api/all_settled.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/post_action.h"
#include "core/widgets/search_picker.h"
#include "core/widgets/toast.h"
#include "domain/catalog/part.h"
#include "features/purchases/supplier_form.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

namespace {
QString _area() { return QStringLiteral("purchases"); }
} // namespace

// Surrounding spaces are ignored, so " 3 " gives 3, while an empty text, "2.5" or a number too
// large for 64 bits gives none. Zero and negative numbers do pass; check() is what refuses them.
std::optional<qint64> PurchaseLine::wholeQty() const
{
    bool ok = false;
    const qint64 n = qty.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An unreadable qty becomes 0 here, which a save never sends because check() refuses the line
// first.
QVariantMap PurchaseLine::item() const
{
    QVariantMap out{{QStringLiteral("qty"), wholeQty().value_or(0)}, {QStringLiteral("cost"), parseMoney(cost)}};
    const double sell = parseMoney(price);
    // A sell price of 0 is left out of the line itself, yet a new item still carries it inside
    // "new".
    if (sell > 0)
        out.insert(QStringLiteral("price"), sell);
    // A line sends either "part_id" or "new", never both.
    if (partId)
        out.insert(QStringLiteral("part_id"), *partId);
    else
        out.insert(QStringLiteral("new"), QVariantMap{{QStringLiteral("name"), name.trimmed()},
                                                      {QStringLiteral("barcode"), barcode.trimmed()},
                                                      {QStringLiteral("price"), sell}});
    return out;
}

int PurchaseLinesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be one of the rows, has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant PurchaseLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const PurchaseLine &l = m_lines.at(index.row());
    switch (role) {
    case KeyRole: return l.key;
    case IsNewRole: return l.isNew();
    case StockRole: return l.stock;
    case NameRole: return l.name;
    case BarcodeRole: return l.barcode;
    case QtyRole: return l.qty;
    case CostRole: return l.cost;
    case PriceRole: return l.price;
    default: return {};
    }
}

// The five text roles carry the same names that setText accepts, so a delegate can write back
// under the name it reads. The key is exposed as "lineKey".
QHash<int, QByteArray> PurchaseLinesModel::roleNames() const
{
    return {{KeyRole, "lineKey"}, {IsNewRole, "isNew"}, {StockRole, "stock"}, {NameRole, "name"},
            {BarcodeRole, "barcode"}, {QtyRole, "qty"}, {CostRole, "cost"}, {PriceRole, "price"}};
}

// Takes its own copy of the line and overwrites the key in it. The counter only goes up, so the
// key of a removed line is not given to a later one, whereas row numbers shift on every removal.
void PurchaseLinesModel::append(PurchaseLine line)
{
    line.key = m_nextKey++;
    beginInsertRows({}, int(m_lines.size()), int(m_lines.size()));
    m_lines.append(std::move(line));
    endInsertRows();
}

void PurchaseLinesModel::remove(int index)
{
    // An index outside the list is ignored, since beginRemoveRows must announce only rows that
    // exist.
    if (index < 0 || index >= m_lines.size())
        return;
    beginRemoveRows({}, index, index);
    m_lines.removeAt(index);
    endRemoveRows();
}

// Stores the text unchecked, so half-typed numbers survive while editing. Only the role that
// changed is announced, and an unknown field or row changes nothing and emits nothing.
void PurchaseLinesModel::setText(int row, const QString &field, const QString &text)
{
    if (row < 0 || row >= m_lines.size())
        return;
    PurchaseLine &l = m_lines[row];
    int role = 0;
    if (field == QLatin1String("name")) {
        l.name = text;
        role = NameRole;
    } else if (field == QLatin1String("barcode")) {
        l.barcode = text;
        role = BarcodeRole;
    } else if (field == QLatin1String("qty")) {
        l.qty = text;
        role = QtyRole;
    } else if (field == QLatin1String("cost")) {
        l.cost = text;
        role = CostRole;
    } else if (field == QLatin1String("price")) {
        l.price = text;
        role = PriceRole;
    } else {
        return;
    }
    emit dataChanged(index(row, 0), index(row, 0), {role});
}

// Wires up the notifications and fixes the request id for the life of the form, so a repeated save
// carries the same one.
PurchaseFormController::PurchaseFormController(QObject *parent)
    : OneReplyController(QStringLiteral("purchases_products"), parent), m_requestId(makeRequestId())
{
    setFollowsBus(false);
    // The owed note is computed from the lines, the paid-now text, the supplier and the language,
    // so a change in any of them must announce it.
    connect(this, &PurchaseFormController::linesChanged, this, &PurchaseFormController::owedNoteChanged);
    connect(this, &PurchaseFormController::fieldsChanged, this, &PurchaseFormController::owedNoteChanged);
    connect(this, &PurchaseFormController::supplierChanged, this, &PurchaseFormController::owedNoteChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &PurchaseFormController::owedNoteChanged);
    // The model's own signals stand in for explicit calls: append, remove and setText each reach
    // linesChanged through these, and from there owedNoteChanged.
    connect(&m_lines, &QAbstractItemModel::rowsInserted, this, &PurchaseFormController::linesChanged);
    connect(&m_lines, &QAbstractItemModel::rowsRemoved, this, &PurchaseFormController::linesChanged);
    connect(&m_lines, &QAbstractItemModel::dataChanged, this, &PurchaseFormController::linesChanged);
}

// The time separates forms opened at different moments, and the random part separates those opened
// within the same microsecond.
QString PurchaseFormController::makeRequestId()
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 random = QRandomGenerator::global()->bounded(qint64(1) << 30);
    return QStringLiteral("p") + QString::number(micros, 36) + QString::number(random, 36);
}

QVariant PurchaseFormController::supplierIdValue() const
{
    return m_preselect ? QVariant(*m_preselect) : QVariant();
}

// Only remembers the id; the supplier itself is looked up in onReply, once there is a list to
// search. Anything that does not read as a number clears the wish.
void PurchaseFormController::setSupplierId(const QVariant &id)
{
    const auto n = RouteArgs::number(id);
    m_preselect = n ? std::optional<qint64>(qint64(*n)) : std::nullopt;
    emit supplierChanged();
}

QCoro::Task<QVariantMap> PurchaseFormController::fetch(QVariantMap query)
{
    // Both asked at once; either failure fails the load.
    const QString first = QStringLiteral("purchases_products");
    const QString second = QStringLiteral("suppliers_list");
    std::vector<QCoro::Task<QVariantMap>> calls;
    // The order of these two calls matters: the results are read back by position, products at 0
    // and suppliers at 1.
    calls.push_back(ApiClient::I().get(first, query));
    calls.push_back(ApiClient::I().get(second));
    const QList<Settled> got = co_await allSettled(std::move(calls));
    if (const std::exception_ptr failure = firstFailure(got))
        std::rethrow_exception(failure);
    co_return QVariantMap{{QStringLiteral("products"), got.at(0).value.value(QStringLiteral("data"))},
                          {QStringLiteral("suppliers"), got.at(1).value.value(QStringLiteral("data"))}};
}

// Replaces both lists, so a repeated load does not add the items twice. The suppliers have to be
// in place before the preselected id is looked up among them.
void PurchaseFormController::onReply(const QVariantMap &reply)
{
    m_suppliers = Supplier::listFromJson(reply.value(QStringLiteral("suppliers")));
    m_stock.clear();
    for (const QVariantMap &row : JsonRead::listv(reply, QStringLiteral("products")))
        m_stock.append(Part::fromJson(row));
    if (m_preselect)
        chooseSupplier(*m_preselect);
}

QList<Part> PurchaseFormController::stockItems() const
{
    return m_stock;
}

void PurchaseFormController::setSupplier(const Supplier &supplier)
{
    m_supplier = supplier;
    emit supplierChanged();
}

// The previous supplier is replaced even when nothing matches, because the empty record is what
// gets set.
void PurchaseFormController::chooseSupplier(qint64 id)
{
    Supplier found;
    if (id > 0)
        for (const Supplier &s : std::as_const(m_suppliers))
            if (s.id == id) {
                found = s;
                break;
            }
    setSupplier(found);
}

// The new record joins the local list without another load, so the picker offers it next time and
// chooseSupplier can find it.
void PurchaseFormController::addSupplier(const Supplier &supplier)
{
    m_suppliers.append(supplier);
    setSupplier(supplier);
}

void PurchaseFormController::setPaidNow(const QString &text)
{
    m_paidNow = text;
    emit fieldsChanged();
}

// A method not in methods() falls back to "cash", which also keeps paid() on its pay-in-full
// branch.
void PurchaseFormController::setMethod(const QString &method)
{
    m_method = methods().contains(method) ? method : QStringLiteral("cash");
    emit fieldsChanged();
}

QStringList PurchaseFormController::methods() const
{
    return {QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("transfer"), QStringLiteral("account")};
}

// Cost "2.50" with qty "3" adds 7.50, and a line whose qty is not a whole number adds nothing.
// Rounding happens once, on the sum, not per line.
double PurchaseFormController::total() const
{
    double sum = 0;
    for (const PurchaseLine &l : m_lines.lines())
        sum += parseMoney(l.cost) * double(l.wholeQty().value_or(0));
    return Money::round2(sum);
}

// With a total of 80 and "30" typed as paid now, "card" gives 80 and "account" gives 30. Typing
// "100" under "account" gives 80, so an overpayment is not sent.
double PurchaseFormController::paid() const
{
    const double t = total();
    if (m_method != QLatin1String("account"))
        return t;
    return std::min(parseMoney(m_paidNow), t);
}

QString PurchaseFormController::owedNote() const
{
    const AppTranslations &tr = AppTranslations::I();
    if (!hasSupplier())
        return tr.tr(QStringLiteral("pur.need_supplier"));
    // Uses the typed amount whatever the method is. A total of 100 with 30 paid leaves 70, and
    // paying 120 shows 0 instead of a negative debt.
    const double owed = std::max(total() - parseMoney(m_paidNow), 0.0);
    return tr.trParams(QStringLiteral("pur.owed_note"),
                       {{QStringLiteral("amount"), Fmt::money(owed, SessionService::I().currency())},
                        {QStringLiteral("name"), supplierName()}});
}

// Lines are checked in order and the first problem wins, qty before name within a line. A stock
// item needs no name check because its name came from the stock list.
QString PurchaseFormController::check() const
{
    for (const PurchaseLine &l : m_lines.lines()) {
        const auto qty = l.wholeQty();
        if (!qty || *qty < 1)
            return QStringLiteral("err.invalid_qty");
        if (l.isNew() && l.name.trimmed().isEmpty())
            return QStringLiteral("err.item_name_required");
    }
    // Paid can fall below the total only with "account", and that debt needs a supplier to be owed
    // to.
    if (paid() < total() && !hasSupplier())
        return QStringLiteral("pur.need_supplier");
    return {};
}

// Sends the computed paid amount, not the typed text, so a paid-now value left over from "account"
// has no effect under another method.
QVariantMap PurchaseFormController::body() const
{
    QVariantList items;
    for (const PurchaseLine &l : m_lines.lines())
        items.append(l.item());
    return {{QStringLiteral("supplier_id"), m_supplier.id},
            {QStringLiteral("supplier_ref"), m_supplierRef.trimmed()},
            {QStringLiteral("method"), m_method},
            {QStringLiteral("paid"), paid()},
            {QStringLiteral("note"), m_note.trimmed()},
            {QStringLiteral("request_id"), m_requestId},
            {QStringLiteral("items"), items}};
}

void PurchaseFormController::addProduct(const Part &part)
{
    const qint64 id = part.id;
    const QList<PurchaseLine> &all = m_lines.lines();
    // New-item lines have no partId and an empty optional never equals an id, so only stock lines
    // can match here.
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).partId == id) {
            // Qty "3" becomes "4", while a text that is not a whole number counts as 0 and becomes
            // "1". Returning here also skips lineAdded, so the keys stay where they are.
            m_lines.setQty(i, QString::number(all.at(i).wholeQty().value_or(0) + 1));
            return;
        }
    // The cost starts from the item's known cost; the sell price stays empty for the user to fill
    // in.
    PurchaseLine line;
    line.partId = id;
    line.stock = part.quantity;
    line.name = part.name;
    line.cost = moneyInput(part.cost);
    m_lines.append(line);
    emit lineAdded(m_lines.rowCount() - 1);
}

void PurchaseFormController::addNew(const QString &barcode)
{
    PurchaseLine line;
    line.barcode = barcode;
    m_lines.append(line);
    emit lineAdded(m_lines.rowCount() - 1);
}

void PurchaseFormController::removeLine(int index)
{
    m_lines.remove(index);
}

void PurchaseFormController::setLineText(int index, const QString &field, const QString &text)
{
    m_lines.setText(index, field, text);
}

// The cleaned code serves both for the comparison and as the barcode of a new line. The first
// matching stock item wins, and it goes through addProduct, so scanning the same item twice gives
// one line with qty 2.
void PurchaseFormController::code(const QString &code)
{
    const QString c = Fmt::latin(code.trimmed());
    if (c.isEmpty())
        return;
    for (const Part &part : std::as_const(m_stock))
        if (part.hasCode(c)) {
            addProduct(part);
            return;
        }
    addNew(c);
    Toast::I().info(AppTranslations::I().tr(QStringLiteral("pur.new_product_line")));
}

// The first entry has id -1, which pickTask reads as a request for a new line.
QVariantList PurchaseFormController::itemOptions(const QList<Part> &items)
{
    const AppTranslations &t = AppTranslations::I();
    const QString cur = SessionService::I().currency();
    QList<PickerItem> out{PickerItem{qint64(-1), t.tr(QStringLiteral("pur.new_product")), {}, QStringLiteral("+"), {}}};
    for (const Part &p : items)
        out.append(PickerItem{p.id, p.name,
                              t.trParams(QStringLiteral("pos.stock_n"), {{QStringLiteral("n"), Fmt::number(p.quantity)}})
                                  // The amount reads left to right in Arabic too ("$85.50", not "85.50$").
                                  + QStringLiteral(" · \u200E") + Fmt::money(p.cost, cur) + QChar(0x200E),
                              {}, p.barcode + QLatin1Char(' ') + p.sku});
    QVariantList plain;
    for (const PickerItem &i : out)
        plain.append(i.toMap());
    return plain;
}

// Id -1 makes pickSupplierTask open the supplier form, and id 0 goes to chooseSupplier, which then
// clears the choice.
QVariantList PurchaseFormController::supplierOptions(const QList<Supplier> &suppliers)
{
    const AppTranslations &t = AppTranslations::I();
    QList<PickerItem> out{PickerItem{qint64(-1), t.tr(QStringLiteral("pur.new_supplier")), {}, QStringLiteral("+"), {}},
                          PickerItem{qint64(0), t.tr(QStringLiteral("pur.no_supplier")), {}, {}, {}}};
    for (const Supplier &s : suppliers)
        out.append(PickerItem{s.id, s.name, s.phone, {}, {}});
    QVariantList plain;
    for (const PickerItem &i : out)
        plain.append(i.toMap());
    return plain;
}

// Does nothing until the lists have loaded, as there would be no stock to offer.
QCoro::Task<void> PurchaseFormController::pickTask()
{
    if (!hasReply())
        co_return;
    // The form can be destroyed while the picker is open, so after the wait members are reached
    // only through this guarded pointer.
    QPointer<PurchaseFormController> self(this);
    // This copy keeps the options and the later lookup on the same list, even if a reply replaces
    // m_stock in between.
    const QList<Part> items = stockItems();
    const QVariant chosen = co_await showSearchPicker(itemOptions(items), AppTranslations::I().tr(QStringLiteral("pur.pick_item")));
    if (!self || !chosen.isValid() || chosen.isNull())
        co_return;
    const qint64 id = JsonRead::intOf(chosen);
    if (id == -1) {
        self->addNew();
        co_return;
    }
    for (const Part &part : items)
        if (part.id == id) {
            self->addProduct(part);
            break;
        }
}

QCoro::Task<void> PurchaseFormController::pickSupplierTask()
{
    QPointer<PurchaseFormController> self(this);
    // Without a supplier the "No supplier" entry, id 0, is the one marked.
    const QVariant selected = hasSupplier() ? QVariant(m_supplier.id) : QVariant(qint64(0));
    const QVariant chosen =
        co_await showSearchPicker(supplierOptions(m_suppliers), AppTranslations::I().tr(QStringLiteral("pur.supplier")), selected);
    // An invalid or null answer leaves the current supplier untouched, unlike id 0, which removes
    // it.
    if (!self || !chosen.isValid() || chosen.isNull())
        co_return;
    const qint64 id = JsonRead::intOf(chosen);
    if (id != -1) {
        self->chooseSupplier(id);
        co_return;
    }
    // This is a second wait, so the form's existence has to be checked again before the new
    // supplier is added.
    const std::optional<Supplier> created = co_await showSupplierForm();
    if (self && created)
        self->addSupplier(*created);
}

QCoro::Task<void> PurchaseFormController::scanTask()
{
    if (!hasReply())
        co_return;
    QPointer<PurchaseFormController> self(this);
    const QString scanned = co_await scanCode();
    if (self && !scanned.isEmpty())
        self->code(scanned);
}

void PurchaseFormController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

// The steps run from cheapest to final: busy or no lines ends silently, then oversized amounts,
// then check(), and only then the post. Each refusal shows one toast and leaves the form as it
// was.
QCoro::Task<bool> PurchaseFormController::saveTask()
{
    if (m_busy || m_lines.rowCount() == 0)
        co_return false;
    QString tooLarge = moneyError(m_paidNow);
    // Once an error is found the remaining lines are passed over, so the toast shows the first
    // one, with paid now looked at before the lines.
    for (const PurchaseLine &l : m_lines.lines())
        if (tooLarge.isEmpty())
            tooLarge = moneyError({l.cost, l.price});
    if (!tooLarge.isEmpty()) {
        Toast::I().error(tooLarge);
        co_return false;
    }
    const QString refusal = check();
    if (!refusal.isEmpty()) {
        Toast::I().error(AppTranslations::I().tr(refusal));
        co_return false;
    }
    // The body is built before the wait begins, so edits made during the post do not change what
    // is sent. The callback drives the busy flag that turns away a second save.
    co_return co_await PostAction::post(this, [this](bool on) { setBusy(on); }, QStringLiteral("purchases_create"), body(),
                                        QStringLiteral("pur.saved"));
}

// Returns without a result; what was picked shows up as an added or counted-up line.
void PurchaseFormController::pick()
{
    runDetached(pickTask(), _area());
}

void PurchaseFormController::pickSupplier()
{
    runDetached(pickSupplierTask(), _area());
}

void PurchaseFormController::scan()
{
    runDetached(scanTask(), _area());
}

void PurchaseFormController::save()
{
    PostAction::thenEmit(this, saveTask(), &PurchaseFormController::saved, _area());
}

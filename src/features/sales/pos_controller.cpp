/*
 * Runs a shop's sales screen: it loads parts and devices from the service, filters them into shown
 * rows, fills a cart from taps and codes, and sends the sale. Every catalogue change passes
 * through setParts or setDevices, which rebuild the search texts and shared rows by index and then
 * push the filtered rows into m_shown. Cart edits come back through the cart's changed signal,
 * which refreshes the rows and the totals. Coroutines hold a QPointer and test it after each wait
 * before touching the controller again, because it may be gone by then. The request id stays the
 * same until reset(), which afterSale() calls once a sale is recorded.
 */
#include "features/common/shared_sheets.h"
#include "features/sales/pos_controller.h"
#include "features/sales/pos_shared.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/catalog/part.h"
#include "features/sales/pos_hand_offs.h"
#include "features/sales/receipt_pdf.h"
#include "features/sales/sales_sheets.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace PosShared;

// --- PosController ---

PosController::PosController(QObject *parent)
    : QObject(parent), m_cart(new PosCart(this)), m_shown(new PosShown(m_cart, this, this)), m_requestId(_rid())
{
    // m_shown is built from m_cart, so the cart must stay declared before it in the class: members
    // are initialised in declaration order, not in the order of the initialiser list.
    connect(m_cart, &PosCart::changed, this, &PosController::onCartChanged);
    // A new language or profile changes how names and amounts read, not the cart itself. The total
    // texts are formatted on each read, so totalsChanged is enough to make bindings fetch them
    // again, the currency included.
    auto texts = [this] {
        m_cart->refresh();
        m_shown->refresh();
        emit totalsChanged();
    };
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, texts);
    connect(&SessionService::I(), &SessionService::profileChanged, this, texts);
}

PosController::~PosController() = default;

PosController *PosController::scoped()
{
    // Loading starts here and not in the constructor, so a controller made directly stays empty
    // until load() is called on it.
    return Scoped::put<PosController>([] {
        auto *c = new PosController();
        c->load();
        return c;
    });
}

QVariant PosController::errorValue() const { return m_error ? failureValue(m_error) : QVariant(); }

void PosController::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
}

void PosController::setError(std::exception_ptr error)
{
    // Only null after null is skipped. A second failure is announced even when one is already
    // held, so the view gets the newer error.
    if (!m_error && !error)
        return;
    m_error = error;
    emit errorChanged();
}

void PosController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<void> PosController::loadTask()
{
    QPointer<PosController> self(this);
    // Each load takes a number, and a reply counts only while its number is still the newest. If
    // load 2 starts while load 1 waits, the reply of load 1 is dropped and load 2 alone ends the
    // loading state.
    const int load = ++m_load;
    // The loading state shows only while there are no parts yet, so a refresh over a filled grid
    // leaves it visible. m_loading starts as true, so the very first load emits no change here.
    setLoading(m_parts.isEmpty());
    setError(nullptr);
    std::exception_ptr failure;
    QVariantMap reply;
    try {
        const QString endpoint = QStringLiteral("sales_products");
        reply = co_await ApiClient::I().get(endpoint);
    } catch (...) {
        failure = std::current_exception();
    }
    // This test comes before both the failure and the success branch, so an outdated request can
    // neither replace newer data nor raise an error over it.
    if (!self || load != self->m_load)
        co_return;
    if (failure) {
        self->setError(failure);
    } else {
        self->m_receipt = ReceiptSettings::fromJson(JsonRead::mapv(reply, QStringLiteral("receipt")));
        // The devices are filled in directly, without setDevices(), because setParts() below ends
        // by calling it. Listeners then get one catalogChanged with the new receipt, devices and
        // parts all in place.
        self->m_devices.clear();
        for (const QVariantMap &d : JsonRead::listv(reply, QStringLiteral("devices")))
            self->m_devices.append(PosDevice::fromJson(d));
        QList<Part> parts;
        for (const QVariantMap &p : JsonRead::listv(reply, QStringLiteral("data")))
            parts.append(Part::fromJson(p));
        self->setParts(parts);
    }
    self->setLoading(false);
}

void PosController::load() { runDetached(loadTask(), _area()); }

QCoro::QmlTask PosController::refresh() { return loadTask(); }

// Rounding up keeps a tile at 220 wide or less: a width of 900 gives 900 / 220 = 4.09, so 5
// columns. The lower bound of 1 covers a width of 0 before layout and keeps tileWidthFor() from
// dividing by zero.
int PosController::columnsFor(double width) { return std::max(1, int(std::ceil(width / 220.0))); }

double PosController::tileWidthFor(double width)
{
    // The gaps of 10 lie only between columns. For a width of 900 there are 5 columns and 4 gaps,
    // so a tile is (900 - 40) / 5 = 172 wide.
    const int columns = columnsFor(width);
    return (width - 10.0 * (columns - 1)) / columns;
}

void PosController::setParts(const QList<Part> &parts)
{
    m_parts = parts;
    // The cart gets the new stock before any signal goes out, so whatever reacts to catalogChanged
    // already reads matching quantities from it.
    m_cart->setStock(m_parts);
    // m_partText and m_partRows run parallel to m_parts: entry i of each belongs to the same part,
    // and shown() relies on that. Changing m_parts without rebuilding both would pair texts with
    // the wrong rows.
    m_partText.clear();
    m_partRows.clear();
    m_partText.reserve(m_parts.size());
    for (const Part &p : m_parts) {
        m_partText.append(p.hay());
        m_partRows.append(std::make_shared<const Part>(p));
    }
    // Passing the current devices on finishes the update for both lists: it rebuilds the device
    // rows, emits catalogChanged, filters again and refreshes the cart.
    setDevices(m_devices);
}

void PosController::setDevices(const QList<PosDevice> &devices)
{
    m_devices = devices;
    m_deviceText.clear();
    m_deviceRows.clear();
    // Same parallel layout as for parts. Rows are held by shared pointer, so a row already handed
    // out keeps its object alive after these lists are rebuilt.
    for (const PosDevice &d : m_devices) {
        m_deviceText.append(d.searchText());
        m_deviceRows.append(std::make_shared<const PosDevice>(d));
    }
    emit catalogChanged();
    updateShown();
    m_cart->refresh();
}

void PosController::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit filterChanged();
    updateShown();
}

void PosController::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit filterChanged();
    updateShown();
}

void PosController::setSearchText(const QString &text)
{
    // The raw text and the trimmed query change separately. Going from "ab" to "ab " updates the
    // field but leaves the query as it was, so nothing is filtered again.
    if (text != m_searchText) {
        m_searchText = text;
        emit searchTextChanged();
    }
    const QString q = text.trimmed();
    if (q != m_query) {
        m_query = q;
        emit filterChanged();
        updateShown();
    }
}

QStringList PosController::categories() const
{
    QStringList out;
    QSet<QString> seen;
    for (const Part &p : m_parts) {
        const QString c = p.category.trimmed();
        // Distinctness is by exact spelling after trimming, so "Oil" and "oil" both stay. The sort
        // below treats them as equal and, being stable, keeps them in catalogue order.
        if (!c.isEmpty() && !seen.contains(c)) {
            seen.insert(c);
            out.append(c);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return out;
}

QList<PosRow> PosController::shown() const
{
    const QString s = Fmt::latin(m_query).toLower();
    QList<PosRow> rows;
    // A category belongs to parts only, so choosing one hides the devices. Tab "p" also hides
    // them, tab "d" stops before the parts, and any other value, such as the initial empty one,
    // shows both with devices first.
    if (m_tab != QLatin1String("p") && m_category.isEmpty()) {
        for (qsizetype i = 0; i < m_devices.size(); ++i)
            if (s.isEmpty() || m_deviceText.at(i).contains(s))
                rows.append(PosRow{m_deviceRows.at(i), {}});
    }
    if (m_tab == QLatin1String("d"))
        return rows;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        // The stored category is trimmed before the comparison, so m_category has to be a trimmed
        // value as categories() returns it.
        if (!m_category.isEmpty() && m_parts.at(i).category.trimmed() != m_category)
            continue;
        if (!s.isEmpty() && !m_partText.at(i).contains(s))
            continue;
        // A row carries either a device or a part, with the other side null. Callers test device
        // first and otherwise use part without a further check.
        rows.append(PosRow{nullptr, m_partRows.at(i)});
    }
    return rows;
}

void PosController::updateShown() { m_shown->setRows(shown()); }

// --- cart ---

void PosController::add(const Part &part)
{
    const qint64 id = part.id;
    const int at = m_cart->lineOfPart(id);
    // The quantity held is read before the cart changes, because the stock test at the end needs
    // the count from before this piece.
    const qint64 held = at < 0 ? 0 : m_cart->lines().at(at).qty;
    if (at < 0) {
        CartLine line;
        // The letter keeps the kinds of line apart: part 7 becomes "p7" and device 7 becomes "d7".
        // editLinePriceTask() finds a line again by this key.
        line.key = QStringLiteral("p") + QString::number(id);
        line.partId = id;
        line.name = part.name;
        line.price = part.price;
        line.qty = 1;
        m_cart->append(line);
    } else {
        CartLine line = m_cart->lines().at(at);
        line.qty = Bounded::add(held, 1);
        m_cart->replace(at, line);
    }
    const qint64 stock = part.quantity;
    // Selling below zero is allowed and announced once, at the step that crosses the stock. With 3
    // in stock the fourth piece shows the message (held is 3), and the fifth does not (held is 4).
    if (stock == held)
        Toast::I().info(AppTranslations::I().trParams(
            QStringLiteral("pos.below_zero"), {{QStringLiteral("name"), part.name}, {QStringLiteral("n"), QString::number(stock)}}));
}

void PosController::putDevice(const PosDevice &device)
{
    CartLine line;
    line.key = QStringLiteral("d") + QString::number(device.id);
    line.deviceId = device.id;
    line.name = device.name;
    line.price = device.price;
    line.qty = 1;
    line.serial = device.serial;
    m_cart->append(line);
}

void PosController::toggleDevice(const PosDevice &device)
{
    const int at = m_cart->lineOfDevice(device.id);
    if (at >= 0)
        m_cart->remove(at);
    else
        putDevice(device);
}

void PosController::dec(const Part &part)
{
    const int at = m_cart->lineOfPart(part.id);
    // Going through setQty() makes the last step a removal: a quantity of 1 becomes 0, and the
    // line leaves the cart.
    if (at >= 0)
        setQty(at, Bounded::sub(m_cart->lines().at(at).qty, 1));
}

void PosController::setQty(int index, qint64 qty)
{
    if (index < 0 || index >= m_cart->size())
        return;
    // The removal comes before the device test, so a device line can be removed with 0 but can't
    // be given another quantity: it stays at the 1 that putDevice() set.
    if (qty <= 0) {
        m_cart->remove(index);
        return;
    }
    CartLine line = m_cart->lines().at(index);
    if (line.device())
        return;
    line.qty = qty;
    m_cart->replace(index, line);
}

void PosController::setPrice(int index, double price)
{
    if (index < 0 || index >= m_cart->size())
        return;
    CartLine line = m_cart->lines().at(index);
    line.price = price;
    m_cart->replace(index, line);
}

void PosController::addFree(const QString &name, double price)
{
    CartLine line;
    // A free item has no id to build a key from, so the clock supplies one. Each free item gets
    // its own line, even when name and price repeat.
    line.key = QStringLiteral("f") + QString::number(_micros());
    line.name = name;
    line.price = price;
    line.qty = 1;
    m_cart->append(line);
}

void PosController::tapRow(int row)
{
    // The row is a copy that shares ownership of its part or device. The cart change refreshes the
    // shown rows, and the object stays valid meanwhile.
    const std::optional<PosRow> r = m_shown->rowAt(row);
    if (!r)
        return;
    if (r->device)
        toggleDevice(*r->device);
    else
        add(*r->part);
}

void PosController::decRow(int row)
{
    const std::optional<PosRow> r = m_shown->rowAt(row);
    if (r && !r->device)
        dec(*r->part);
}

int PosController::count() const { return m_cart->pieces(); }

double PosController::subtotal() const { return m_cart->subtotal(); }

double PosController::total() const
{
    const double sub = subtotal();
    // The discount is capped at the subtotal here and not where it is stored, so it comes back
    // when the cart grows. With a discount of 80, a subtotal of 50 gives 0, and a subtotal of 120
    // gives 40.
    const double t = Money::round2(sub - std::min(m_discount, sub));
    return t > 0 ? t : 0.0;
}

QString PosController::subtotalText() const { return Fmt::money(subtotal(), currency()); }
QString PosController::totalText() const { return Fmt::money(total(), currency()); }
QString PosController::currency() const { return m_cart->currency(); }

void PosController::onCartChanged()
{
    m_shown->refresh();
    m_cart->refresh();
    emit cartChanged();
    emit totalsChanged();
}

// --- codes ---

std::optional<PosDevice> PosController::deviceOfSerial(const QString &code) const
{
    for (const PosDevice &d : m_devices) {
        // Devices without a serial are skipped, so an empty code can't match them. Case is
        // ignored, and the first match in catalogue order wins.
        if (!d.serial.isEmpty() && d.serial.compare(code, Qt::CaseInsensitive) == 0)
            return d;
    }
    return std::nullopt;
}

std::optional<Part> PosController::partOfCode(const QString &code) const
{
    for (const Part &p : m_parts) {
        if (p.hasCode(code))
            return p;
    }
    return std::nullopt;
}

bool PosController::findLocal(const QString &code, const std::optional<PosRow> &soleRow)
{
    // The order decides when a code fits several things: serial first, then part code, then the
    // sole shown row. A device already in the cart counts as found and stays there, whereas a
    // repeated part code adds one more piece.
    if (const auto d = deviceOfSerial(code)) {
        if (!m_cart->inCart(*d))
            putDevice(*d);
        return true;
    }
    if (const auto p = partOfCode(code)) {
        add(*p);
        return true;
    }
    if (soleRow) {
        if (soleRow->device) {
            if (!m_cart->inCart(*soleRow->device))
                putDevice(*soleRow->device);
        } else {
            add(*soleRow->part);
        }
        return true;
    }
    return false;
}

QCoro::Task<bool> PosController::findRemote(QString code)
{
    QPointer<PosController> self(this);
    QVariantMap reply;
    try {
        const QString endpoint = QStringLiteral("sales_products");
        const QVariantMap query{{QStringLiteral("code"), code}};
        reply = co_await ApiClient::I().get(endpoint, query);
    } catch (...) {
        // A failed request counts as not found, so lookup() goes on with its not-found path and no
        // separate error appears here.
        co_return false;
    }
    if (!self || !JsonRead::boolv(reply, QStringLiteral("found")))
        co_return false;
    const QVariantMap sent = JsonRead::mapv(reply, QStringLiteral("device"));
    if (!sent.isEmpty()) {
        const PosDevice device = PosDevice::fromJson(sent);
        // The service may return a device that the catalogue already lists. It is added only when
        // its id is new, so the grid gets no duplicate.
        const bool known = std::any_of(self->m_devices.cbegin(), self->m_devices.cend(),
                                       [&device](const PosDevice &d) { return d.id == device.id; });
        if (!known) {
            QList<PosDevice> devices = self->m_devices;
            devices.append(device);
            self->setDevices(devices);
        }
        if (!self->m_cart->inCart(device))
            self->putDevice(device);
        co_return true;
    }
    const QVariantMap sentPart = JsonRead::mapv(reply, QStringLiteral("data"));
    if (sentPart.isEmpty())
        co_return false;
    const Part part = Part::fromJson(sentPart);
    QList<Part> parts = self->m_parts;
    const qint64 id = part.id;
    const auto same = std::find_if(parts.begin(), parts.end(), [id](const Part &p) { return p.id == id; });
    // A part with a known id is replaced where it stands, which brings in its latest data without
    // moving it in the grid. A new one goes to the end.
    if (same != parts.end())
        *same = part;
    else
        parts.append(part);
    // The catalogue is updated before the part goes into the cart, so the cart already knows its
    // stock when the new line appears.
    self->setParts(parts);
    self->add(part);
    co_return true;
}

QCoro::Task<void> PosController::lookup(QString code, std::optional<PosRow> soleRow, bool fromField)
{
    if (code.isEmpty())
        co_return;
    // Local finds need no request and finish at once. A code from the scanner also clears the
    // search, while submit() has already emptied the field itself.
    if (findLocal(code, soleRow)) {
        if (!fromField)
            setSearchText({});
        co_return;
    }
    QPointer<PosController> self(this);
    const QString before = m_searchText;
    const bool found = co_await findRemote(code);
    if (!self)
        co_return;
    if (found) {
        // Only what this lookup saw in the field; later typing stays.
        if (self->m_searchText == before)
            self->setSearchText({});
        co_return;
    }
    // The code goes back only into an empty field, so anything typed during the request is kept.
    if (fromField && self->m_searchText.isEmpty())
        self->setSearchText(code);
    const SessionService &s = SessionService::I();
    if (s.can(QStringLiteral("inventory")) && !s.isTechnician())
        co_await self->offerProduct(code);
    else
        Toast::I().error(_t(QStringLiteral("pos.code_not_found")));
}

QCoro::Task<void> PosController::offerProduct(QString code)
{
    QPointer<PosController> self(this);
    const QString title = _t(QStringLiteral("pos.code_not_found"));
    const QString ok = _t(QStringLiteral("pos.add_product"));
    const QString text = code + u'\n' + _t(QStringLiteral("pos.add_product_q"));
    const bool yes = co_await confirmDialog(title, false, ok, text);
    if (!self || !yes)
        co_return;
    // The opener is copied into this coroutine, so the callable and whatever it captured live
    // until the form closes, even if the controller is destroyed or given another opener
    // meanwhile.
    const PartFormOpener open = self->m_partForm ? self->m_partForm : PartFormOpener(openPartFormFor);
    const std::optional<Part> part = co_await open(code);
    if (!self || !part)
        co_return;
    // The new part is taken from the reloaded catalogue, not from the form's answer. If it isn't
    // in the list after the load, for instance because the load failed, nothing goes into the
    // cart.
    co_await self->loadTask();
    if (!self)
        co_return;
    const qint64 id = part->id;
    for (const Part &p : self->m_parts) {
        if (p.id == id) {
            self->add(p);
            break;
        }
    }
}

QCoro::Task<void> PosController::code(QString text)
{
    const QString c = _code(text);
    std::optional<PosRow> sole;
    // The single shown row counts only when the code is what the field holds. Without this test,
    // scanning an unknown code while one row happens to be shown would sell that row.
    if (!c.isEmpty() && c == m_searchText.trimmed()) {
        // The shown rows are those of the search as it stands: no second filtering.
        const QList<PosRow> &rows = m_shown->rows();
        if (rows.size() == 1)
            sole = rows.first();
    }
    co_await lookup(c, sole, false);
}

void PosController::submit(const QString &fieldText)
{
    const QString c = _code(fieldText);
    std::optional<PosRow> sole;
    if (!c.isEmpty() && c == fieldText.trimmed()) {
        // The shown rows are those of the search as it stands: no second filtering.
        const QList<PosRow> &rows = m_shown->rows();
        if (rows.size() == 1) {
            // The rows must belong to this very text, and the text must match no serial or part
            // code. An exact code is therefore looked up even when several rows contain it. The
            // field keeps its text here, so the rows stay for the choice.
            sole = rows.first();
        } else if (rows.size() > 1 && _code(m_searchText) == c && !deviceOfSerial(c) && !partOfCode(c)) {
            // A name several rows match: the user picks one of them.
            emit chooseResult();
            return;
        }
    }
    // Emptying the field filters the rows again, so the sole row has to be copied before this
    // point. Clearing at once leaves the field free for the next code while the lookup runs.
    setSearchText({});
    emit focusSearch();
    runDetached(lookup(c, sole, true), _area());
}

QCoro::Task<void> PosController::scanTask()
{
    QPointer<PosController> self(this);
    const QString picked = co_await scanCode();
    if (!self || picked.isEmpty())
        co_return;
    co_await self->code(picked);
}

void PosController::scan() { runDetached(scanTask(), _area()); }

// --- sale ---

void PosController::setClient(const std::optional<SaleClient> &client)
{
    if (client == m_client)
        return;
    m_client = client;
    emit clientChanged();
}

void PosController::setMethod(const QString &method)
{
    if (method == m_method)
        return;
    m_method = method;
    emit methodChanged();
}

void PosController::setDiscount(double discount)
{
    // Rounding comes before the comparison, so two inputs that round to the same amount cause no
    // second signal.
    discount = Money::round2(discount);
    if (discount == m_discount)
        return;
    m_discount = discount;
    emit totalsChanged();
}

QVariantMap PosController::saleBody(double paidNow) const
{
    QVariantList items;
    for (const CartLine &l : m_cart->lines())
        items.append(l.toJson());
    const double t = total();
    const bool account = m_method == QLatin1String("account");
    return {{QStringLiteral("items"), items},
            {QStringLiteral("client_id"), client().id},
            {QStringLiteral("discount"), std::min(m_discount, subtotal())},
            {QStringLiteral("method"), m_method},
            {QStringLiteral("paid"), account ? std::min(Money::round2(paidNow), t) : t},
            {QStringLiteral("note"), QString()},
            {QStringLiteral("request_id"), m_requestId}};
}

QCoro::Task<std::optional<SaleMade>> PosController::checkout(double paidNow)
{
    if (m_cart->size() == 0 || m_busy)
        co_return std::nullopt;
    // An unpaid rest needs a customer to owe it. With a total of 120, paying 100 on account is
    // refused without one, while paying 120 passes.
    if (m_method == QLatin1String("account") && paidNow < total() && !hasClient()) {
        Toast::I().error(_t(QStringLiteral("pos.need_client")));
        co_return std::nullopt;
    }
    QPointer<PosController> self(this);
    // The body and the sold lines are both taken before the wait. The cart may change while the
    // request runs, and the stock must go down by what was sent, not by what the cart holds later.
    const QVariantMap body = saleBody(paidNow);
    const QList<CartLine> sold = m_cart->lines();
    setBusy(true);
    QVariantMap answer;
    try {
        const QString endpoint = QStringLiteral("sales_create");
        answer = co_await ApiClient::I().post(endpoint, body);
    } catch (...) {
        // The cart and the request id stay as they are after a failure, so another try of the same
        // sale carries the same id. Busy has to be cleared on this path too, or checkout() would
        // refuse every later call.
        if (self) {
            Toast::I().error(std::current_exception());
            self->setBusy(false);
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    // The catalogue follows the sale: sold devices leave, sold stock goes down.
    QSet<qint64> devices;
    // Quantities are summed per part id, so several lines of one part would lower its stock by
    // their total. Free items have neither id and change nothing.
    QHash<qint64, qint64> pieces;
    for (const CartLine &l : sold) {
        if (l.deviceId)
            devices.insert(*l.deviceId);
        else if (l.partId) {
            qint64 &n = pieces[*l.partId];
            n = Bounded::add(n, l.qty);
        }
    }
    QList<PosDevice> leftDevices;
    for (const PosDevice &d : self->m_devices)
        if (!devices.contains(d.id))
            leftDevices.append(d);
    QList<Part> parts = self->m_parts;
    for (Part &p : parts) {
        const auto it = pieces.constFind(p.id);
        if (it != pieces.constEnd())
            p.quantity = Bounded::sub(p.quantity, *it);
    }
    // The devices are set directly and announced by setParts(), so listeners see the sold devices
    // and the lowered stock in one catalogChanged.
    self->m_devices = leftDevices;
    self->setParts(parts);
    self->setBusy(false);
    co_return std::optional<SaleMade>(SaleMade::fromJson(answer));
}

void PosController::reset()
{
    m_cart->clear();
    setClient(std::nullopt);
    setMethod(QStringLiteral("cash"));
    setDiscount(0);
    // setDiscount(0) doesn't touch this text, and payTask() refuses to pay while it is set, so an
    // old refusal would block the next sale.
    m_discountError.clear();
    m_requestId = _rid();
}

QString PosController::_rid()
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // The random part separates ids drawn within the same microsecond. Being below 2^30, it takes
    // at most 6 digits in base 36.
    const quint32 random = QRandomGenerator::global()->bounded(quint32(1) << 30);
    return QStringLiteral("a") + QString::number(micros, 36) + QString::number(random, 36);
}

// --- checkout flow ---

QCoro::Task<void> PosController::openCheckoutTask()
{
    if (m_cart->size() == 0 || m_checkout != 0)
        co_return;
    QPointer<PosController> self(this);
    SheetHost::Handle shown = openPosCheckout(this);
    // A value other than 0 marks the checkout as open. It blocks a second sheet and tells
    // payTask() which one to complete.
    m_checkout = shown.id;
    const QVariant result = co_await std::move(shown.result);
    if (!self)
        co_return;
    // The mark is cleared before afterSale(), so the next checkout can open without waiting for
    // the done sheet to close. A result of another type means the sheet closed without a sale, and
    // the cart stays.
    self->m_checkout = 0;
    if (result.metaType() == QMetaType::fromType<SaleMade>()) // pay() closed it with the sale
        co_await self->afterSale(result.value<SaleMade>());
}

void PosController::openCheckout() { runDetached(openCheckoutTask(), _area()); }

QCoro::Task<bool> PosController::payTask(QString paidNowText)
{
    const QString tooLarge = moneyError(paidNowText);
    if (!tooLarge.isEmpty() || !m_discountError.isEmpty()) {
        Toast::I().error(tooLarge.isEmpty() ? m_discountError : tooLarge);
        co_return false;
    }
    QPointer<PosController> self(this);
    const std::optional<SaleMade> answer = co_await checkout(parseMoney(paidNowText));
    // The result tells whether the sale was recorded, so it is true even if the controller went
    // away during the request.
    if (!answer || !self)
        co_return bool(answer);
    // Just one side runs afterSale(): the waiting openCheckoutTask() when the sheet is still open,
    // or this coroutine when it was closed while the request ran. Doing both would reset twice and
    // print a second receipt.
    if (self->m_checkout != 0)
        SheetHost::I().complete(self->m_checkout, QVariant::fromValue(*answer)); // openCheckoutTask goes on from here
    else
        co_await self->afterSale(*answer);
    co_return true;
}

void PosController::pay(const QString &paidNowText) { runDetached(payTask(paidNowText), _area()); }

QCoro::Task<void> PosController::afterSale(SaleMade made)
{
    QPointer<PosController> self(this);
    const Sale sale = made.sale;
    const ReceiptSettings receipt = m_receipt;
    // The reset comes before printing and the done sheet, so the recorded sale can't be sent again
    // from the old cart. What follows works on the copies taken above.
    reset();
    if (receipt.autoPrint) {
        const ReceiptPrinter print = m_printer ? m_printer : ReceiptPrinter([](Sale s, ReceiptSettings r) {
            return ReceiptPdf::printSale(std::move(s), std::move(r));
        });
        // Printing runs on its own, so a slow printer doesn't hold back the done sheet, and a
        // failure shows only as a toast. The lambda captures nothing and takes its data as
        // parameters, because those are copied into the coroutine, whereas captures would die with
        // the temporary lambda.
        runDetached(
            [](ReceiptPrinter print, Sale sale, ReceiptSettings receipt) -> QCoro::Task<void> {
                try {
                    co_await print(sale, receipt);
                } catch (...) {
                    Toast::I().error(std::current_exception());
                }
            }(print, sale, receipt),
            _area());
    }
    // A named argument: GCC 12 destroys a braced temporary in a co_await twice.
    SaleDoneArgs done{sale, made.warnings, receipt};
    co_await showSaleDoneSheet(std::move(done));
    if (self)
        emit self->focusSearch();
}

QCoro::Task<void> PosController::editLinePriceTask(int index)
{
    if (index < 0 || index >= m_cart->size())
        co_return;
    QPointer<PosController> self(this);
    // The line is copied because the cart may change during the dialog. Its key finds it again
    // afterwards, and if the line has been removed, the typed price is dropped.
    const CartLine line = m_cart->lines().at(index);
    LinePriceArgs ask{line.name, moneyInput(line.price), currency()};
    const std::optional<QString> typed = co_await askLinePrice(std::move(ask));
    if (!self || !typed)
        co_return;
    if (const QString tooLarge = moneyError(*typed); !tooLarge.isEmpty()) {
        Toast::I().error(tooLarge);
        co_return;
    }
    // The line may have moved while the dialog was open.
    const QList<CartLine> &lines = self->m_cart->lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).key == line.key) {
            self->setPrice(int(i), parseMoney(*typed));
            break;
        }
    }
}

void PosController::editLinePrice(int index) { runDetached(editLinePriceTask(index), _area()); }

QCoro::Task<void> PosController::pickClientTask()
{
    QPointer<PosController> self(this);
    const std::optional<SaleClient> picked = co_await pickSaleClient();
    // Closing the sheet without a pick keeps the current customer; taking the customer off is left
    // to clearClient().
    if (self && picked)
        self->setClient(picked);
}

void PosController::pickClient() { runDetached(pickClientTask(), _area()); }

QCoro::Task<void> PosController::freeItemTask()
{
    QPointer<PosController> self(this);
    const std::optional<FreeItemTyped> item = co_await askFreeItem(currency());
    if (!self || !item)
        co_return;
    const QString name = item->name.trimmed();
    // The price is checked first, so an amount that is too large is reported even with an empty
    // name. An empty or blank name alone adds nothing and shows no message.
    if (const QString tooLarge = moneyError(item->price); !tooLarge.isEmpty())
        Toast::I().error(tooLarge);
    else if (!name.isEmpty())
        self->addFree(name, parseMoney(item->price));
}

void PosController::freeItem() { runDetached(freeItemTask(), _area()); }

QString PosController::discountInput() const { return moneyInput(m_discount); }

void PosController::setDiscountText(const QString &text)
{
    // A discount beyond the largest amount stays refused until it is corrected.
    m_discountError = moneyError(text);
    setDiscount(parseMoney(text));
}

QString PosController::changeText(const QString &receivedText) const
{
    const double received = parseMoney(receivedText);
    const double t = total();
    // Change appears only when more than the total was received: 50 for a total of 37.50 gives
    // 12.50. An exact or smaller amount gives an empty string.
    return received > t ? Fmt::money(Money::round2(received - t), currency()) : QString();
}

QString PosController::accountNote(const QString &paidNowText) const
{
    if (!hasClient())
        return _t(QStringLiteral("pos.need_client"));
    const double t = total();
    // The payment is capped at the total, so the amount owed can't go negative: with a total of
    // 120, paying 50 leaves 70 and paying 200 leaves 0.
    const double owed = Money::round2(t - std::min(parseMoney(paidNowText), t));
    return AppTranslations::I().trParams(QStringLiteral("pos.on_account_note"),
                                         {{QStringLiteral("amount"), Fmt::money(owed, currency())},
                                          {QStringLiteral("name"), client().name}});
}

void PosController::plusLine(int index)
{
    if (index < 0 || index >= m_cart->size())
        return;
    const CartLine line = m_cart->lines().at(index);
    const qint64 qty = line.qty;
    // Same rule as in add(): the message comes when the line holds exactly the stock, just before
    // the piece that goes below it. Lines for which the cart finds no part skip it.
    if (const auto part = m_cart->partOfLine(line); part && part->quantity == qty)
        Toast::I().info(AppTranslations::I().trParams(
            QStringLiteral("pos.below_zero"),
            {{QStringLiteral("name"), line.name}, {QStringLiteral("n"), QString::number(qty)}}));
    setQty(index, Bounded::add(qty, 1));
}

void PosController::openHistory() { runDetached(AppNav::to(Routes::SalesHistory), _area()); }

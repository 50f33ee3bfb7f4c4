/*
 * Loads the stock items and the available traded devices side by side, keeps them in lists matched
 * by index, and pushes the rows that fit the tab and the search into one list model. start()
 * subscribes to data changes and runs the first load; sold devices form a separate list, asked for
 * when their tab is first opened and refreshed with later loads. Tickets drop answers that a newer
 * request has overtaken. Scanning, adding and opening a product end in a reload, while the public
 * switch patches its row in place. The device card's texts are built here too.
 */
#include "core/nav/sheet_names.h"
#include "features/common/shared_sheets.h"
#include "features/products/products_controller.h"

#include "core/api/all_settled.h"
#include "core/api/api_client.h"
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
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "core/widgets/failure_view.h"
#include "domain/catalog/traded_device.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("products");
QString ui(const QString &key) { return AppTranslations::I().tr(key); }
bool can(const char *name) { return SessionService::I().can(QString::fromLatin1(name)); }

// The kind of a row and the prefix of its key: part 5 and device 5 share a number, yet their rows
// are "p5" and "d5".
const QString kPart = QStringLiteral("p");
const QString kDevice = QStringLiteral("d");
} // namespace

// Fills the three lists in step: shown() looks up the search text, the device and the row by the
// same index, so none may be changed in length alone.
void ProductsController::Devices::set(const QList<QVariantMap> &records)
{
    items.clear();
    rows.clear();
    hay.clear();
    items.reserve(records.size());
    rows.reserve(records.size());
    hay.reserve(records.size());
    for (const QVariantMap &record : records) {
        const TradedDevice d = TradedDevice::fromJson(record);
        items.append(d);
        rows.append({kDevice + QString::number(d.id), kDevice, record});
        hay.append(d.hay());
    }
}

ProductsController::ProductsController(const QString &tab, QObject *parent)
    : QObject(parent), m_model(new RecordListModel(this)), m_tab(tab)
{
    // The tabs depend on the user's permissions, so a tab the user may not see falls back to
    // "all".
    if (!tabs().contains(m_tab))
        m_tab = QStringLiteral("all");
    scanner = [] { return scanCode(); };
    m_model->setLoader([this] { load(); });
    syncModel();
}

void ProductsController::syncModel()
{
    // The sold list's loading state counts only on its own tab, so that request never marks the
    // other tabs as loading.
    const bool sold = m_tab == QLatin1String("sold");
    // The failure shows only while nothing was loaded; the sold tab has its own placeholder.
    const bool failed = m_error && empty();
    m_model->setState(m_loading || (sold && m_soldLoading), failed ? m_error->code : QString(),
                      failed ? m_error->message() : QString());
}

ProductsController::~ProductsController() = default;

ProductsController *ProductsController::scoped(const QString &tab)
{
    return Scoped::put<ProductsController>([tab] {
        auto *c = new ProductsController(tab);
        c->start();
        return c;
    });
}

void ProductsController::start()
{
    // A second start() loads again but must not subscribe twice, or each data change would trigger
    // two loads.
    if (!m_subscription.active())
        m_subscription = DataSync::I().listen([this] { load(); }, this);
    load();
    // A controller opened directly on the sold tab never passes through setTab(), so the first
    // sold request is made here.
    if (m_tab == QLatin1String("sold"))
        loadSold();
}

void ProductsController::close()
{
    m_subscription.dispose();
}

bool ProductsController::canParts() const { return can("inventory"); }
bool ProductsController::canDevices() const { return can("trading"); }

QStringList ProductsController::tabs() const
{
    // "all" and "public" are there for everyone; the device permission adds both "devices" and
    // "sold". The order here is the order of the tab items.
    QStringList out{QStringLiteral("all")};
    if (canParts())
        out.append(QStringLiteral("parts"));
    if (canDevices())
        out.append(QStringLiteral("devices"));
    out.append(QStringLiteral("public"));
    if (canDevices())
        out.append(QStringLiteral("sold"));
    return out;
}

QVariant ProductsController::errorValue() const { return errorViewValue(m_error); }

void ProductsController::setSearchText(const QString &text)
{
    if (text != m_searchText) {
        m_searchText = text;
        emit searchChanged();
    }
    // The raw text is kept for the field, the trimmed text for the filter: going from "abc" to
    // "abc " updates the field but leaves the rows alone.
    const QString trimmed = text.trimmed();
    if (trimmed == m_search)
        return;
    m_search = trimmed;
    emit searchChanged();
    refreshShown();
}

void ProductsController::setTab(const QString &tab)
{
    if (!tabs().contains(tab))
        return;
    if (tab != m_tab) {
        m_tab = tab;
        emit tabChanged();
        refreshShown();
        syncModel();
    }
    // Checked even when the tab did not change. Once requested, the sold list is not asked for
    // again here; loadTask() refreshes it.
    if (tab == QLatin1String("sold") && !m_soldRequested)
        loadSold();
}

// Counts the loaded lists and ignores the search. "all" leaves the sold devices out, and an
// unknown tab gives 0.
int ProductsController::count(const QString &tab) const
{
    if (tab == QLatin1String("all"))
        return int(m_parts.size() + m_devices.size());
    if (tab == QLatin1String("parts"))
        return int(m_parts.size());
    if (tab == QLatin1String("devices"))
        return int(m_devices.size());
    if (tab == QLatin1String("sold"))
        return int(m_sold.size());
    if (tab == QLatin1String("public")) {
        int n = 0;
        for (const Part &p : m_parts)
            n += p.showPublic ? 1 : 0;
        for (const TradedDevice &d : m_devices.items)
            n += d.showPublic ? 1 : 0;
        return n;
    }
    return 0;
}

qint64 ProductsController::low() const
{
    qint64 n = 0;
    for (const Part &p : m_parts)
        n += p.low ? 1 : 0;
    return n;
}

qint64 ProductsController::units() const
{
    qint64 n = 0;
    // A negative quantity counts as zero instead of reducing the total: 3, -2 and 5 give 8 units.
    for (const Part &p : m_parts)
        n += qMax<qint64>(0, p.quantity);
    return n;
}

// Adds the cost of the units in stock and what each available device has cost so far. Three units
// at 10 and a device bought for 200 with 50 of repairs give 280.
double ProductsController::stockValue() const
{
    double v = 0;
    for (const Part &p : m_parts)
        v += p.cost * double(qMax<qint64>(0, p.quantity));
    for (const TradedDevice &d : m_devices.items)
        v += d.buyPrice + d.repairCost;
    return v;
}

QVariantList ProductsController::figures() const
{
    QVariantList out;
    // The last argument is the tab belonging to the card, empty when it has none.
    auto card = [&out](const char *key, const QString &label, double value, const char *accent, const char *tab) {
        out.append(QVariant::fromValue(ProductFigure{QString::fromLatin1(key), label, value, QString::fromLatin1(accent),
                                                     QString::fromLatin1(tab)}));
    };
    if (can("finance"))
        card("value", ui(QStringLiteral("prod.kpi_value")), stockValue(), "blue", "");
    if (canDevices())
        card("devices", ui(QStringLiteral("prod.kpi_devices")), double(m_devices.size()), "brand", "devices");
    // The figure is the number of different items, while the label is given the units: two items
    // with 3 and 5 units show the value 2 and a label for 8.
    if (canParts()) {
        card("parts",
             AppTranslations::I().trCount(QStringLiteral("prod.kpi_items"), units()),
             double(m_parts.size()), "green", "parts");
        const qint64 n = low();
        card("low", ui(QStringLiteral("prod.kpi_low")), double(n), n >= 1 ? "red" : "green", "");
    }
    return out;
}

QVariantList ProductsController::tabItems() const
{
    QVariantList out;
    for (const QString &t : tabs()) {
        // An empty sold list gets -1, meaning no badge, because it is also empty before it was
        // first requested.
        const bool noBadge = t == QLatin1String("sold") && m_sold.isEmpty();
        out.append(QVariant::fromValue(ProductTab{t, ui(QStringLiteral("prod.tab_") + t), noBadge ? -1 : count(t)}));
    }
    return out;
}

QList<RecordListModel::Row> ProductsController::shown() const
{
    QList<RecordListModel::Row> out;
    // The query is put in lower case once, and each search text is expected to be lower case
    // already, as the match itself is case-sensitive.
    const QString q = Fmt::latin(m_search).toLower();
    auto hit = [&q](const QStringList &hay, qsizetype i) { return q.isEmpty() || hay.at(i).contains(q); };
    if (m_tab == QLatin1String("sold")) {
        for (qsizetype i = 0; i < m_sold.items.size(); ++i)
            if (hit(m_sold.hay, i))
                out.append(m_sold.rows.at(i));
        return out;
    }
    // "all" and "public" pass through both blocks below, devices first and parts after them;
    // "public" also drops whatever is not shown publicly.
    const bool onlyPublic = m_tab == QLatin1String("public");
    if (m_tab != QLatin1String("parts")) {
        for (qsizetype i = 0; i < m_devices.items.size(); ++i)
            if (hit(m_devices.hay, i) && (!onlyPublic || m_devices.items.at(i).showPublic))
                out.append(m_devices.rows.at(i));
    }
    if (m_tab != QLatin1String("devices")) {
        for (qsizetype i = 0; i < m_parts.size(); ++i)
            if (hit(m_partHay, i) && (!onlyPublic || m_parts.at(i).showPublic))
                out.append(m_partRows.at(i));
    }
    return out;
}

void ProductsController::refreshShown()
{
    m_model->setRows(shown());
}

void ProductsController::setParts(const QList<QVariantMap> &records)
{
    m_parts.clear();
    m_partRows.clear();
    m_partHay.clear();
    m_parts.reserve(records.size());
    m_partRows.reserve(records.size());
    m_partHay.reserve(records.size());
    for (const QVariantMap &record : records) {
        const Part p = Part::fromJson(record);
        m_parts.append(p);
        m_partRows.append({kPart + QString::number(p.id), kPart, record});
        // The specifications are added to the part's own search text, so a search finds them too.
        m_partHay.append(p.hay() + u' ' + p.specText().toLower());
    }
}

void ProductsController::setLoading(bool on)
{
    if (on == m_loading)
        return;
    m_loading = on;
    syncModel();
    emit loadingChanged();
}

void ProductsController::setSoldLoading(bool on)
{
    if (on == m_soldLoading)
        return;
    m_soldLoading = on;
    syncModel();
    emit loadingChanged();
}

void ProductsController::setError(std::optional<ApiException> e)
{
    // Clearing an error that is not there stays silent; a new error is always announced, even if
    // it equals the last one.
    if (!e && !m_error)
        return;
    m_error = std::move(e);
    syncModel();
    emit errorChanged();
}

// Asks page after page until one comes back short or kDevicePages is reached, so a full page
// always leads to another request below that limit. The rows are wrapped under "data" like a
// single answer, which lets loadTask() read both results alike. A failing page throws and loses
// the pages before it.
QCoro::Task<QVariantMap> ProductsController::devicePages()
{
    QVariantList rows;
    for (int page = 1; page <= kDevicePages; ++page) {
        const QVariantMap query{{QStringLiteral("status"), QStringLiteral("available")},
                                {QStringLiteral("limit"), kDevicePage},
                                {QStringLiteral("page"), page}};
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("inventory_list"), query);
        const QList<QVariantMap> got = JsonRead::listv(answer, QStringLiteral("data"));
        for (const QVariantMap &r : got)
            rows.append(r);
        if (got.size() < kDevicePage)
            break;
    }
    co_return QVariantMap{{QStringLiteral("data"), rows}};
}

QCoro::Task<void> ProductsController::loadTask()
{
    QPointer<ProductsController> self(this);
    // Several loads can overlap. Only the newest ticket may write its answer; an older run leaves
    // without touching the loading flag, which the newest one clears.
    const NewestAnswer::Ticket run = m_newest.next();
    // The loading state is set only when there is nothing to show, so a refresh keeps the present
    // rows on screen.
    if (m_parts.isEmpty() && m_devices.items.isEmpty())
        setLoading(true);
    setError(std::nullopt);
    // Read once before the await: the answers are picked by position below, so the permissions
    // must be those the calls were made with.
    const bool parts = canParts();
    const bool devices = canDevices();
    std::vector<QCoro::Task<QVariantMap>> calls;
    if (parts)
        calls.push_back(ApiClient::I().get(QStringLiteral("parts_list")));
    if (devices)
        calls.push_back(devicePages());
    // Each call settles on its own, so when one fails the other's answer is still taken and the
    // failed list keeps its old content.
    const QList<Settled> got = co_await allSettled(std::move(calls));
    if (!self || !self->m_newest.isCurrent(run))
        co_return;
    int at = 0;
    if (parts) {
        const Settled &s = got.at(at++);
        if (s.ok()) {
            self->m_labelSettings = LabelSettings::fromJson(JsonRead::mapv(s.value, QStringLiteral("label")));
            self->setParts(JsonRead::listv(s.value, QStringLiteral("data")));
        }
    }
    if (devices) {
        const Settled &s = got.at(at++);
        if (s.ok())
            self->m_devices.set(JsonRead::listv(s.value, QStringLiteral("data")));
    }
    emit self->listsChanged();
    self->refreshShown();
    // Only the first failure is kept, and other exceptions are wrapped so that the error always is
    // an ApiException. The sold list is refreshed only after a load without failures.
    if (const std::exception_ptr failure = firstFailure(got)) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &e) {
            self->setError(e);
        } catch (const std::exception &e) {
            self->setError(ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QString::fromUtf8(e.what())));
        }
    } else if (self->m_soldRequested) {
        self->loadSold();
    }
    self->setLoading(false);
}

void ProductsController::load()
{
    runDetached(loadTask(), kArea);
}

QCoro::Task<void> ProductsController::loadSoldTask()
{
    if (!canDevices())
        co_return;
    QPointer<ProductsController> self(this);
    const NewestAnswer::Ticket run = m_newestSold.next();
    // Set before the request, so returning to the tab does not ask again, and a failed request is
    // repeated by the next successful load.
    m_soldRequested = true;
    if (m_sold.items.isEmpty())
        setSoldLoading(true);
    try {
        const QVariantMap query{{QStringLiteral("status"), QStringLiteral("sold")}, {QStringLiteral("limit"), kDevicePage}};
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("inventory_list"), query);
        if (!self || !self->m_newestSold.isCurrent(run))
            co_return;
        self->m_sold.set(JsonRead::listv(answer, QStringLiteral("data")));
        emit self->listsChanged();
        self->refreshShown();
    } catch (...) {
        // Sold devices are an extra: a failure keeps what is shown.
    }
    // An overtaken run leaves the flag alone, since the newer request is still using it.
    if (self && self->m_newestSold.isCurrent(run))
        self->setSoldLoading(false);
}

void ProductsController::loadSold()
{
    runDetached(loadSoldTask(), kArea);
}

QCoro::Task<void> ProductsController::scanTask()
{
    QPointer<ProductsController> self(this);
    const QString code = Fmt::latin((co_await scanner()).trimmed());
    if (!self || code.isEmpty())
        co_return;
    const QString lower = code.toLower();
    bool found = false;
    // A match has to be the whole barcode or SKU, or a device's serial number, regardless of case.
    // as_const keeps the loop from detaching the shared list.
    for (const Part &p : std::as_const(self->m_parts))
        found = found || p.barcode.toLower() == lower || p.sku.toLower() == lower;
    for (const TradedDevice &d : std::as_const(self->m_devices.items))
        found = found || d.serial.toLower() == lower;
    // The search is set even without a match, so the list shows the scanned code's result in
    // either case.
    self->setSearchText(code);
    if (found) {
        // The match came from the parts or the available devices, neither of which the sold tab
        // lists.
        if (self->m_tab == QLatin1String("sold"))
            self->setTab(QStringLiteral("all"));
        co_return;
    }
    if (!canAddProducts()) {
        Toast::I().error(ui(QStringLiteral("parts.scan_not_found")));
        co_return;
    }
    Toast::I().info(ui(QStringLiteral("parts.scan_new")));
    const bool added = co_await addProduct(code);
    if (added && self)
        co_await self->loadTask();
}

void ProductsController::scan()
{
    runDetached(scanTask(), kArea);
}

QCoro::Task<void> ProductsController::addTask()
{
    QPointer<ProductsController> self(this);
    const bool added = co_await addProduct();
    if (added && self)
        co_await self->loadTask();
}

void ProductsController::add()
{
    runDetached(addTask(), kArea);
}

// Takes the device by value, because a reload during the request can replace the list it came
// from. The new state shows at once and is taken back if the post fails.
QCoro::Task<void> ProductsController::togglePublicTask(TradedDevice device)
{
    QPointer<ProductsController> self(this);
    const bool on = !device.showPublic;
    const qint64 id = device.id;
    // Looks the device up by id on every call, as its index may have changed since; a device no
    // longer listed is left alone. The controller is an argument because after the await it may be
    // gone.
    auto put = [id](ProductsController *c, bool state) {
        for (qsizetype i = 0; i < c->m_devices.items.size(); ++i) {
            if (c->m_devices.items.at(i).id != id)
                continue;
            c->m_devices.items[i].showPublic = state;
            RecordListModel::Row &row = c->m_devices.rows[i];
            // deviceView() builds the card from the record, so the record must change together
            // with the item.
            row.record.insert(QStringLiteral("i_show_public"), state);
            c->m_model->patch(row.key, row.record);
            emit c->listsChanged();
            return;
        }
    };
    put(this, on);
    try {
        const QVariantMap body{{QStringLiteral("type"), QStringLiteral("d")}, {QStringLiteral("id"), id}, {QStringLiteral("on"), on ? 1 : 0}};
        co_await ApiClient::I().post(QStringLiteral("products_public"), body);
        Toast::I().success(ui(on ? QStringLiteral("prod.shown") : QStringLiteral("prod.hidden")));
    } catch (...) {
        if (self)
            put(self, !on);
        Toast::I().error(std::current_exception());
    }
}

void ProductsController::togglePublic(const QVariant &id)
{
    const qint64 wanted = JsonRead::intOf(id);
    for (const TradedDevice &d : std::as_const(m_devices.items))
        if (d.id == wanted) {
            runDetached(togglePublicTask(d), kArea);
            return;
        }
}

QCoro::Task<void> ProductsController::openDeviceTask(qint64 id)
{
    QPointer<ProductsController> self(this);
    co_await AppNav::to(Routes::TradingDetail, id);
    // The device may have been changed on its page, so the lists are loaded again afterwards.
    if (self)
        co_await self->loadTask();
}

void ProductsController::openDevice(const QVariant &id)
{
    runDetached(openDeviceTask(RouteArgs::number(RouteArgs::plain(id)).value_or(0)), kArea);
}

// A technician is refused before the permissions are looked at; otherwise either permission is
// enough.
bool canAddProducts()
{
    if (SessionService::I().isTechnician())
        return false;
    return can("inventory") || can("trading");
}

QCoro::Task<bool> addProduct(QString barcode)
{
    const bool parts = can("inventory");
    const bool devices = can("trading");
    // With exactly one of the two permissions the kind is settled; otherwise the sheet asks.
    // Closing it without a choice gives an empty kind and ends in false.
    QString kind = parts && !devices ? QStringLiteral("p") : devices && !parts ? QStringLiteral("d") : QString();
    if (kind.isEmpty()) {
        const QVariant chosen = co_await showAppSheet(Sheets::ChooseProductSheet);
        kind = chosen.toString();
    }
    if (kind == QLatin1String("p")) {
        const std::optional<Part> saved = co_await showPartForm(barcode);
        co_return saved.has_value();
    }
    if (kind == QLatin1String("d")) {
        const QVariant made = co_await AppNav::full(Routes::TradingForm);
        // A string result counts as no id, even one made of digits, and ids below 1 are refused
        // too.
        const std::optional<qint64> id = made.typeId() == QMetaType::QString ? std::nullopt : RouteArgs::number(made);
        if (!id || *id <= 0)
            co_return false;
        // Runs detached, so the caller learns of the new device and can reload without waiting for
        // its page.
        runDetached(AppNav::to(Routes::TradingDetail, *id), kArea);
        co_return true;
    }
    co_return false;
}

// Only "used" has graded colours: "good" gives amber with the grade joined to the text, and a
// missing or unknown grade gives grey. Every other condition is green, and an empty one gives no
// text or tone.
DeviceCard::Condition DeviceCard::condition(const TradedDevice &d)
{
    const QString cond = d.condition;
    if (cond.isEmpty())
        return {};
    QString text = ui(QStringLiteral("prod.cond_") + cond);
    QString tone = QStringLiteral("green");
    if (cond == QLatin1String("used")) {
        const QString grade = d.grade;
        static const QHash<QString, QString> tones{{QStringLiteral("excellent"), QStringLiteral("green")},
                                                   {QStringLiteral("very_good"), QStringLiteral("blue")},
                                                   {QStringLiteral("good"), QStringLiteral("amber")},
                                                   {QStringLiteral("needs_repair"), QStringLiteral("red")}};
        tone = tones.value(grade, QStringLiteral("grey"));
        if (!grade.isEmpty())
            text = Bidi::join({text, ui(QStringLiteral("prod.grade_") + grade)});
    }
    return {text, tone};
}

QString DeviceCard::subLine(const TradedDevice &d)
{
    const QStringList specs = d.specValues(3);
    // Empty pieces are left out before joining, so no separator stands alone.
    QStringList parts;
    if (!specs.isEmpty())
        parts.append(Bidi::join(specs));
    if (!d.serial.isEmpty())
        parts.append(d.serial);
    return Bidi::join(parts, QStringLiteral("  ·  "));
}

QString DeviceCard::priceText(const TradedDevice &d)
{
    return d.sellPrice > 0 ? Fmt::money(d.sellPrice, d.sellCurrency()) : QStringLiteral("—");
}

QString DeviceCard::profitText(const TradedDevice &d)
{
    // Without a selling price there is no profit text, matching the dash of priceText(); users
    // without the finance permission never get one.
    if (!can("finance") || d.sellPrice <= 0)
        return {};
    return AppTranslations::I().trParams(QStringLiteral("prod.profit"),
                                         {{QStringLiteral("n"), Bidi::isolate(Fmt::money(d.profit(), d.sellCurrency()))}});
}

DeviceCardView ProductsPageState::deviceView(const QVariantMap &record, int) const
{
    const TradedDevice d = TradedDevice::fromJson(record);
    const DeviceCard::Condition cond = DeviceCard::condition(d);
    DeviceCardView v;
    v.id = d.id;
    v.name = d.name;
    v.imageUrl = d.imageUrl;
    v.condition = cond.text;
    v.conditionTone = cond.tone;
    v.sub = DeviceCard::subLine(d);
    v.price = DeviceCard::priceText(d);
    v.profit = DeviceCard::profitText(d);
    v.profitNegative = d.profit() < 0;
    v.sold = d.isSold();
    if (v.sold && !d.sellClient.isEmpty())
        v.soldTo = AppTranslations::I().trParams(QStringLiteral("prod.sold_to"), {{QStringLiteral("n"), Bidi::isolate(d.sellClient)}});
    // A sold device cannot be switched, and the right to switch is the same as the right to add
    // products.
    v.canToggle = !v.sold && canAddProducts();
    v.shown = d.showPublic;
    return v;
}

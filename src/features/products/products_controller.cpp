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
#include "domain/catalog/part_record.h"
#include "core/widgets/failure_view.h"
#include "domain/catalog/traded_device.h"

#include <QPointer>

namespace {
const QString kArea = QStringLiteral("products");
QString ui(const QString &key) { return AppTranslations::I().tr(key); }
bool can(const char *name) { return SessionService::I().can(QString::fromLatin1(name)); }

QString specText(const QVariantMap &r, const QString &key)
{
    QStringList values;
    for (const QVariantMap &s : JsonRead::listv(r, key))
        values.append(JsonRead::str(s, QStringLiteral("value")));
    return values.join(u' ');
}

QString partHay(const QVariantMap &p)
{
    return QStringList{PartRecord::name(p), PartRecord::category(p), PartRecord::barcode(p), PartRecord::sku(p),
                       specText(p, QStringLiteral("specs"))}
        .join(u' ')
        .toLower();
}

QString deviceHay(const QVariantMap &d)
{
    return QStringList{JsonRead::str(d, QStringLiteral("i_name")), JsonRead::str(d, QStringLiteral("i_category")),
                       JsonRead::str(d, QStringLiteral("i_serial")), specText(d, QStringLiteral("spec_list"))}
        .join(u' ')
        .toLower();
}

QStringList haysOf(const QList<QVariantMap> &rows, QString (*hay)(const QVariantMap &))
{
    QStringList out;
    out.reserve(rows.size());
    for (const QVariantMap &r : rows)
        out.append(hay(r));
    return out;
}

bool devicePublic(const QVariantMap &d) { return JsonRead::boolv(d, QStringLiteral("i_show_public")); }
QString deviceKey(const QVariantMap &d) { return QStringLiteral("d") + QString::number(TradedDevice::id(d)); }
} // namespace

ProductsController::ProductsController(const QString &tab, QObject *parent)
    : QObject(parent), m_model(new RecordListModel(this)), m_tab(tab)
{
    if (!tabs().contains(m_tab))
        m_tab = QStringLiteral("all");
    scanner = [] { return scanCode(); };
    m_model->setLoader([this] { load(); });
    syncModel();
}

void ProductsController::syncModel()
{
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
    if (!m_subscription.active())
        m_subscription = DataSync::I().listen([this] { load(); }, this);
    load();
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
    if (tab == QLatin1String("sold") && !m_soldRequested)
        loadSold();
}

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
        for (const QVariantMap &p : m_parts)
            n += PartRecord::showPublic(p) ? 1 : 0;
        for (const QVariantMap &d : m_devices)
            n += devicePublic(d) ? 1 : 0;
        return n;
    }
    return 0;
}

qint64 ProductsController::low() const
{
    qint64 n = 0;
    for (const QVariantMap &p : m_parts)
        n += PartRecord::low(p) ? 1 : 0;
    return n;
}

qint64 ProductsController::units() const
{
    qint64 n = 0;
    for (const QVariantMap &p : m_parts)
        n += qMax<qint64>(0, PartRecord::quantity(p));
    return n;
}

double ProductsController::stockValue() const
{
    double v = 0;
    for (const QVariantMap &p : m_parts)
        v += PartRecord::cost(p) * double(qMax<qint64>(0, PartRecord::quantity(p)));
    for (const QVariantMap &d : m_devices)
        v += JsonRead::dbl(d, QStringLiteral("i_buy_price")) + JsonRead::dbl(d, QStringLiteral("i_repair_cost"));
    return v;
}

QVariantList ProductsController::figures() const
{
    QVariantList out;
    auto card = [&out](const char *key, const QString &label, double value, const char *accent, const char *tab) {
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("value"), value},
                               {QStringLiteral("accent"), QString::fromLatin1(accent)},
                               {QStringLiteral("tab"), QString::fromLatin1(tab)}});
    };
    if (can("finance"))
        card("value", ui(QStringLiteral("prod.kpi_value")), stockValue(), "blue", "");
    if (canDevices())
        card("devices", ui(QStringLiteral("prod.kpi_devices")), double(m_devices.size()), "brand", "devices");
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
        const bool noBadge = t == QLatin1String("sold") && m_sold.isEmpty();
        out.append(QVariantMap{{QStringLiteral("key"), t},
                               {QStringLiteral("label"), ui(QStringLiteral("prod.tab_") + t)},
                               {QStringLiteral("count"), noBadge ? -1 : count(t)}});
    }
    return out;
}

QList<QPair<QString, QVariantMap>> ProductsController::shown() const
{
    QList<QPair<QString, QVariantMap>> out;
    const QString q = Fmt::latin(m_search).toLower();
    auto hit = [&q](const QStringList &hay, qsizetype i) { return q.isEmpty() || hay.at(i).contains(q); };
    if (m_tab == QLatin1String("sold")) {
        for (qsizetype i = 0; i < m_sold.size(); ++i)
            if (hit(m_soldHay, i))
                out.append({QStringLiteral("d"), m_sold.at(i)});
        return out;
    }
    const bool onlyPublic = m_tab == QLatin1String("public");
    if (m_tab != QLatin1String("parts")) {
        for (qsizetype i = 0; i < m_devices.size(); ++i)
            if (hit(m_deviceHay, i) && (!onlyPublic || devicePublic(m_devices.at(i))))
                out.append({QStringLiteral("d"), m_devices.at(i)});
    }
    if (m_tab != QLatin1String("devices")) {
        for (qsizetype i = 0; i < m_parts.size(); ++i)
            if (hit(m_partHay, i) && (!onlyPublic || PartRecord::showPublic(m_parts.at(i))))
                out.append({QStringLiteral("p"), m_parts.at(i)});
    }
    return out;
}

void ProductsController::refreshShown()
{
    QList<RecordListModel::Row> rows;
    for (const auto &[kind, record] : shown())
        rows.append({kind + QString::number(kind == QLatin1String("d") ? TradedDevice::id(record) : PartRecord::id(record)),
                     kind, record});
    m_model->setRows(std::move(rows));
}

void ProductsController::setParts(QList<QVariantMap> rows)
{
    m_parts = std::move(rows);
    m_partHay = haysOf(m_parts, partHay);
}

void ProductsController::setDevices(QList<QVariantMap> rows)
{
    m_devices = std::move(rows);
    m_deviceHay = haysOf(m_devices, deviceHay);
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
    if (!e && !m_error)
        return;
    m_error = std::move(e);
    syncModel();
    emit errorChanged();
}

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
    const NewestAnswer::Ticket run = m_newest.next();
    if (m_parts.isEmpty() && m_devices.isEmpty())
        setLoading(true);
    setError(std::nullopt);
    const bool parts = canParts();
    const bool devices = canDevices();
    std::vector<QCoro::Task<QVariantMap>> calls;
    if (parts)
        calls.push_back(ApiClient::I().get(QStringLiteral("parts_list")));
    if (devices)
        calls.push_back(devicePages());
    const QList<Settled> got = co_await allSettled(std::move(calls));
    if (!self || !self->m_newest.isCurrent(run))
        co_return;
    int at = 0;
    if (parts) {
        const Settled &s = got.at(at++);
        if (s.ok()) {
            self->m_labelSettings = JsonRead::mapv(s.value, QStringLiteral("label"));
            self->setParts(JsonRead::listv(s.value, QStringLiteral("data")));
        }
    }
    if (devices) {
        const Settled &s = got.at(at++);
        if (s.ok())
            self->setDevices(JsonRead::listv(s.value, QStringLiteral("data")));
    }
    emit self->listsChanged();
    self->refreshShown();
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
    m_soldRequested = true;
    if (m_sold.isEmpty())
        setSoldLoading(true);
    try {
        const QVariantMap query{{QStringLiteral("status"), QStringLiteral("sold")}, {QStringLiteral("limit"), kDevicePage}};
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("inventory_list"), query);
        if (!self || !self->m_newestSold.isCurrent(run))
            co_return;
        self->m_sold = JsonRead::listv(answer, QStringLiteral("data"));
        self->m_soldHay = haysOf(self->m_sold, deviceHay);
        emit self->listsChanged();
        self->refreshShown();
    } catch (...) {
        // Sold devices are an extra: a failure keeps what is shown.
    }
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
    for (const QVariantMap &p : std::as_const(self->m_parts))
        found = found || PartRecord::barcode(p).toLower() == lower || PartRecord::sku(p).toLower() == lower;
    for (const QVariantMap &d : std::as_const(self->m_devices))
        found = found || JsonRead::str(d, QStringLiteral("i_serial")).toLower() == lower;
    self->setSearchText(code);
    if (found) {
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

QCoro::Task<void> ProductsController::togglePublicTask(QVariantMap device)
{
    QPointer<ProductsController> self(this);
    const bool on = !devicePublic(device);
    const qint64 id = TradedDevice::id(device);
    auto put = [id](ProductsController *c, bool state) {
        for (qsizetype i = 0; i < c->m_devices.size(); ++i) {
            if (TradedDevice::id(c->m_devices.at(i)) != id)
                continue;
            c->m_devices[i].insert(QStringLiteral("i_show_public"), state);
            c->m_model->patch(deviceKey(c->m_devices.at(i)), c->m_devices.at(i));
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

void ProductsController::togglePublic(const QVariantMap &device)
{
    runDetached(togglePublicTask(device), kArea);
}

QCoro::Task<void> ProductsController::openDeviceTask(qint64 id)
{
    QPointer<ProductsController> self(this);
    co_await AppNav::to(Routes::TradingDetail, id);
    if (self)
        co_await self->loadTask();
}

void ProductsController::openDevice(const QVariant &id)
{
    runDetached(openDeviceTask(RouteArgs::number(RouteArgs::plain(id)).value_or(0)), kArea);
}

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
    QString kind = parts && !devices ? QStringLiteral("p") : devices && !parts ? QStringLiteral("d") : QString();
    if (kind.isEmpty()) {
        const QVariant chosen = co_await showAppSheet(Sheets::ChooseProductSheet);
        kind = chosen.toString();
    }
    if (kind == QLatin1String("p")) {
        const std::optional<QVariantMap> saved = co_await showPartForm(barcode);
        co_return saved.has_value();
    }
    if (kind == QLatin1String("d")) {
        const QVariant made = co_await AppNav::full(Routes::TradingForm);
        const std::optional<qint64> id = made.typeId() == QMetaType::QString ? std::nullopt : RouteArgs::number(made);
        if (!id || *id <= 0)
            co_return false;
        runDetached(AppNav::to(Routes::TradingDetail, *id), kArea);
        co_return true;
    }
    co_return false;
}

QVariantMap DeviceCard::condition(const QVariantMap &d)
{
    const QString cond = JsonRead::str(d, QStringLiteral("i_condition"));
    if (cond.isEmpty())
        return {{QStringLiteral("text"), QString()}, {QStringLiteral("tone"), QString()}};
    QString text = ui(QStringLiteral("prod.cond_") + cond);
    QString tone = QStringLiteral("green");
    if (cond == QLatin1String("used")) {
        const QString grade = JsonRead::str(d, QStringLiteral("i_grade"));
        static const QHash<QString, QString> tones{{QStringLiteral("excellent"), QStringLiteral("green")},
                                                   {QStringLiteral("very_good"), QStringLiteral("blue")},
                                                   {QStringLiteral("good"), QStringLiteral("amber")},
                                                   {QStringLiteral("needs_repair"), QStringLiteral("red")}};
        tone = tones.value(grade, QStringLiteral("grey"));
        if (!grade.isEmpty())
            text = Bidi::join({text, ui(QStringLiteral("prod.grade_") + grade)});
    }
    return {{QStringLiteral("text"), text}, {QStringLiteral("tone"), tone}};
}

QString DeviceCard::subLine(const QVariantMap &d)
{
    QStringList specs;
    for (const QVariantMap &s : JsonRead::listv(d, QStringLiteral("spec_list"))) {
        const QString v = JsonRead::str(s, QStringLiteral("value"));
        if (!v.isEmpty() && specs.size() < 3)
            specs.append(v);
    }
    QStringList parts;
    if (!specs.isEmpty())
        parts.append(Bidi::join(specs));
    const QString serial = JsonRead::str(d, QStringLiteral("i_serial"));
    if (!serial.isEmpty())
        parts.append(serial);
    return Bidi::join(parts, QStringLiteral("  ·  "));
}

namespace {
QString cardCurrency(const QVariantMap &d)
{
    const QString c = JsonRead::str(d, QStringLiteral("i_sell_currency"));
    return c.isEmpty() ? SessionService::I().currency() : c;
}
} // namespace

QString DeviceCard::priceText(const QVariantMap &d)
{
    const double price = JsonRead::dbl(d, QStringLiteral("i_sell_price"));
    return price > 0 ? Fmt::money(price, cardCurrency(d)) : QStringLiteral("—");
}

QString DeviceCard::profitText(const QVariantMap &d)
{
    if (!can("finance") || JsonRead::dbl(d, QStringLiteral("i_sell_price")) <= 0)
        return {};
    return AppTranslations::I().trParams(QStringLiteral("prod.profit"),
                                         {{QStringLiteral("n"), Bidi::isolate(Fmt::money(itemProfit(d), cardCurrency(d)))}});
}

QVariantMap ProductsPageState::deviceView(const QVariantMap &d, int) const
{
    const QVariantMap cond = DeviceCard::condition(d);
    const bool sold = TradedDevice::isSold(d);
    const QString client = JsonRead::str(d, QStringLiteral("i_sell_client"));
    return {{QStringLiteral("condition"), cond.value(QStringLiteral("text"))},
            {QStringLiteral("conditionTone"), cond.value(QStringLiteral("tone"))},
            {QStringLiteral("sub"), DeviceCard::subLine(d)},
            {QStringLiteral("price"), DeviceCard::priceText(d)},
            {QStringLiteral("profit"), DeviceCard::profitText(d)},
            {QStringLiteral("profitNegative"), itemProfit(d) < 0},
            {QStringLiteral("sold"), sold},
            {QStringLiteral("soldTo"), sold && !client.isEmpty()
                                           ? AppTranslations::I().trParams(QStringLiteral("prod.sold_to"), {{QStringLiteral("n"), Bidi::isolate(client)}})
                                           : QString()},
            {QStringLiteral("canToggle"), !sold && canAddProducts()},
            {QStringLiteral("shown"), devicePublic(d)}};
}

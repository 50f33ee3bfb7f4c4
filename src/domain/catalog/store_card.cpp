/*
 * Loads the spec categories and store sections once per session, and builds on them the values and
 * dropdown entries that product forms need. `load` starts a detached `fetch` and waits for its
 * completion, while a generation number keeps replies that outlive a `reset` out of the shared
 * lists. SpecsValue matches saved specs to the loaded fields by label and writes the request body,
 * and SpecsValueObject shows it to QML with change signals. StoreCard turns fields and sections
 * into choices. As all of these read the lists as they stand, what they return depends on whether
 * the load has ended.
 */
#include "domain/catalog/store_card.h"

#include "core/api/api_client.h"
#include "core/nav/route_table.h"
#include "core/session/scoped.h"
#include "core/utils/completion.h"
#include "core/utils/detached.h"
#include "core/utils/first_where.h"
#include "core/utils/json_read.h"

#include <utility>

// Destruction is the signal here: when the scoped registry drops this object, the shared metadata
// is emptied with it.
ProductsMetaSession::~ProductsMetaSession()
{
    ProductsMeta::I().reset();
}

SpecFieldInfo SpecFieldInfo::fromJson(const QVariantMap &m)
{
    SpecFieldInfo f;
    f.id = JsonRead::intv(m, QStringLiteral("field_id"));
    f.label = JsonRead::str(m, QStringLiteral("field_label"));
    f.icon = JsonRead::str(m, QStringLiteral("field_icon"));
    const QVariant raw = m.value(QStringLiteral("options"));
    // A single text or a map is not taken as a list, so such a field ends up with no options.
    if (raw.typeId() == QMetaType::QVariantList || raw.typeId() == QMetaType::QStringList)
        for (const QVariant &v : raw.toList())
            if (!v.isNull())
                f.options.append(JsonRead::strOf(v));
    return f;
}

SpecCategory SpecCategory::fromJson(const QVariantMap &m)
{
    SpecCategory c;
    c.id = JsonRead::intv(m, QStringLiteral("cat_id"));
    c.name = JsonRead::str(m, QStringLiteral("cat_name"));
    for (const QVariantMap &f : JsonRead::listv(m, QStringLiteral("fields")))
        c.fields.append(SpecFieldInfo::fromJson(f));
    return c;
}

StoreSection StoreSection::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, QStringLiteral("id")), JsonRead::str(m, QStringLiteral("name"))};
}

ProductsMeta &ProductsMeta::I()
{
    // Created on first use and never deleted, so no static destruction order can take it from code
    // that still refers to it.
    static auto *instance = new ProductsMeta();
    return *instance;
}

ProductsMeta *ProductsMeta::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the object and delete it on shutdown, while C++ still
    // uses it through `I()`.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QCoro::Task<void> ProductsMeta::load()
{
    ProductsMeta &m = I();
    if (m.m_loaded)
        co_return;
    // Registered before the request starts, so that a session ending in the middle of a load
    // already resets it.
    Scoped::put<ProductsMetaSession>();
    if (!m.m_pending) {
        // Set before `fetch` runs, because the coroutine may reach its end inside this call and
        // has to find the completion there to settle it. Later callers see it set and send no
        // second request.
        m.m_pending.emplace();
        runDetached(fetch(m.m_generation), QStringLiteral("products"));
    }
    if (!m.m_pending)
        co_return; // it ended at once
    // Only the awaiter is kept across the wait: a reset that drops the load lets it go.
    auto waiting = m.m_pending->wait();
    co_await waiting;
}

QCoro::Task<void> ProductsMeta::fetch(qint64 generation)
{
    // Tells whether this load is still the wanted one: started at generation 0, it turns stale
    // once a reset moves the count to 1, and its late reply is dropped. Checked after each wait,
    // since a reset can happen during any of them.
    auto current = [generation] { return I().m_generation == generation; };
    bool failed = false;
    try {
        const QVariantMap reply = co_await ApiClient::I().get(QStringLiteral("lookup_spec_categories"));
        if (current()) {
            ProductsMeta &m = I();
            // Cleared only once a reply is in hand, so a failed request keeps the former list.
            // Both lists must grow together, as `categoryRecord` uses an index of one in the
            // other.
            m.m_specs.clear();
            m.m_specRecords.clear();
            for (const QVariantMap &record : JsonRead::listv(reply, QStringLiteral("data"))) {
                m.m_specs.append(SpecCategory::fromJson(record));
                m.m_specRecords.append(record);
            }
        }
    } catch (...) {
        // Noted, not passed on: the sections are still requested. A failure of that second request
        // leaves this flag alone.
        failed = true;
    }
    if (!current())
        co_return;
    try {
        const QVariantMap reply = co_await ApiClient::I().get(QStringLiteral("products_meta"));
        if (current()) {
            QList<StoreSection> sections;
            for (const QVariantMap &record : JsonRead::listv(reply, QStringLiteral("sections")))
                sections.append(StoreSection::fromJson(record));
            I().m_sections = std::move(sections);
        }
    } catch (...) {
    }
    if (!current())
        co_return;
    ProductsMeta &m = I();
    m.m_loaded = true;
    m.m_failed = failed;
    // Taken out of the member before `changed` is emitted, so a handler that calls `reset` cannot
    // drop it. The waiters are resumed last, when the flags and lists are final.
    std::optional<Completion<bool>> pending = std::exchange(m.m_pending, std::nullopt);
    emit m.changed();
    if (pending)
        pending->resolve(true);
}

void ProductsMeta::reset()
{
    // Makes a running `fetch` stale, so it can neither fill the lists nor mark them loaded after
    // this.
    ++m_generation;
    m_specs.clear();
    m_specRecords.clear();
    m_sections.clear();
    m_loaded = false;
    m_failed = false;
    // Whoever waits for the dropped load is let go (the result settles when its last owner goes).
    m_pending.reset();
    emit changed();
}

std::optional<SpecCategory> ProductsMeta::category(qint64 id)
{
    return firstWhereOr(I().m_specs, [id](const SpecCategory &c) { return c.id == id; });
}

QVariant ProductsMeta::categoryRecord(qint64 id)
{
    const ProductsMeta &m = I();
    for (qsizetype i = 0; i < m.m_specs.size(); ++i)
        if (m.m_specs.at(i).id == id)
            return m.m_specRecords.at(i);
    return {};
}

QVariantList ProductsMeta::sectionsList() const
{
    QVariantList out;
    for (const StoreSection &s : m_sections)
        out.append(QVariant::fromValue(s));
    return out;
}

void ProductsMeta::ensure()
{
    runDetached(load(), QStringLiteral("products"));
}

// ---------------------------------------------------------------------------------------------

SpecsValue SpecsValue::from(std::optional<qint64> category, const QList<QVariantMap> &saved)
{
    SpecsValue out;
    out.category = category;
    if (!category)
        return out;
    // With the category not loaded, the id is kept but the values stay empty, so the metadata
    // should be loaded before a saved record is read.
    const std::optional<SpecCategory> cat = ProductsMeta::category(*category);
    if (!cat)
        return out;
    for (const SpecFieldInfo &field : cat->fields) {
        // Labels link the two sides: a saved {label: "Color", value: "Black"} and a field 7
        // labelled "Color" give the value "Black" under 7.
        const auto spec = firstWhereOr(saved, [&field](const QVariantMap &s) {
            return JsonRead::str(s, QStringLiteral("label")) == field.label;
        });
        if (spec)
            out.set(field.id, JsonRead::str(*spec, QStringLiteral("value")));
    }
    return out;
}

QVariantMap SpecsValue::byField() const
{
    QVariantMap out;
    for (const auto &v : values)
        out.insert(QString::number(v.first), v.second);
    return out;
}

QString SpecsValue::value(qint64 fieldId) const
{
    for (const auto &v : values)
        if (v.first == fieldId)
            return v.second;
    return {};
}

void SpecsValue::set(qint64 fieldId, const QString &text)
{
    // Replaces the text in place, which keeps one entry per field and its first position.
    for (auto &v : values) {
        if (v.first == fieldId) {
            v.second = text;
            return;
        }
    }
    values.append({fieldId, text});
}

QStringList SpecsValue::bodyKeys() const
{
    QStringList keys{QStringLiteral("spec_category")};
    // Must skip the same blank values as `toBody`: with 3 set to " 8 GB " and 5 to spaces, both
    // give "spec_category" and "field_3" only.
    for (const auto &v : values)
        if (!v.second.trimmed().isEmpty())
            keys.append(QStringLiteral("field_%1").arg(v.first));
    return keys;
}

QVariantMap SpecsValue::toBody() const
{
    QVariantMap body{{QStringLiteral("spec_category"), category.value_or(0)}};
    for (const auto &v : values) {
        const QString text = v.second.trimmed();
        if (!text.isEmpty())
            body.insert(QStringLiteral("field_%1").arg(v.first), text);
    }
    return body;
}

// ---------------------------------------------------------------------------------------------

SpecsValueObject::SpecsValueObject(QObject *parent) : QObject(parent)
{
    // `chosen` depends on the loaded categories too, so bindings have to be evaluated again when
    // those arrive or are emptied.
    connect(&ProductsMeta::I(), &ProductsMeta::changed, this, &SpecsValueObject::categoryChanged);
}

QVariant SpecsValueObject::category() const
{
    return m_value.category ? QVariant(*m_value.category) : QVariant();
}

void SpecsValueObject::setCategory(const QVariant &id)
{
    // Only null or invalid means no category here, while `load` also takes ids below 1 as none.
    m_value.category = id.isNull() || !id.isValid() ? std::nullopt : std::optional<qint64>(JsonRead::intOf(id));
    emit categoryChanged();
}

QVariant SpecsValueObject::chosen() const
{
    if (!m_value.category)
        return {};
    return ProductsMeta::categoryRecord(*m_value.category);
}

QVariantMap SpecsValueObject::values() const
{
    return m_value.byField();
}

QString SpecsValueObject::value(const QVariant &fieldId) const
{
    return m_value.value(JsonRead::intOf(fieldId));
}

void SpecsValueObject::setValue(const QVariant &fieldId, const QString &text)
{
    m_value.set(JsonRead::intOf(fieldId), text);
    emit valuesChanged();
}

void SpecsValueObject::load(const QVariant &category, const QVariant &savedSpecs)
{
    const qint64 id = JsonRead::intOf(category);
    // Replaces the category and all values together before either signal goes out, so handlers
    // never see a mix of two records.
    m_value = SpecsValue::from(id >= 1 ? std::optional<qint64>(id) : std::nullopt, JsonRead::listOf(savedSpecs));
    emit categoryChanged();
    emit valuesChanged();
}

// ---------------------------------------------------------------------------------------------

StoreCard &StoreCard::I()
{
    static auto *instance = new StoreCard();
    return *instance;
}

StoreCard *StoreCard::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QStringList StoreCard::options(const SpecFieldInfo &field, bool trim)
{
    QStringList out;
    for (QString text : field.options) {
        if (trim)
            text = text.trimmed();
        // With `trim` off, an option made only of spaces is not empty and stays in the list.
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

QVariantList StoreCard::sectionItems(const QString &noneLabel)
{
    QVariantList out{QVariantMap{{QStringLiteral("value"), 0}, {QStringLiteral("label"), noneLabel}}};
    for (const StoreSection &s : ProductsMeta::sections())
        out.append(QVariantMap{{QStringLiteral("value"), s.id}, {QStringLiteral("label"), s.name}});
    return out;
}

qint64 StoreCard::shownSection(const QVariant &section)
{
    if (section.isNull() || !section.isValid())
        return 0;
    const qint64 id = JsonRead::intOf(section);
    // An id without a loaded section shows as 0, so the dropdown falls back to its "none" entry.
    const auto found = firstWhereOr(ProductsMeta::sections(), [id](const StoreSection &s) { return s.id == id; });
    return found ? id : 0;
}

QVariant StoreCard::chosenSection(qint64 value)
{
    return value == 0 ? QVariant() : QVariant(value);
}

QStringList StoreCard::fieldOptions(const QVariant &field, bool trim) const
{
    return options(SpecFieldInfo::fromJson(JsonRead::asMap(RouteArgs::plain(field))), trim);
}

// The unnamed number is not used: a QML binding can pass a changing property there to be evaluated
// again when it changes.
QVariantList StoreCard::sections(const QString &noneLabel, int) const
{
    return sectionItems(noneLabel);
}

double StoreCard::shown(const QVariant &section, int) const
{
    return double(shownSection(section));
}

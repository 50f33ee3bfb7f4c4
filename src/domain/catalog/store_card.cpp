#include "domain/catalog/store_card.h"

#include "core/api/api_client.h"
#include "core/nav/route_table.h"
#include "core/session/scoped.h"
#include "core/utils/completion.h"
#include "core/utils/detached.h"
#include "core/utils/first_where.h"
#include "core/utils/json_read.h"

#include <utility>

ProductsMetaSession::~ProductsMetaSession()
{
    ProductsMeta::I().reset();
}

namespace {
QVariantList plain(const QList<QVariantMap> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const QVariantMap &r : rows)
        out.append(r);
    return out;
}
} // namespace

ProductsMeta &ProductsMeta::I()
{
    static auto *instance = new ProductsMeta();
    return *instance;
}

ProductsMeta *ProductsMeta::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QCoro::Task<void> ProductsMeta::load()
{
    ProductsMeta &m = I();
    if (m.m_loaded)
        co_return;
    Scoped::put<ProductsMetaSession>();
    if (!m.m_pending) {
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
    auto current = [generation] { return I().m_generation == generation; };
    bool failed = false;
    try {
        const QVariantMap reply = co_await ApiClient::I().get(QStringLiteral("lookup_spec_categories"));
        if (current())
            I().m_specs = JsonRead::listv(reply, QStringLiteral("data"));
    } catch (...) {
        failed = true;
    }
    if (!current())
        co_return;
    try {
        const QVariantMap reply = co_await ApiClient::I().get(QStringLiteral("products_meta"));
        if (current())
            I().m_sections = JsonRead::listv(reply, QStringLiteral("sections"));
    } catch (...) {
    }
    if (!current())
        co_return;
    ProductsMeta &m = I();
    m.m_loaded = true;
    m.m_failed = failed;
    std::optional<Completion<bool>> pending = std::exchange(m.m_pending, std::nullopt);
    emit m.changed();
    if (pending)
        pending->resolve(true);
}

void ProductsMeta::reset()
{
    ++m_generation;
    m_specs.clear();
    m_sections.clear();
    m_loaded = false;
    m_failed = false;
    // Whoever waits for the dropped load is let go (the result settles when its last owner goes).
    m_pending.reset();
    emit changed();
}

std::optional<QVariantMap> ProductsMeta::category(qint64 id)
{
    return firstWhereOr(I().m_specs, [id](const QVariantMap &c) { return JsonRead::intv(c, QStringLiteral("cat_id")) == id; });
}

QVariantList ProductsMeta::specsList() const
{
    return plain(m_specs);
}

QVariantList ProductsMeta::sectionsList() const
{
    return plain(m_sections);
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
    const std::optional<QVariantMap> cat = ProductsMeta::category(*category);
    if (!cat)
        return out;
    for (const QVariantMap &field : JsonRead::listv(*cat, QStringLiteral("fields"))) {
        const QString label = JsonRead::str(field, QStringLiteral("field_label"));
        const auto spec = firstWhereOr(saved, [&label](const QVariantMap &s) {
            return JsonRead::str(s, QStringLiteral("label")) == label;
        });
        if (spec)
            out.set(JsonRead::intv(field, QStringLiteral("field_id")), JsonRead::str(*spec, QStringLiteral("value")));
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
    connect(&ProductsMeta::I(), &ProductsMeta::changed, this, &SpecsValueObject::categoryChanged);
}

QVariant SpecsValueObject::category() const
{
    return m_value.category ? QVariant(*m_value.category) : QVariant();
}

void SpecsValueObject::setCategory(const QVariant &id)
{
    m_value.category = id.isNull() || !id.isValid() ? std::nullopt : std::optional<qint64>(JsonRead::intOf(id));
    emit categoryChanged();
}

QVariant SpecsValueObject::chosen() const
{
    if (!m_value.category)
        return {};
    const auto cat = ProductsMeta::category(*m_value.category);
    return cat ? QVariant(*cat) : QVariant();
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

QStringList StoreCard::options(const QVariantMap &field, bool trim)
{
    QStringList out;
    const QVariant raw = field.value(QStringLiteral("options"));
    if (raw.typeId() != QMetaType::QVariantList && raw.typeId() != QMetaType::QStringList)
        return out;
    for (const QVariant &v : raw.toList()) {
        if (v.isNull())
            continue;
        QString text = JsonRead::strOf(v);
        if (trim)
            text = text.trimmed();
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

QVariantList StoreCard::sectionItems(const QString &noneLabel)
{
    QVariantList out{QVariantMap{{QStringLiteral("value"), 0}, {QStringLiteral("label"), noneLabel}}};
    for (const QVariantMap &s : ProductsMeta::sections())
        out.append(QVariantMap{{QStringLiteral("value"), JsonRead::intv(s, QStringLiteral("id"))},
                               {QStringLiteral("label"), JsonRead::str(s, QStringLiteral("name"))}});
    return out;
}

qint64 StoreCard::shownSection(const QVariant &section)
{
    if (section.isNull() || !section.isValid())
        return 0;
    const qint64 id = JsonRead::intOf(section);
    const auto found = firstWhereOr(ProductsMeta::sections(),
                                    [id](const QVariantMap &s) { return JsonRead::intv(s, QStringLiteral("id")) == id; });
    return found ? id : 0;
}

QVariant StoreCard::chosenSection(qint64 value)
{
    return value == 0 ? QVariant() : QVariant(value);
}

QStringList StoreCard::fieldOptions(const QVariant &field, bool trim) const
{
    return options(JsonRead::asMap(RouteArgs::plain(field)), trim);
}

QVariantList StoreCard::sections(const QString &noneLabel, int) const
{
    return sectionItems(noneLabel);
}

double StoreCard::shown(const QVariant &section, int) const
{
    return double(shownSection(section));
}

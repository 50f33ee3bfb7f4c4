#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "core/utils/bounded.h"
#include "core/utils/completion.h"

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

// A field of a spec category ("fields" of a "lookup_spec_categories" category).
struct SpecFieldInfo
{
    qint64 id = 0;
    QString label;
    QString icon;
    // The "options" entries as texts (nulls dropped), untrimmed; none unless sent as a list.
    QStringList options;
    static SpecFieldInfo fromJson(const QVariantMap &m);
};

// A spec category: its id, name and fields.
struct SpecCategory
{
    qint64 id = 0;
    QString name;
    QList<SpecFieldInfo> fields;
    static SpecCategory fromJson(const QVariantMap &m);
};

// A section of the public store ("sections" of "products_meta").
class StoreSection
{
    Q_GADGET
    QML_VALUE_TYPE(storeSection)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    qint64 id = 0;
    QString name;
    static StoreSection fromJson(const QVariantMap &m);
};

// The store's product metadata: the spec categories ("lookup_spec_categories" "data": cat_id,
// cat_name, fields [field_id, field_label, field_icon, options]) and the public store's
// sections ("products_meta" "sections": id, name). Loaded once per signed-in session and shared
// by every form; callers that ask while a load runs wait for that same load. Failures are
// swallowed: the list stays as it was and the load still counts as done. The end of the session
// (whenever the scoped controllers are cleared) empties both lists, so the next load asks again.
class ProductsMeta : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList specs READ specsList NOTIFY changed)
    // StoreSection values.
    Q_PROPERTY(QVariantList sections READ sectionsList NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
public:
    static ProductsMeta &I();
    static ProductsMeta *create(QQmlEngine *, QJSEngine *);

    // Completes when the metadata is loaded or the attempt ended; at once when loaded. Never throws.
    static QCoro::Task<void> load();
    static QList<SpecCategory> specs() { return I().m_specs; }
    static QList<StoreSection> sections() { return I().m_sections; }
    static bool loaded() { return I().m_loaded; }
    // The last load ended without the categories of "lookup_spec_categories" (reset() asks again).
    static bool failed() { return I().m_failed; }
    // The spec category with that id, or nothing.
    static std::optional<SpecCategory> category(qint64 id);
    // The category's record as sent, or null (for QML).
    static QVariant categoryRecord(qint64 id);

    QVariantList specsList() const { return m_specRecords; }
    QVariantList sectionsList() const;
    bool isLoaded() const { return m_loaded; }
    // QML: starts a load (emits `changed` when it ends).
    Q_INVOKABLE void ensure();

    // Empties both lists and forgets any load in progress.
    void reset();

signals:
    void changed();

private:
    explicit ProductsMeta(QObject *parent = nullptr) : QObject(parent) {}
    static QCoro::Task<void> fetch(qint64 generation);

    QList<SpecCategory> m_specs;
    // The categories as sent, in the same order (what QML reads).
    QVariantList m_specRecords;
    QList<StoreSection> m_sections;
    bool m_loaded = false;
    bool m_failed = false;
    qint64 m_generation = 0;
    // The load in progress: its callers wait on it; dropping it lets them go.
    std::optional<Completion<bool>> m_pending;
};

// Lives in the scoped registry while the metadata belongs to the signed-in session: clearing
// the registry (sign-out, acting as staff and back, branch switch) empties the metadata.
class ProductsMetaSession : public QObject
{
    Q_OBJECT
public:
    ProductsMetaSession() = default;
    ~ProductsMetaSession() override;
};

// What a spec block edits: the chosen category (none = no specs) and the value typed or chosen
// for each field id, in the order first set. Values are never dropped when the category changes.
struct SpecsValue
{
    std::optional<qint64> category;
    QList<QPair<qint64, QString>> values;

    // An existing record's value: its category and, per field of that category (when the
    // category is among the loaded ones), the first saved spec whose "label" equals the field's
    // "field_label" exactly. Saved specs that match no field are dropped.
    static SpecsValue from(std::optional<qint64> category, const QList<QVariantMap> &saved);
    QString value(qint64 fieldId) const;
    // Field id (as text) to its value, for QML.
    QVariantMap byField() const;
    void set(qint64 fieldId, const QString &text);
    // "spec_category" (0 for none), then "field_<id>" with the trimmed text of every non-blank
    // value, in insertion order, whichever category they were typed under.
    QVariantMap toBody() const;
    // The same keys in their order (the body map itself is sorted).
    QStringList bodyKeys() const;
};

// QML face of a SpecsValue owned by a form: the picker changes it and the form reads the body.
class SpecsValueObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SpecsValue)
    // The chosen category id, or null.
    Q_PROPERTY(QVariant category READ category WRITE setCategory NOTIFY categoryChanged)
    // The chosen category's record when it is among the loaded ones, else null.
    Q_PROPERTY(QVariant chosen READ chosen NOTIFY categoryChanged)
    // Field id (as text) to its value.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
public:
    explicit SpecsValueObject(QObject *parent = nullptr);

    QVariant category() const;
    void setCategory(const QVariant &id);
    QVariant chosen() const;
    QVariantMap values() const;
    Q_INVOKABLE QString value(const QVariant &fieldId) const;
    Q_INVOKABLE void setValue(const QVariant &fieldId, const QString &text);
    // Fills from a saved record (category id below 1 = none).
    Q_INVOKABLE void load(const QVariant &category, const QVariant &savedSpecs);
    Q_INVOKABLE QVariantMap toBody() const { return m_value.toBody(); }

    const SpecsValue &value() const { return m_value; }

signals:
    void categoryChanged();
    void valuesChanged();

private:
    SpecsValue m_value;
};

// The rules of the store card and spec inputs shared by the part form and the trading form.
class StoreCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static StoreCard &I();
    static StoreCard *create(QQmlEngine *, QJSEngine *);

    // A spec field's choices: every option as text, trimmed unless told not to, blanks dropped.
    // Empty: the field is free text.
    static QStringList options(const SpecFieldInfo &field, bool trim = true);
    // The section dropdown: "No section" (0) then every section by name, as {value, label}.
    static QVariantList sectionItems(const QString &noneLabel);
    // The dropdown's value for a chosen section: the id when a section has it, else 0.
    static qint64 shownSection(const QVariant &section);
    // What choosing a dropdown value reports: the id, or null for 0.
    static QVariant chosenSection(qint64 value);

    Q_INVOKABLE QStringList fieldOptions(const QVariant &field, bool trim = true) const;
    Q_INVOKABLE QVariantList sections(const QString &noneLabel, int revision = 0) const;
    Q_INVOKABLE double shown(const QVariant &section, int revision = 0) const;
    Q_INVOKABLE QVariant chosen(double value) const { return chosenSection(Bounded::fits(value).value_or(0)); }

private:
    explicit StoreCard(QObject *parent = nullptr) : QObject(parent) {}
};

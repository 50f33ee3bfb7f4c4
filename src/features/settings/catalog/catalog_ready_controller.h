#pragma once

#include "core/api/api_exception.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// A model chip of a brand in the ready-made tree.
class ReadyChip
{
    Q_GADGET
    QML_VALUE_TYPE(readyChip)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(bool have MEMBER have FINAL)
    Q_PROPERTY(bool picked MEMBER picked FINAL)
public:
    qint64 id = 0;
    QString name;
    bool have = false;
    bool picked = false;
    friend bool operator==(const ReadyChip &a, const ReadyChip &b)
    {
        return a.id == b.id && a.name == b.name && a.have == b.have && a.picked == b.picked;
    }
};
Q_DECLARE_METATYPE(ReadyChip)

// A row of the ready-made tree: a device header ("d" + index) or a brand ("b" + id) with its
// counts, its boxes and its shown chips.
class ReadyRow
{
    Q_GADGET
    QML_VALUE_TYPE(readyRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString kind MEMBER kind FINAL)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString letter MEMBER letter FINAL)
    Q_PROPERTY(bool hasModels MEMBER hasModels FINAL)
    Q_PROPERTY(int models MEMBER models FINAL)
    Q_PROPERTY(int had MEMBER had FINAL)
    Q_PROPERTY(bool allHad MEMBER allHad FINAL)
    Q_PROPERTY(int picked MEMBER picked FINAL)
    Q_PROPERTY(bool hasAvailable MEMBER hasAvailable FINAL)
    Q_PROPERTY(int all MEMBER all FINAL)
    Q_PROPERTY(bool have MEMBER have FINAL)
    Q_PROPERTY(bool brandPicked MEMBER brandPicked FINAL)
    Q_PROPERTY(bool expanded MEMBER expanded FINAL)
    Q_PROPERTY(QVariantList chips READ chipList FINAL)
public:
    QString key;
    QString kind; // "device" or "brand"
    qint64 id = 0;
    QString name;
    QString letter;
    bool hasModels = false;
    int models = 0;
    int had = 0;
    bool allHad = false;
    int picked = 0;
    bool hasAvailable = false;
    int all = 0; // the "All" box: 0 none, 1 some, 2 every
    bool have = false;
    bool brandPicked = false;
    bool expanded = false;
    QList<ReadyChip> chips;

    QVariantList chipList() const;
    friend bool operator==(const ReadyRow &a, const ReadyRow &b);
    friend bool operator!=(const ReadyRow &a, const ReadyRow &b) { return !(a == b); }
};
Q_DECLARE_METATYPE(ReadyRow)

// Rows with a key: a new list is applied as the change it is (rows kept by key at both ends
// stay, changed ones are updated in place), so a view keeps its place.
class KeyedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RowRole = Qt::UserRole + 1, KeyRole };
    explicit KeyedRowsModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{RowRole, "row"}, {KeyRole, "key"}}; }
    int count() const { return int(m_rows.size()); }
    const QList<ReadyRow> &rows() const { return m_rows; }

    void apply(const QList<ReadyRow> &rows);

signals:
    void countChanged();

private:
    QList<ReadyRow> m_rows;
};

// The ready-made catalogue ("catalog_ready"): the shop types (picked and saved), the tree of
// one type with what the store already has, the picked models and brand-only brands, and the
// import of everything picked.
class CatalogReadyController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
    // Step 2's chips: the saved types first, then the others, each in the reply's order.
    Q_PROPERTY(QVariantList chipTypes READ chipTypes NOTIFY changed)
    Q_PROPERTY(QStringList savedTypes READ savedTypes NOTIFY changed)
    Q_PROPERTY(QStringList pickedTypes READ pickedTypes NOTIFY changed)
    Q_PROPERTY(QString current READ current NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool savingTypes READ savingTypes NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY changed)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY changed)
    Q_PROPERTY(bool showError READ showError NOTIFY changed)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY changed)
    Q_PROPERTY(bool treeEmpty READ treeEmpty NOTIFY changed)
    Q_PROPERTY(bool canSaveTypes READ canSaveTypes NOTIFY changed)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
public:
    struct Model
    {
        qint64 id = 0;
        QString name;
        bool have = false;
    };
    struct Brand
    {
        qint64 id = 0;
        QString name;
        bool have = false;
        QList<Model> models;
    };
    struct Device
    {
        QString name;
        bool have = false;
        QList<Brand> brands;
    };
    // The "All" box of a brand.
    enum class AllState { None, Some, Every };

    explicit CatalogReadyController(QObject *parent = nullptr);

    KeyedRowsModel *rows() { return &m_rows; }
    QVariantList types() const { return m_types; }
    QVariantList chipTypes() const;
    QStringList savedTypes() const { return m_saved; }
    QStringList pickedTypes() const { return m_pickedTypes; }
    QString current() const { return m_current; }
    bool loading() const { return m_loading; }
    bool savingTypes() const { return m_savingTypes; }
    bool importing() const { return m_importing; }
    QVariant errorValue() const;
    bool showError() const { return m_error.has_value() && m_types.isEmpty(); }
    bool showSkeleton() const { return m_loading && m_types.isEmpty(); }
    bool treeEmpty() const { return m_tree.isEmpty(); }
    // The picked types differ from the saved ones as sets.
    bool canSaveTypes() const;
    int pickedCount() const { return int(m_pickedModels.size() + m_pickedBrands.size()); }
    QString search() const { return m_search; }
    void setSearch(const QString &text);

    const QList<Device> &tree() const { return m_tree; }
    QList<qint64> pickedModels() const { return m_pickedModels; }
    QList<qint64> pickedBrands() const { return m_pickedBrands; }
    bool expanded(qint64 brand) const { return !m_search.isEmpty() || m_expanded.contains(brand); }

    // The search form of a text: Latin digits, lower case.
    static QString low(const QString &text);
    bool match(const Brand &brand, const Model &model) const;
    bool listed(const Brand &brand) const;
    // The ids of the models the store does not have yet.
    static QList<qint64> available(const Brand &brand);
    AllState allState(const Brand &brand) const;
    const Brand *brand(qint64 id) const;

    Q_INVOKABLE void start() { load(); }
    Q_INVOKABLE void load(const QString &type = {});
    Q_INVOKABLE void toggleType(const QString &key);
    Q_INVOKABLE void saveTypes();
    Q_INVOKABLE void importPicked();
    Q_INVOKABLE void toggleModel(qint64 id);
    Q_INVOKABLE void toggleAll(qint64 brand);
    Q_INVOKABLE void toggleBrandPick(qint64 brand);
    Q_INVOKABLE void toggleExpanded(qint64 brand);

    QCoro::Task<void> loadTask(QString type = {});
    QCoro::Task<void> saveTypesTask();
    QCoro::Task<void> importTask();

signals:
    void changed();

private:
    void apply(const QVariantMap &reply);
    void rebuild();
    static void toggleIn(QList<qint64> &list, qint64 id);

    KeyedRowsModel m_rows;
    QVariantList m_types;
    QStringList m_saved;
    QStringList m_pickedTypes;
    QString m_current;
    QList<Device> m_tree;
    QList<qint64> m_pickedModels;
    QList<qint64> m_pickedBrands;
    QSet<qint64> m_expanded;
    QString m_search;
    bool m_loading = true;
    bool m_savingTypes = false;
    bool m_importing = false;
    std::optional<ApiException> m_error;
};

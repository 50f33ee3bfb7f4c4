#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A device kind, brand or model of the store's catalogue as "categories_list" gives it.
class CatalogEntry
{
    Q_GADGET
    QML_VALUE_TYPE(catalogEntry)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl FINAL)
public:
    // `type` is "device", "brand" or "model" and names the id key ("d_id", "b_id", "m_id").
    static CatalogEntry fromJson(const QVariantMap &m, const QString &type);

    // The status a rename sends back: the one received, "public" when there was none.
    QString keptStatus() const { return statusGiven ? status : QStringLiteral("public"); }

    QVariant sentId; // the id as received; requests send it back as it came
    qint64 id = 0;
    QString name;
    QString status;
    bool statusGiven = false;
    QString iconUrl;
};
Q_DECLARE_METATYPE(CatalogEntry)

// The store's device catalogue ("categories_list"): device kinds, their brands and the
// brands' models, read once per reply, and what the catalogue page derives from it: the
// search filter, the flattened rows of the open tree, the row menus and the request bodies.
namespace CatalogTree {

struct Model : CatalogEntry
{
};

struct Brand : CatalogEntry
{
    QList<Model> models;
};

struct Device : CatalogEntry
{
    QList<Brand> brands;
    // Every name below it (its own, its brands', their models'), lower-cased, for the search.
    QStringList lowNames;
};

struct Catalogue
{
    QList<Device> devices;
    bool canDelete = false;
};

Catalogue parse(const QVariantMap &reply);

// An entry is hidden (left out of the repair form) unless its status is "public".
bool isHidden(const QString &status);

// The search text as the filter uses it: trimmed and lower-cased; empty means no search.
QString needle(const QString &search);
// A device passes when its name, a brand's or a model's contains the needle (lower-cased).
bool matches(const Device &device, const QString &needle);
// The indexes of the devices that pass, in order.
QList<int> shown(const Catalogue &catalogue, const QString &search);

// One row of the open tree. Device and brand rows are followed, while open, by their
// children and by a row of their add actions.
struct Row
{
    enum Kind { DeviceRow, BrandRow, ModelRow, DeviceActions, BrandActions };
    Kind kind = DeviceRow;
    int device = -1;
    int brand = -1;
    int model = -1;
    bool lastInCard = false; // the last row of its device's card
    int enterIndex = 0;      // the device's place among the shown devices

    int depth() const;
    // Stable across reloads: the kind and the ids.
    QString key(const Catalogue &catalogue) const;
};

// The rows of the shown devices: a device is open when its id is in `openDevices` or a search
// is on; a brand likewise with `openBrands`.
QList<Row> flatten(const Catalogue &catalogue, const QString &search, const QSet<qint64> &openDevices,
                   const QSet<qint64> &openBrands);

// How a new list of keyed rows lines up with the old one: the rows kept at its start and at
// its end; what lies between is replaced.
struct KeptEnds
{
    qsizetype head = 0;
    qsizetype tail = 0;
};
KeptEnds keptEnds(const QStringList &before, const QStringList &after);

// "device", "brand" or "model" and the id key of that type.
QString typeOf(Row::Kind kind);
QString idKey(const QString &type);

// The row menu: [{value, label (translation key), danger}]: the type's extras, then rename,
// hide or show by the status, then delete only when the store may delete.
QVariantList menu(const QString &type, const QString &status, bool canDelete);

// "categories_save": adds (no item) or renames (item given) an entry.
QVariantMap saveBody(const QString &type, const QString &name, const std::optional<CatalogEntry> &item,
                     std::optional<qint64> device = std::nullopt, std::optional<qint64> brand = std::nullopt,
                     const QString &icon = {});
// "categories_toggle": public goes to "draft", anything else to "public".
QVariantMap toggleBody(const QString &type, const CatalogEntry &item);
// "categories_delete".
QVariantMap deleteBody(const QString &type, const CatalogEntry &item);

// The name dialog's title key: rename when there is a current name, else the type's add.
QString nameTitle(const QString &type, const QString &current);
} // namespace CatalogTree

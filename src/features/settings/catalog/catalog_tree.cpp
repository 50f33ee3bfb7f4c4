/*
 * Turns the catalogue reply into a tree of devices, brands and models, and lays that tree out as
 * the flat rows of a list. parse() builds the tree and its lower-case search names once. flatten()
 * then picks the matching devices, walks the open ones and gives rows that refer to the tree by
 * index. Row::key() and keptEnds() compare two such lists by id, so a reload can be matched with
 * what was there before. The remaining functions build menus, titles and request bodies for an
 * entry. Open sets and search text are passed in on each call, as nothing is remembered here.
 */
#include "features/settings/catalog/catalog_tree.h"

#include "core/utils/json_read.h"

namespace CatalogTree {

namespace {
const QString kPublic = QStringLiteral("public");
const QString kStatus = QStringLiteral("status");
const QString kName = QStringLiteral("name");
} // namespace

} // namespace CatalogTree

// The type decides which id key is read, so a wrong type would look for the id under another name.
CatalogEntry CatalogEntry::fromJson(const QVariantMap &m, const QString &type)
{
    CatalogEntry e;
    const QString key = CatalogTree::idKey(type);
    e.sentId = m.value(key);
    e.id = JsonRead::intv(m, key);
    e.name = JsonRead::str(m, QStringLiteral("name"));
    e.status = JsonRead::str(m, QStringLiteral("status"));
    const QVariant status = m.value(QStringLiteral("status"));
    // Records whether the reply had a status at all: an empty string counts as given, a missing
    // key or a null doesn't.
    e.statusGiven = status.isValid() && !status.isNull();
    e.iconUrl = JsonRead::str(m, QStringLiteral("icon_url"));
    return e;
}

namespace CatalogTree {

Catalogue parse(const QVariantMap &reply)
{
    Catalogue c;
    c.canDelete = JsonRead::boolv(reply, QStringLiteral("can_delete"));
    const QList<QVariantMap> devices = JsonRead::listv(reply, QStringLiteral("data"));
    c.devices.reserve(devices.size());
    for (const QVariantMap &d : devices) {
        Device dev;
        // Assigns just the CatalogEntry part of the device, leaving its own lists to be filled
        // below.
        static_cast<CatalogEntry &>(dev) = CatalogEntry::fromJson(d, QStringLiteral("device"));
        // The names of the device, its brands and their models go into one flat list, so a search
        // scans a single list per device and needn't walk the tree.
        dev.lowNames.append(dev.name.toLower());
        for (const QVariantMap &b : JsonRead::listv(d, QStringLiteral("brands"))) {
            Brand brand;
            static_cast<CatalogEntry &>(brand) = CatalogEntry::fromJson(b, QStringLiteral("brand"));
            dev.lowNames.append(brand.name.toLower());
            for (const QVariantMap &m : JsonRead::listv(b, QStringLiteral("models"))) {
                Model model;
                static_cast<CatalogEntry &>(model) = CatalogEntry::fromJson(m, QStringLiteral("model"));
                dev.lowNames.append(model.name.toLower());
                brand.models.append(std::move(model));
            }
            dev.brands.append(std::move(brand));
        }
        c.devices.append(std::move(dev));
    }
    return c;
}

// Anything but "public" counts as hidden, including an empty status.
bool isHidden(const QString &status) { return status != kPublic; }

// A search of spaces alone becomes empty here and so counts as no search.
QString needle(const QString &search) { return search.trimmed().toLower(); }

// The needle must already be in lower case, as needle() returns it, because the stored names are.
// A hit on one model is enough to show the whole device.
bool matches(const Device &device, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    for (const QString &n : device.lowNames) {
        if (n.contains(needle))
            return true;
    }
    return false;
}

// Gives positions in catalogue.devices, not ids, so they hold just for this catalogue.
QList<int> shown(const Catalogue &catalogue, const QString &search)
{
    const QString n = needle(search);
    QList<int> out;
    for (int i = 0; i < catalogue.devices.size(); ++i) {
        if (matches(catalogue.devices.at(i), n))
            out.append(i);
    }
    return out;
}

int Row::depth() const
{
    switch (kind) {
    case DeviceRow: return 0;
    case BrandRow:
    case DeviceActions: return 1;
    case ModelRow:
    case BrandActions: return 2;
    }
    return 0;
}

// The letters keep kinds apart whose ids may be equal: device 7 is d7, its actions row da7, and a
// brand 7 is b7. The row's indexes must belong to the catalogue passed in.
QString Row::key(const Catalogue &catalogue) const
{
    const Device &d = catalogue.devices.at(device);
    switch (kind) {
    case DeviceRow: return QStringLiteral("d%1").arg(d.id);
    case DeviceActions: return QStringLiteral("da%1").arg(d.id);
    case BrandRow: return QStringLiteral("b%1").arg(d.brands.at(brand).id);
    case BrandActions: return QStringLiteral("ba%1").arg(d.brands.at(brand).id);
    case ModelRow: return QStringLiteral("m%1").arg(d.brands.at(brand).models.at(model).id);
    }
    return {};
}

// An open device gives its own row, its brands and then its actions row; an open brand likewise
// gives its models and its actions row. For example, device 4 open with a closed brand 8 gives d4,
// b8, da4, and da4 ends the card. A search opens all levels of a matching device, including brands
// and models that don't match themselves.
QList<Row> flatten(const Catalogue &catalogue, const QString &search, const QSet<qint64> &openDevices,
                   const QSet<qint64> &openBrands)
{
    const bool searching = !needle(search).isEmpty();
    QList<Row> rows;
    // Counts shown devices, not rows: all rows of a card share one number, and devices filtered
    // out leave no gap.
    int enter = 0;
    for (int di : shown(catalogue, search)) {
        const Device &d = catalogue.devices.at(di);
        rows.append({Row::DeviceRow, di, -1, -1, false, enter});
        if (searching || openDevices.contains(d.id)) {
            for (int bi = 0; bi < d.brands.size(); ++bi) {
                const Brand &b = d.brands.at(bi);
                rows.append({Row::BrandRow, di, bi, -1, false, enter});
                if (searching || openBrands.contains(b.id)) {
                    for (int mi = 0; mi < b.models.size(); ++mi)
                        rows.append({Row::ModelRow, di, bi, mi, false, enter});
                    rows.append({Row::BrandActions, di, bi, -1, false, enter});
                }
            }
            // Added even when the device has no brands, so an open device has at least two rows.
            rows.append({Row::DeviceActions, di, -1, -1, false, enter});
        }
        // The device row was appended above, so the list can't be empty. For a closed device that
        // row itself ends the card.
        rows.last().lastInCard = true;
        ++enter;
    }
    return rows;
}

// Counts the equal keys at the start, then at the end, of both lists. Everything between them is
// treated as replaced, even if some keys there occur in both.
KeptEnds keptEnds(const QStringList &before, const QStringList &after)
{
    KeptEnds e;
    const qsizetype oldN = before.size();
    const qsizetype newN = after.size();
    while (e.head < oldN && e.head < newN && before.at(e.head) == after.at(e.head))
        ++e.head;
    // The tail may use just what the head left over, so the two never overlap. With a, a before
    // and a after, head is 1 and tail stays 0, which leaves one row to remove; without the limit
    // the same key would count twice.
    while (e.tail < oldN - e.head && e.tail < newN - e.head && before.at(oldN - 1 - e.tail) == after.at(newN - 1 - e.tail))
        ++e.tail;
    return e;
}

// An actions row takes the type of the entry it belongs to.
QString typeOf(Row::Kind kind)
{
    switch (kind) {
    case Row::DeviceRow:
    case Row::DeviceActions: return QStringLiteral("device");
    case Row::BrandRow:
    case Row::BrandActions: return QStringLiteral("brand");
    case Row::ModelRow: return QStringLiteral("model");
    }
    return {};
}

QString idKey(const QString &type)
{
    if (type == QLatin1String("device"))
        return QStringLiteral("d_id");
    if (type == QLatin1String("brand"))
        return QStringLiteral("b_id");
    // Any other type, not just "model", ends up with this key.
    return QStringLiteral("m_id");
}

// The labels are translation keys, not finished texts. The order here is the order of the menu:
// adding first, then the shared actions, with delete last and marked as dangerous.
QVariantList menu(const QString &type, const QString &status, bool canDelete)
{
    const auto entry = [](const char *value, const char *label, bool danger = false) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("danger"), danger}};
    };
    QVariantList out;
    if (type == QLatin1String("device")) {
        out.append(entry("add_brand", "cat.add_brand"));
        out.append(entry("import", "cat.import"));
    } else if (type == QLatin1String("brand")) {
        out.append(entry("add_model", "cat.add_model"));
    }
    out.append(entry("rename", "cat.rename"));
    // The value is the same both ways; just the label tells whether the entry will be shown or
    // hidden.
    out.append(entry("toggle", isHidden(status) ? "cat.show" : "cat.hide"));
    if (canDelete)
        out.append(entry("delete", "common.delete", true));
    return out;
}

// With an item this is an edit: its id and kept status are sent, and device, brand and icon are
// ignored. Without one it is a new entry, which starts as public and carries the parents and the
// icon that were given.
QVariantMap saveBody(const QString &type, const QString &name, const std::optional<CatalogEntry> &item,
                     std::optional<qint64> device, std::optional<qint64> brand, const QString &icon)
{
    QVariantMap body{{QStringLiteral("type"), type}, {kName, name.trimmed()}};
    if (item) {
        body.insert(QStringLiteral("id"), item->sentId);
        body.insert(kStatus, item->keptStatus());
    } else {
        body.insert(kStatus, kPublic);
        if (device)
            body.insert(QStringLiteral("device"), *device);
        if (brand)
            body.insert(QStringLiteral("brand"), *brand);
        if (!icon.isEmpty())
            body.insert(QStringLiteral("icon"), icon);
    }
    return body;
}

QVariantMap toggleBody(const QString &type, const CatalogEntry &item)
{
    // Any status other than "public" turns into "public", in step with isHidden(), so a hidden
    // entry always becomes visible. "public" turns into "draft".
    return {{QStringLiteral("type"), type},
            {QStringLiteral("id"), item.sentId},
            {kStatus, item.status == kPublic ? QStringLiteral("draft") : kPublic}};
}

QVariantMap deleteBody(const QString &type, const CatalogEntry &item)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("id"), item.sentId}};
}

// An empty current name means a new entry, so type "brand" gives "cat.add_brand". An existing name
// gives the rename title for all types.
QString nameTitle(const QString &type, const QString &current)
{
    return current.isEmpty() ? QStringLiteral("cat.add_") + type : QStringLiteral("cat.rename");
}
} // namespace CatalogTree

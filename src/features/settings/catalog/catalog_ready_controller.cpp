/*
 * Runs the ready-made catalogue page, where the user chooses saved types and picks models or
 * brands to import. loadTask fetches one type's tree, apply() replaces the data and resets the
 * picks, and rebuild() turns tree, search and picks into keyed rows. KeyedRowsModel compares those
 * rows with the old ones and tells the view only what differs. Saving types and importing post to
 * the same endpoint and may end in another load. The busy flags are set before the await and
 * cleared after it, including any reload, provided the controller still exists.
 */
#include "features/settings/catalog/catalog_ready_controller.h"

#include "features/settings/catalog/catalog_tree.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
// Loading is a GET on this endpoint. Both changes are POSTs told apart by "action": "types" or
// "import".
const QString kEndpoint = QStringLiteral("catalog_ready");
const QString kArea = QStringLiteral("catalog");

QVariantList ids(const QList<qint64> &list)
{
    QVariantList out;
    for (qint64 id : list)
        out.append(id);
    return out;
}

QStringList textList(const QVariant &value)
{
    QStringList out;
    // Accepts both list forms a QVariant may hold; another type, or a missing value, gives an
    // empty list.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return out;
    for (const QVariant &v : value.toList())
        out.append(JsonRead::strOf(v));
    return out;
}
} // namespace

// --- rows ---

QVariantList ReadyRow::chipList() const
{
    QVariantList out;
    for (const ReadyChip &c : chips)
        out.append(QVariant::fromValue(c));
    return out;
}

bool operator==(const ReadyRow &a, const ReadyRow &b)
{
    // KeyedRowsModel::apply uses this to decide which kept rows to announce as changed. A field
    // left out of the comparison could change without the view being told.
    return a.key == b.key && a.kind == b.kind && a.id == b.id && a.name == b.name && a.letter == b.letter
           && a.hasModels == b.hasModels && a.models == b.models && a.had == b.had && a.allHad == b.allHad
           && a.picked == b.picked && a.hasAvailable == b.hasAvailable && a.all == b.all && a.have == b.have
           && a.brandPicked == b.brandPicked && a.expanded == b.expanded && a.chips == b.chips;
}

QVariant KeyedRowsModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const ReadyRow &r = m_rows.at(index.row());
    // KeyRole gives the bare key; any other role gives the whole row as one value.
    return role == KeyRole ? QVariant(r.key) : QVariant::fromValue(r);
}

void KeyedRowsModel::apply(const QList<ReadyRow> &rows)
{
    const auto keys = [](const QList<ReadyRow> &list) {
        QStringList out;
        out.reserve(list.size());
        for (const ReadyRow &r : list)
            out.append(r.key);
        return out;
    };
    const qsizetype oldN = m_rows.size();
    const qsizetype newN = rows.size();
    // The kept rows at both ends are matched by key, and what lies between is replaced as one
    // block. From d0 b7 b8 b9 to d0 b8 b9 the head is 1 and the tail 2, so oldMid is 1 and newMid
    // 0: row 1 is removed and nothing is inserted. Head and tail must not overlap, or these middle
    // counts would go wrong.
    const auto [head, tail] = CatalogTree::keptEnds(keys(m_rows), keys(rows));
    const int oldMid = int(oldN - head - tail);
    const int newMid = int(newN - head - tail);
    // Kept rows first, in place, while the indexes still hold.
    QList<int> changed;
    for (qsizetype i = 0; i < head; ++i)
        if (m_rows.at(i) != rows.at(i))
            changed.append(int(i));
    for (qsizetype i = 0; i < tail; ++i)
        if (m_rows.at(oldN - 1 - i) != rows.at(newN - 1 - i))
            changed.append(int(newN - 1 - i));
    if (oldMid > 0) {
        beginRemoveRows({}, int(head), int(head) + oldMid - 1);
        m_rows.remove(head, oldMid);
        endRemoveRows();
    }
    if (newMid > 0) {
        beginInsertRows({}, int(head), int(head) + newMid - 1);
        // After the removal m_rows holds just head and tail, so taking over the full new list adds
        // exactly newMid rows, as announced. It also brings in new contents for the kept rows.
        m_rows = rows;
        endInsertRows();
    } else {
        // The row count already matches here, but kept rows may have new contents, so the list is
        // still taken over.
        m_rows = rows;
    }
    // Sent last, since a view reads data() in answer and must find the new rows at their final
    // positions.
    for (int i : changed)
        emit dataChanged(index(i), index(i));
    if (oldN != newN)
        emit countChanged();
}

// --- CatalogReadyController ---

CatalogReadyController::CatalogReadyController(QObject *parent) : QObject(parent) {}

QVariant CatalogReadyController::errorValue() const
{
    // Without an error this is an explicit null, which QML sees as null; an empty QVariant would
    // arrive as undefined.
    return m_error ? QVariant(failureValue(*m_error)) : QVariant::fromValue(nullptr);
}

QVariantList CatalogReadyController::chipTypes() const
{
    QVariantList saved;
    QVariantList others;
    // Sorted by what is saved, not by what is picked, so a chip keeps its place while it is
    // toggled and moves only after a save or load. Within both groups the server's order stays.
    for (const QVariant &t : m_types)
        (m_saved.contains(JsonRead::str(t, QStringLiteral("key"))) ? saved : others).append(t);
    return saved + others;
}

bool CatalogReadyController::canSaveTypes() const
{
    // Compared as sets, because toggling changes the order: with a and b saved, switching a off
    // and on leaves b, a, which still counts as unchanged.
    return QSet<QString>(m_pickedTypes.cbegin(), m_pickedTypes.cend()) != QSet<QString>(m_saved.cbegin(), m_saved.cend());
}

void CatalogReadyController::setSearch(const QString &text)
{
    const QString t = text.trimmed();
    if (t == m_search)
        return;
    m_search = t;
    rebuild();
}

QString CatalogReadyController::low(const QString &text) { return Fmt::latin(text).toLower(); }

bool CatalogReadyController::match(const Brand &brand, const Model &model) const
{
    if (m_search.isEmpty())
        return true;
    const QString n = low(m_search);
    // Both sides go through low(), so case does not matter. A hit on the brand's name matches all
    // of its models, which keeps every chip of that brand.
    return low(brand.name).contains(n) || low(model.name).contains(n);
}

bool CatalogReadyController::listed(const Brand &brand) const
{
    // The brand's own name is tested first so that a brand without models can be found too; the
    // loop below could not match it.
    if (m_search.isEmpty() || low(brand.name).contains(low(m_search)))
        return true;
    for (const Model &m : brand.models) {
        if (match(brand, m))
            return true;
    }
    return false;
}

QList<qint64> CatalogReadyController::available(const Brand &brand)
{
    QList<qint64> out;
    for (const Model &m : brand.models) {
        if (!m.have)
            out.append(m.id);
    }
    return out;
}

CatalogReadyController::AllState CatalogReadyController::allState(const Brand &brand) const
{
    int picked = 0;
    const QList<qint64> ids = available(brand);
    for (qint64 id : ids)
        picked += m_pickedModels.contains(id) ? 1 : 0;
    // Tested before the comparison with the size, so a brand with nothing left to import is None
    // and not Every, although 0 equals 0. With three available models, two picked give Some.
    if (picked == 0)
        return AllState::None;
    return picked == ids.size() ? AllState::Every : AllState::Some;
}

// The pointer leads into m_tree and is valid only until apply() clears the tree, so it must not be
// kept across an await.
const CatalogReadyController::Brand *CatalogReadyController::brand(qint64 id) const
{
    for (const Device &d : m_tree) {
        for (const Brand &b : d.brands) {
            if (b.id == id)
                return &b;
        }
    }
    return nullptr;
}

void CatalogReadyController::toggleIn(QList<qint64> &list, qint64 id)
{
    if (!list.removeOne(id))
        list.append(id);
}

void CatalogReadyController::toggleType(const QString &key)
{
    if (!m_pickedTypes.removeOne(key))
        m_pickedTypes.append(key);
    // Types do not enter the rows, so the signal is enough and no rebuild is needed.
    emit changed();
}

void CatalogReadyController::toggleModel(qint64 id)
{
    toggleIn(m_pickedModels, id);
    rebuild();
}

void CatalogReadyController::toggleAll(qint64 id)
{
    const Brand *b = brand(id);
    if (!b)
        return;
    const QList<qint64> ids = available(*b);
    // A partly picked brand is filled up first. With 11, 12 and 13 available and 12 picked, one
    // tap adds 11 and 13 and opens the brand; the next tap removes all three.
    if (allState(*b) == AllState::Every) {
        for (qint64 m : ids)
            m_pickedModels.removeAll(m);
    } else {
        for (qint64 m : ids) {
            // Keeps ids unique in the list. toggleIn removes one copy at a time, so a duplicate
            // would leave the model picked after it was switched off.
            if (!m_pickedModels.contains(m))
                m_pickedModels.append(m);
        }
        m_expanded.insert(id);
    }
    rebuild();
}

void CatalogReadyController::toggleBrandPick(qint64 id)
{
    toggleIn(m_pickedBrands, id);
    rebuild();
}

void CatalogReadyController::toggleExpanded(qint64 id)
{
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    rebuild();
}

void CatalogReadyController::rebuild()
{
    QList<ReadyRow> rows;
    for (int di = 0; di < m_tree.size(); ++di) {
        const Device &d = m_tree.at(di);
        ReadyRow head;
        // Devices carry no id in this tree, so their position serves as the key. The letters keep
        // the kinds apart: the device at index 3 is "d3" and the brand with id 3 is "b3".
        head.key = QStringLiteral("d%1").arg(di);
        head.kind = QStringLiteral("device");
        head.name = d.name;
        head.have = d.have;
        rows.append(head);
        for (const Brand &b : d.brands) {
            if (!listed(b))
                continue;
            ReadyRow row;
            for (const Model &m : b.models) {
                // The counts cover all models of the brand, while chips hold those that match the
                // search. With four models, one of them owned and two matching, the row says 4 and
                // 1 and shows two chips.
                row.had += m.have ? 1 : 0;
                const bool on = m_pickedModels.contains(m.id);
                row.picked += on ? 1 : 0;
                if (match(b, m))
                    row.chips.append({m.id, m.name, m.have, on});
            }
            row.hasModels = !b.models.isEmpty();
            row.key = QStringLiteral("b%1").arg(b.id);
            row.kind = QStringLiteral("brand");
            row.id = b.id;
            row.name = b.name;
            // The first letter of the trimmed name in upper case, so " samsung" gives "S"; a blank
            // name gives "?".
            row.letter = b.name.trimmed().isEmpty() ? QStringLiteral("?") : b.name.trimmed().left(1).toUpper();
            row.models = int(b.models.size());
            // hasModels is needed because a brand without models has 0 of 0 and would otherwise
            // count as fully owned.
            row.allHad = row.hasModels && row.had == b.models.size();
            row.hasAvailable = row.had < b.models.size();
            row.all = int(allState(b));
            row.have = b.have;
            row.brandPicked = m_pickedBrands.contains(b.id);
            row.expanded = row.hasModels && expanded(b.id);
            rows.append(row);
        }
    }
    m_rows.apply(rows);
    emit changed();
}

void CatalogReadyController::apply(const QVariantMap &reply)
{
    m_types.clear();
    for (const QVariantMap &t : JsonRead::listv(reply, QStringLiteral("types")))
        m_types.append(t);
    m_saved = textList(reply.value(QStringLiteral("mine")));
    // The picks start equal to the saved types, so canSaveTypes is false right after a load.
    m_pickedTypes = m_saved;
    // Taken from the reply, not from the request, which names no type when loadTask gets an empty
    // one.
    m_current = JsonRead::str(reply, QStringLiteral("type"));
    m_tree.clear();
    for (const QVariantMap &d : JsonRead::listv(reply, QStringLiteral("tree"))) {
        Device dev{JsonRead::str(d, QStringLiteral("name")), JsonRead::boolv(d, QStringLiteral("have_device")), {}};
        for (const QVariantMap &b : JsonRead::listv(d, QStringLiteral("brands"))) {
            Brand brand{JsonRead::intv(b, QStringLiteral("tb_id")), JsonRead::str(b, QStringLiteral("name")),
                        JsonRead::boolv(b, QStringLiteral("have_brand")), {}};
            for (const QVariantMap &m : JsonRead::listv(b, QStringLiteral("models")))
                brand.models.append({JsonRead::intv(m, QStringLiteral("tm_id")), JsonRead::str(m, QStringLiteral("name")),
                                     JsonRead::boolv(m, QStringLiteral("have"))});
            dev.brands.append(std::move(brand));
        }
        m_tree.append(std::move(dev));
    }
    // The picks and open brands belong to the tree just replaced, so every successful load starts
    // with none. This method signals nothing; the rebuild in loadTask does.
    m_pickedModels.clear();
    m_pickedBrands.clear();
    m_expanded.clear();
}

void CatalogReadyController::load(const QString &type) { runDetached(loadTask(type), kArea); }

QCoro::Task<void> CatalogReadyController::loadTask(QString type)
{
    QPointer<CatalogReadyController> self(this);
    m_loading = true;
    m_error.reset();
    emit changed();
    QVariantMap query;
    if (!type.isEmpty())
        query.insert(QStringLiteral("type"), type);
    try {
        const QVariantMap reply = co_await ApiClient::I().get(kEndpoint, query);
        if (self)
            self->apply(reply);
    } catch (const ApiException &e) {
        if (self)
            self->m_error = e;
    }
    if (!self)
        co_return;
    // Cleared before rebuild(), whose closing signal then announces loading, error and rows
    // together.
    self->m_loading = false;
    self->rebuild();
}

void CatalogReadyController::saveTypes() { runDetached(saveTypesTask(), kArea); }

QCoro::Task<void> CatalogReadyController::saveTypesTask()
{
    // A second tap during a running save ends here, before it can post or touch the flag.
    if (m_savingTypes)
        co_return;
    QPointer<CatalogReadyController> self(this);
    m_savingTypes = true;
    emit changed();
    try {
        const QVariantMap body{{QStringLiteral("action"), QStringLiteral("types")}, {QStringLiteral("types"), m_pickedTypes}};
        const QVariantMap reply = co_await ApiClient::I().post(kEndpoint, body);
        if (self) {
            // The server's answer, not the picked list, becomes the saved state.
            self->m_saved = textList(reply.value(QStringLiteral("mine")));
            emit self->changed();
            Toast::I().success(AppTranslations::I().tr(QStringLiteral("catalog_ready.types_saved")));
            // If the type on screen is no longer saved, the first saved one is loaded: with "a"
            // shown and b, c saved, that is b. An empty list leaves the tree as it is. The load is
            // awaited, so the saving flag holds until it ends.
            if (!self->m_saved.isEmpty() && !self->m_saved.contains(self->m_current))
                co_await self->loadTask(self->m_saved.first());
        }
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
    if (!self)
        co_return;
    self->m_savingTypes = false;
    emit self->changed();
}

void CatalogReadyController::importPicked() { runDetached(importTask(), kArea); }

QCoro::Task<void> CatalogReadyController::importTask()
{
    // An empty selection or a running import ends here without a request.
    if (pickedCount() == 0 || m_importing)
        co_return;
    QPointer<CatalogReadyController> self(this);
    m_importing = true;
    emit changed();
    try {
        const QVariantMap body{{QStringLiteral("action"), QStringLiteral("import")},
                               {QStringLiteral("tm"), ids(m_pickedModels)},
                               {QStringLiteral("tb"), ids(m_pickedBrands)}};
        const QVariantMap reply = co_await ApiClient::I().post(kEndpoint, body);
        const QVariantMap added = JsonRead::mapv(reply, QStringLiteral("added"));
        const qint64 models = JsonRead::intv(added, QStringLiteral("models"));
        const qint64 brands = JsonRead::intv(added, QStringLiteral("brands"));
        const qint64 devices = JsonRead::intv(added, QStringLiteral("devices"));
        // The toast depends on what was added, not on what was picked. Five models, one brand and
        // no device make 6 and a success text with those numbers; a sum of 0 says that nothing was
        // new.
        if (models + brands + devices < 1)
            Toast::I().info(AppTranslations::I().tr(QStringLiteral("catalog_ready.nothing_new")));
        else
            Toast::I().success(AppTranslations::I().trParams(QStringLiteral("catalog_ready.imported"),
                                                             {{QStringLiteral("m"), QString::number(models)},
                                                              {QStringLiteral("b"), QString::number(brands)},
                                                              {QStringLiteral("d"), QString::number(devices)}}));
        if (self)
            co_await self->loadTask(self->m_current);
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
    if (!self)
        co_return;
    self->m_importing = false;
    emit self->changed();
}

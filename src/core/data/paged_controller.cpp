/*
 * Fetches a list page by page and serves it to views as a Qt list model. load() asks for page 1
 * and loadMore() for the next; both hand the answer to apply(), which checks it, writes newer
 * local changes into it and then replaces or extends the rows. m_items and m_views run in
 * parallel, one entry per row, and m_keys counts the keys of m_items, so code that adds or drops
 * rows must keep the three in step. m_request tells an answer that came too late.
 */
#include "core/data/paged_controller.h"

#include "core/api/api_client.h"
#include "core/net/net_status.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"

#include <QPointer>

#include <cstdlib>

namespace {

// A paging figure: a number or a text of a whole number; null or missing reads as 0.
// Anything else (or a negative figure) makes the answer unusable.
std::optional<int> _figure(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    int out = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // −1 and below are refused; checked before the conversion, which a huge value overflows.
        if (!ok || d != d || d > 2147483647.0 || d <= -1.0)
            return std::nullopt;
        // The fraction is cut off: 2.9 gives 2, and -0.5 gives 0.
        out = int(d);
        break;
    }
    case QMetaType::QString: {
        bool ok = false;
        out = v.toString().trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    if (out < 0)
        return std::nullopt;
    return out;
}

} // namespace

PagedController::PagedController(QString endpoint, int limit, QString idKey, QObject *parent)
    : QAbstractListModel(parent), m_endpoint(std::move(endpoint)), m_limit(limit), m_idKey(std::move(idKey))
{
    MinWait::setUp(m_searchTimer, kSearchDebounceMs);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { applySearch(m_pendingSearch); });
}

PagedController::~PagedController()
{
    // In a destructor this call reaches the close() of this class, not an override in a subclass,
    // whose part is already destroyed.
    close();
}

int PagedController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PagedController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const int row = index.row();
    switch (role) {
    case RecordRole:
        return m_items.at(row).record.map();
    case IdRole:
        return m_items.at(row).id;
    default: {
        const int at = role - FirstViewRole;
        if (at < 0)
            return {};
        // Made when a delegate first shows the row: rows never shown hold none, and rows
        // far from the ones shown lately give theirs back.
        QVariantList &view = m_views[row];
        // An empty list means not made yet. The reference stays good across the drop below, which
        // clears entries but does not resize m_views.
        if (view.isEmpty()) {
            if (++m_viewsMade > kViewsKept)
                dropViewsAwayFrom(row);
            view = rowView(m_items.at(row).record.map());
        }
        return at < view.size() ? view.at(at) : QVariant();
    }
    }
}

// Clears the views more than kViewsKept / 4 = 100 rows away and counts the rest: for row 500, rows
// 400 to 600 keep theirs.
void PagedController::dropViewsAwayFrom(int row) const
{
    int kept = 0;
    for (int i = 0; i < m_views.size(); ++i) {
        if (m_views.at(i).isEmpty())
            continue;
        if (std::abs(i - row) > kViewsKept / 4)
            m_views[i] = QVariantList();
        else
            ++kept;
    }
    // The one added is the view data() is about to make. Counting afresh also corrects the tally,
    // which setItem() and replaceItems() do not lower when they clear views.
    m_viewsMade = kept + 1;
}

QHash<int, QByteArray> PagedController::roleNames() const
{
    QHash<int, QByteArray> names{{RecordRole, "record"}, {IdRole, "rowId"}};
    const QList<QByteArray> view = viewRoleNames();
    for (int i = 0; i < view.size(); ++i)
        names.insert(FirstViewRole + i, view.at(i));
    return names;
}

QVariantList PagedController::rowView(const QVariantMap &) const
{
    return {};
}

void PagedController::refreshViews()
{
    if (m_items.isEmpty())
        return;
    for (QVariantList &view : m_views)
        view = QVariantList();
    emit dataChanged(index(0), index(int(m_items.size()) - 1));
}

QVariantMap PagedController::get(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).record.map() : QVariantMap();
}

QList<QVariantMap> PagedController::items() const
{
    QList<QVariantMap> out;
    out.reserve(m_items.size());
    for (const Row &r : m_items)
        out.append(r.record.map());
    return out;
}

int PagedController::indexOfId(const QString &id) const
{
    if (!m_keys.contains(id))
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (keyOf(m_items.at(i)) == id)
            return i;
    return -1;
}

bool PagedController::patchById(const QString &id, const QVariantMap &fields)
{
    const int row = indexOfId(id);
    if (row < 0)
        return false;
    QVariantMap merged = m_items.at(row).record.map();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        merged.insert(it.key(), it.value());
    setItem(row, merged);
    // setItem() notes nothing itself, so the change is noted here for answers still on their way.
    noteChange(id, fields);
    return true;
}

bool PagedController::removeById(const QString &id)
{
    if (!m_keys.contains(id))
        return false;
    // Back to front, so a removal does not shift rows still to be checked. Matching rows need not
    // be adjacent, so each gets its own begin and end call.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (keyOf(m_items.at(i)) != id)
            continue;
        beginRemoveRows({}, i, i);
        dropKey(m_items.at(i));
        m_items.removeAt(i);
        m_views.removeAt(i);
        endRemoveRows();
    }
    emit itemsChanged();
    noteChange(id, std::nullopt);
    return true;
}

void PagedController::noteChange(const QString &id, const std::optional<QVariantMap> &fields)
{
    // The number rises even with no request out, since each request takes it at its start as the
    // mark between older and newer changes. The change itself is kept only while an answer may
    // need it.
    ++m_changeCount;
    if (m_requestsOut > 0)
        m_changes.append({m_changeCount, id, fields});
}

void PagedController::requestEnded()
{
    // A request that raised m_requestsOut must come here once, after its answer was applied: the
    // last one out throws the noted changes away.
    if (--m_requestsOut <= 0) {
        m_requestsOut = 0;
        m_changes.clear();
    }
}

void PagedController::reapplyChanges(QList<QVariantMap> &rows, int changesBefore) const
{
    // Changes run in the order they were made, so a later patch wins over an earlier one. With
    // changesBefore at 4, changes 5 and 6 are written and 4 is skipped, as it was made before the
    // request went out.
    for (const Change &c : m_changes) {
        if (c.number <= changesBefore)
            continue;
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (rows.at(i).value(m_idKey).toString() != c.id)
                continue;
            if (!c.fields) {
                rows.removeAt(i);
                continue;
            }
            for (auto it = c.fields->cbegin(); it != c.fields->cend(); ++it)
                rows[i].insert(it.key(), it.value());
        }
    }
}

void PagedController::addKey(const Row &row)
{
    ++m_keys[keyOf(row)];
}

void PagedController::dropKey(const Row &row)
{
    const auto it = m_keys.find(keyOf(row));
    if (it != m_keys.end() && --it.value() <= 0)
        m_keys.erase(it);
}

void PagedController::start()
{
    m_subscription = DataSync::I().listen([this] { load(); }, this);
    // Ends the connection of an earlier start(), so that one return of the service does not
    // trigger two loads.
    disconnect(m_backOnline);
    m_backOnline = connect(&NetStatus::I(), &NetStatus::onlineChanged, this, [this] {
        if (NetStatus::I().online() && (errorIsNetwork() || m_savedCopy))
            load();
    });
    load();
}

void PagedController::close()
{
    // Requests already out are not cancelled; their answers are still applied while the object
    // lives.
    m_subscription.dispose();
    disconnect(m_backOnline);
    m_backOnline = {};
    m_searchTimer.stop();
}

QVariantMap PagedController::pageQuery(int page) const
{
    QVariantMap q;
    q.insert(QStringLiteral("page"), page);
    q.insert(QStringLiteral("limit"), m_limit);
    if (!m_search.isEmpty())
        q.insert(QStringLiteral("search"), m_search);
    // Inserted last, so a key that query() shares with the ones above takes the value from
    // query().
    const QVariantMap extra = query();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        q.insert(it.key(), it.value());
    return q;
}

void PagedController::load()
{
    runDetached(loadTask(), QStringLiteral("list ") + m_endpoint);
}

void PagedController::loadMore()
{
    runDetached(loadMoreTask(), QStringLiteral("list ") + m_endpoint);
}

QCoro::Task<void> PagedController::loadTask()
{
    const int request = ++m_request;
    const int changesBefore = m_changeCount;
    const quint64 stamp = requestStamp();
    ++m_requestsOut;
    // Loading is shown only for an empty list; a reload leaves the present rows up without it.
    setLoading(m_items.isEmpty());
    setError(std::nullopt);
    // The object may be destroyed during the await, so self is tested before any member is touched
    // again. endpoint and q are copies held by the coroutine.
    QPointer<PagedController> self(this);
    const QString endpoint = m_endpoint;
    const QVariantMap q = pageQuery(1);

    std::optional<QVariantMap> answer;
    std::optional<ApiException> failure;
    try {
        answer = co_await ApiClient::I().get(endpoint, q);
    } catch (const ApiException &e) {
        failure = e;
    } catch (const std::exception &e) {
        failure = ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (m_request != request) {
        // The newer load owns the error and loading state, so only the count of open requests is
        // settled here.
        requestEnded();
        co_return; // overtaken by a newer load
    }
    m_payloadStamp = stamp;
    if (answer)
        m_savedCopy = answer->value(QStringLiteral("_offline")).toBool();
    if (answer && !apply(*answer, true, changesBefore))
        failure = ApiException(QStringLiteral("invalid_response"), std::nullopt, std::nullopt,
                               QStringLiteral("GET ") + endpoint + QStringLiteral(": unusable list answer"));
    // Comes after apply(), which still needs the noted changes. The error then goes out before
    // loading ends, so a loadingChanged handler already finds the outcome.
    requestEnded();
    if (failure)
        setError(failure);
    setLoading(false);
}

QCoro::Task<void> PagedController::loadMoreTask()
{
    // m_loadingMore keeps one page from being asked for twice, and m_loading holds further pages
    // back while an empty list is being filled.
    if (!(m_page < m_pages) || m_loadingMore || m_loading)
        co_return;
    setLoadingMore(true);
    const int request = m_request;
    const int changesBefore = m_changeCount;
    ++m_requestsOut;
    QPointer<PagedController> self(this);
    const QString endpoint = m_endpoint;
    const QVariantMap q = pageQuery(m_page + 1);

    std::optional<QVariantMap> answer;
    try {
        answer = co_await ApiClient::I().get(endpoint, q);
    } catch (...) {
        // The user scrolls again to retry.
    }
    if (!self)
        co_return;
    // A load() started since has raised m_request: a page asked for under 7 is dropped once the
    // number is 8. A failed request leaves m_page alone, so a retry asks for the same page.
    if (answer && m_request == request)
        apply(*answer, false, changesBefore);
    requestEnded();
    setLoadingMore(false);
}

bool PagedController::acceptPayload(const QVariantMap &answer, bool reset) const
{
    Q_UNUSED(reset);
    // Tab counts, when sent as a map, are numbers (null reads as 0).
    const QVariant counts = answer.value(QStringLiteral("counts"));
    if (counts.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = counts.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (!it.value().isNull() && !JsonRead::isNumber(it.value()))
                return false;
    }
    return true;
}

void PagedController::onPayload(const QVariantMap &, bool) {}

bool PagedController::apply(const QVariantMap &answer, bool reset, int changesBefore)
{
    // Everything is checked before anything changes.
    const QVariant pv = answer.value(QStringLiteral("pagination"));
    // Without a pagination map all three figures are 0, which below becomes page 1 of 1, so no
    // further page is asked for.
    const QVariantMap pagination = pv.typeId() == QMetaType::QVariantMap ? pv.toMap() : QVariantMap();
    const auto page = _figure(pagination.value(QStringLiteral("page")));
    const auto pages = _figure(pagination.value(QStringLiteral("pages")));
    const auto total = _figure(pagination.value(QStringLiteral("total")));
    if (!page || !pages || !total)
        return false;
    if (!acceptPayload(answer, reset))
        return false;

    // Missing data, or data that is not a list, counts as no rows and empties the list on a first
    // page; entries that are not maps are skipped.
    QList<QVariantMap> rows;
    const QVariant dv = answer.value(QStringLiteral("data"));
    if (dv.typeId() == QMetaType::QVariantList) {
        const QVariantList list = dv.toList();
        rows.reserve(list.size());
        for (const QVariant &e : list)
            if (e.typeId() == QMetaType::QVariantMap)
                rows.append(e.toMap());
    }
    // Done before rows are stored, so a row removed here in the meantime does not come back with
    // the answer.
    reapplyChanges(rows, changesBefore);

    if (reset) {
        replaceItems(rows);
    } else {
        // Rows of the new page are not compared with one another.
        QList<QVariantMap> fresh;
        for (const QVariantMap &m : std::as_const(rows))
            if (!m_keys.contains(m.value(m_idKey).toString()))
                fresh.append(m);
        if (!fresh.isEmpty()) {
            const int first = int(m_items.size());
            beginInsertRows({}, first, first + int(fresh.size()) - 1);
            for (const QVariantMap &m : std::as_const(fresh)) {
                m_views.append(QVariantList());
                m_items.append(rowOf(m));
                addKey(m_items.last());
            }
            endInsertRows();
            emit itemsChanged();
        }
    }
    const int newPage = *page == 0 ? 1 : *page;
    const int newPages = *pages == 0 ? 1 : *pages;
    if (newPage != m_page || newPages != m_pages) {
        m_page = newPage;
        m_pages = newPages;
        emit pagingChanged();
    }
    setTotal(*total);
    onPayload(answer, reset);
    return true;
}

// Works by position: cut the surplus, overwrite the common part, append the rest. From 30 rows to
// 20, rows 20 to 29 go and 0 to 19 are overwritten; from 10 to 25, rows 0 to 9 are overwritten and
// 10 to 24 inserted.
void PagedController::replaceItems(const QList<QVariantMap> &rows)
{
    const int before = int(m_items.size());
    const int after = int(rows.size());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_items.resize(after);
        m_views.resize(after);
        endRemoveRows();
    }
    const int common = std::min(before, after);
    for (int i = 0; i < common; ++i) {
        m_items[i] = rowOf(rows.at(i));
        m_views[i] = QVariantList();
    }
    if (common > 0)
        emit dataChanged(index(0), index(common - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i) {
            m_items.append(rowOf(rows.at(i)));
            m_views.append(QVariantList());
        }
        endInsertRows();
    }
    // The steps above bypass dropKey() and addKey(), so the keys are counted anew from the rows.
    m_keys.clear();
    for (const Row &r : std::as_const(m_items))
        addKey(r);
    if (before != 0 || after != 0)
        emit itemsChanged();
}

void PagedController::setItem(int row, const QVariantMap &record)
{
    if (row < 0 || row >= m_items.size())
        return;
    // The new record may carry another key, so the old one is uncounted before the row is
    // overwritten.
    dropKey(m_items.at(row));
    m_items[row] = rowOf(record);
    m_views[row] = QVariantList();
    addKey(m_items.at(row));
    emit dataChanged(index(row), index(row));
    emit itemsChanged();
}

// Like setItem(), ignores a row out of range and notes no change for answers on their way. m_total
// stays as it is.
void PagedController::removeItem(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    dropKey(m_items.at(row));
    m_items.removeAt(row);
    m_views.removeAt(row);
    endRemoveRows();
    emit itemsChanged();
}

void PagedController::setTotal(int total)
{
    if (total == m_total)
        return;
    m_total = total;
    emit totalChanged();
}

void PagedController::setLoading(bool on)
{
    if (on == m_loading)
        return;
    m_loading = on;
    emit loadingChanged();
}

void PagedController::setLoadingMore(bool on)
{
    if (on == m_loadingMore)
        return;
    m_loadingMore = on;
    emit loadingMoreChanged();
}

void PagedController::setError(std::optional<ApiException> error)
{
    // Two errors are not compared: one replacing another is signalled, and only clearing what is
    // already clear is silent.
    if (!error && !m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void PagedController::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    emit searchChanged();
}

void PagedController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void PagedController::applySearch(const QString &text)
{
    // Typing a space after abc trims to the search already in force and starts no load.
    const QString trimmed = text.trimmed();
    if (trimmed == m_search)
        return;
    setSearch(trimmed);
    load();
}

void PagedController::onSearchChanged(const QString &text)
{
    setSearchText(text);
    m_pendingSearch = text;
    // start() restarts a running timer: with 380 ms, keys at 0, 200 and 300 ms lead to one search
    // at about 680 ms.
    m_searchTimer.start();
}

void PagedController::submitSearch(const QString &text)
{
    // Enter searches at once, also for the text already in force.
    setSearchNow(text);
    load();
}

void PagedController::setSearchNow(const QString &text)
{
    // Stopped first, or the waiting text would replace this one when the timer fires.
    m_searchTimer.stop();
    setSearchText(text);
    setSearch(text.trimmed());
}

void PagedController::clearSearch()
{
    // A pending keystroke must not bring the cleared text back.
    m_searchTimer.stop();
    setSearchText(QString());
    // Text typed but not yet applied is cleared without a load, as the search in force was already
    // empty.
    if (!m_search.isEmpty()) {
        setSearch(QString());
        load();
    }
}

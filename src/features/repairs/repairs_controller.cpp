#include "features/repairs/repairs_controller.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "features/repairs/repair_lookups.h"
#include "features/repairs/repair_statuses.h"
#include "features/repairs/status/repair_status_flow.h"
#include "features/repairs/status/repair_status_flow.h"

#include <QPointer>
#include <QSet>

namespace {

const QString kEndpoint = QStringLiteral("repairs_list");
const QString kRid = QStringLiteral("r_id");
const QString kOverdue = QStringLiteral("overdue");
const QString kNewest = QStringLiteral("newest");
const QString kFilterSheet = QStringLiteral("RepairsFilterSheet");

bool _isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A paging figure: a number or a text of a whole number; null or missing reads as 0.
// Anything else (or a negative figure) makes the answer unusable.
std::optional<int> _figure(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    int out = 0;
    if (_isNumber(v)) {
        const double d = v.toDouble();
        if (d != d || d > 2147483647.0)
            return std::nullopt;
        out = int(d);
    } else if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        out = v.toString().trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (out < 0)
        return std::nullopt;
    return out;
}

// The tab counts of an answer: nothing to take (missing, null, empty) gives an empty map;
// a value that is not a number (or null, read as 0) makes the answer unusable.
std::optional<QVariantMap> _counts(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariantMap();
    // An empty JSON array is how some services write an empty map.
    if (v.typeId() == QMetaType::QVariantList && v.toList().isEmpty())
        return QVariantMap();
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap out;
    const QVariantMap m = v.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        const QVariant &value = it.value();
        if (value.isNull()) {
            out.insert(it.key(), 0);
        } else if (_isNumber(value)) {
            const double d = value.toDouble();
            if (d != d || d > 2147483647.0 || d < -2147483648.0)
                return std::nullopt;
            out.insert(it.key(), int(d));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

QString _day(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate _parseDay(const QVariant &v)
{
    const QVariant plain = RouteArgs::plain(v);
    if (plain.typeId() == QMetaType::QDate)
        return plain.toDate();
    if (plain.typeId() != QMetaType::QString)
        return {};
    return QDate::fromString(plain.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString _textOf(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Swallows a lookup failure: the sheet keeps its progress bar, the list is not affected.
QCoro::Task<void> _warmLookups(QPointer<RepairLookups> lookups)
{
    if (!lookups)
        co_return;
    try {
        co_await lookups->ensure(false);
    } catch (const ApiException &e) {
        qCWarning(lcRepairs).noquote() << "lookups failed:" << e.code;
    }
}

} // namespace

RepairsController::RepairsController(QObject *parent) : QAbstractListModel(parent)
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDebounceMs);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { applySearch(m_pendingSearch); });
    // The shop's hidden statuses come with the profile.
    connect(&SessionService::I(), &SessionService::profileChanged, this, &RepairsController::tabsChanged);
}

RepairsController::~RepairsController()
{
    close();
}

RepairsController *RepairsController::scoped()
{
    return Scoped::put<RepairsController>([] {
        auto *c = new RepairsController();
        QObject::connect(c, &RepairsController::statusChangeRequested, c,
                         [](const QVariantMap &t) { RepairStatusFlow::I().change(t); });
        c->start();
        return c;
    });
}

// ---------------------------------------------------------------------------------------------
// Model

int RepairsController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RepairsController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const QVariantMap &row = m_rows.at(index.row());
    switch (role) {
    case RecordRole:
        return row;
    case IdRole:
        return JsonRead::intv(row, kRid);
    default:
        return {};
    }
}

QHash<int, QByteArray> RepairsController::roleNames() const
{
    return {{RecordRole, "record"}, {IdRole, "rowId"}};
}

QVariantList RepairsController::rowList() const
{
    QVariantList out;
    out.reserve(m_rows.size());
    for (const QVariantMap &m : m_rows)
        out.append(m);
    return out;
}

QVariantMap RepairsController::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariantMap();
}

void RepairsController::replaceRows(const QList<QVariantMap> &rows)
{
    // Rows keep their places in views: changed in place, then grown or shrunk at the end.
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    const int common = std::min(before, after);
    for (int i = 0; i < common; ++i)
        m_rows[i] = rows.at(i);
    if (common > 0)
        emit dataChanged(index(0), index(common - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i)
            m_rows.append(rows.at(i));
        endInsertRows();
    }
    if (before != 0 || after != 0)
        emit rowsChanged();
}

// ---------------------------------------------------------------------------------------------
// Reading

QStringList RepairsController::tabs() const
{
    QStringList out{QString()};
    if (m_status == kOverdue || JsonRead::intv(m_counts, kOverdue) != 0)
        out.append(kOverdue);
    out.append(repairStatuses());
    return out;
}

QVariant RepairsController::tabCount(const QString &key, const QVariantMap &counts) const
{
    const QString k = key.isEmpty() ? QStringLiteral("all") : key;
    if (!counts.contains(k))
        return {};
    return JsonRead::intv(counts, k);
}

QVariant RepairsController::technicianValue() const
{
    return m_technician ? QVariant(*m_technician) : QVariant();
}

QString RepairsController::rangeFromText() const { return hasRange() ? _day(m_from) : QString(); }
QString RepairsController::rangeToText() const { return hasRange() ? _day(m_to) : QString(); }

int RepairsController::activeFilters() const
{
    return (m_sort != kNewest ? 1 : 0) + (m_technician ? 1 : 0) + (hasRange() ? 1 : 0);
}

bool RepairsController::narrowed() const
{
    return !m_query.isEmpty() || !m_status.isEmpty() || activeFilters() > 0;
}

QString RepairsController::rangeLabel(const QString &from, const QString &to, int) const
{
    const QDate a = _parseDay(from);
    const QDate b = _parseDay(to);
    if (!a.isValid() || !b.isValid())
        return AppTranslations::I().tr(QStringLiteral("repairs.any_date"));
    return Fmt::date(_day(a)) + QStringLiteral(" – ") + Fmt::date(_day(b));
}

QVariantMap RepairsController::_query(int page) const
{
    QVariantMap q;
    q.insert(QStringLiteral("page"), page);
    q.insert(QStringLiteral("limit"), kLimit);
    if (!m_query.isEmpty())
        q.insert(QStringLiteral("search"), m_query);
    if (m_status == kOverdue)
        q.insert(kOverdue, 1);
    else if (!m_status.isEmpty())
        q.insert(QStringLiteral("status"), m_status);
    if (m_sort != kNewest)
        q.insert(QStringLiteral("sort"), m_sort);
    if (m_technician)
        q.insert(QStringLiteral("technician"), m_technician->value(QStringLiteral("u_id")));
    if (hasRange()) {
        q.insert(QStringLiteral("from"), _day(m_from));
        q.insert(QStringLiteral("to"), _day(m_to));
    }
    return q;
}

// ---------------------------------------------------------------------------------------------
// Loading

void RepairsController::start()
{
    m_subscription = DataSync::I().listen([this] { load(); }, this);
    load();
}

void RepairsController::close()
{
    m_subscription.dispose();
    m_searchTimer.stop();
}

void RepairsController::load()
{
    runDetached(loadTask(), QStringLiteral("repairs list"));
}

void RepairsController::loadMore()
{
    runDetached(loadMoreTask(), QStringLiteral("repairs list"));
}

QCoro::Task<void> RepairsController::loadTask()
{
    const int generation = ++m_generation;
    setLoading(m_rows.isEmpty());
    setError(std::nullopt);
    QPointer<RepairsController> self(this);
    const QString endpoint = kEndpoint;
    const QVariantMap q = _query(1);

    std::optional<QVariantMap> answer;
    std::optional<ApiException> failure;
    try {
        answer = co_await ApiClient::I().get(endpoint, q);
    } catch (const ApiException &e) {
        failure = e;
    } catch (const std::exception &e) {
        failure = ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QString::fromUtf8(e.what()));
    }
    if (!self || m_generation != generation)
        co_return; // a newer load took over (or the controller is gone)
    if (answer && !_apply(*answer, true))
        failure = ApiException(QStringLiteral("invalid_response"), std::nullopt, std::nullopt,
                               QStringLiteral("GET repairs_list: unusable list answer"));
    if (failure)
        setError(failure);
    setLoading(false);
}

QCoro::Task<void> RepairsController::loadMoreTask()
{
    if (!(m_page < m_pages) || m_loadingMore || m_loading)
        co_return;
    setLoadingMore(true);
    const int generation = m_generation;
    QPointer<RepairsController> self(this);
    const QString endpoint = kEndpoint;
    const QVariantMap q = _query(m_page + 1);

    std::optional<QVariantMap> answer;
    try {
        answer = co_await ApiClient::I().get(endpoint, q);
    } catch (...) {
        // Ignored: the next scroll asks again.
    }
    if (!self)
        co_return;
    if (answer && m_generation == generation)
        _apply(*answer, false);
    setLoadingMore(false);
}

bool RepairsController::_apply(const QVariantMap &answer, bool replace)
{
    // Everything is checked before anything changes.
    const QVariant pv = answer.value(QStringLiteral("pagination"));
    const QVariantMap pagination = pv.typeId() == QMetaType::QVariantMap ? pv.toMap() : QVariantMap();
    const auto page = _figure(pagination.value(QStringLiteral("page")));
    const auto pages = _figure(pagination.value(QStringLiteral("pages")));
    const auto total = _figure(pagination.value(QStringLiteral("total")));
    const auto counts = _counts(answer.value(QStringLiteral("counts")));
    if (!page || !pages || !total || !counts)
        return false;
    const QList<QVariantMap> incoming = JsonRead::listv(answer, QStringLiteral("data"));

    if (replace) {
        replaceRows(incoming);
    } else {
        QSet<int> seen;
        for (const QVariantMap &m : std::as_const(m_rows))
            seen.insert(JsonRead::intv(m, kRid));
        QList<QVariantMap> fresh;
        for (const QVariantMap &m : incoming)
            if (!seen.contains(JsonRead::intv(m, kRid)))
                fresh.append(m);
        if (!fresh.isEmpty()) {
            const int first = int(m_rows.size());
            beginInsertRows({}, first, first + int(fresh.size()) - 1);
            m_rows.append(fresh);
            endInsertRows();
            emit rowsChanged();
        }
    }

    const int newPage = *page == 0 ? 1 : *page;
    const int newPages = *pages == 0 ? 1 : *pages;
    if (newPage != m_page || newPages != m_pages || *total != m_total) {
        m_page = newPage;
        m_pages = newPages;
        m_total = *total;
        emit pagingChanged();
    }
    if (!counts->isEmpty() && *counts != m_counts) {
        const bool overdueShown = tabs().contains(kOverdue);
        m_counts = *counts;
        emit countsChanged();
        if (tabs().contains(kOverdue) != overdueShown)
            emit tabsChanged();
    }
    return true;
}

void RepairsController::setLoading(bool on)
{
    if (on == m_loading)
        return;
    m_loading = on;
    emit loadingChanged();
}

void RepairsController::setLoadingMore(bool on)
{
    if (on == m_loadingMore)
        return;
    m_loadingMore = on;
    emit loadingMoreChanged();
}

void RepairsController::setError(std::optional<ApiException> error)
{
    if (!error && !m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

// ---------------------------------------------------------------------------------------------
// Search, tabs and filters

void RepairsController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void RepairsController::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    const bool wasNarrowed = narrowed();
    m_query = text;
    emit queryChanged();
    if (narrowed() != wasNarrowed)
        emit narrowedChanged();
}

void RepairsController::setStatusValue(const QString &status)
{
    if (status == m_status)
        return;
    const bool wasNarrowed = narrowed();
    const bool overdueShown = tabs().contains(kOverdue);
    m_status = status;
    emit statusChanged();
    if (tabs().contains(kOverdue) != overdueShown)
        emit tabsChanged();
    if (narrowed() != wasNarrowed)
        emit narrowedChanged();
}

void RepairsController::applySearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_query)
        return;
    setQuery(trimmed);
    load();
}

void RepairsController::onSearchChanged(const QString &text)
{
    setSearchText(text);
    m_pendingSearch = text;
    m_searchTimer.start();
}

void RepairsController::submitSearch(const QString &text)
{
    // Enter searches at once, also for the text already in force.
    setSearchText(text);
    m_searchTimer.stop();
    setQuery(text.trimmed());
    load();
}

void RepairsController::clearSearch()
{
    // A pending keystroke must not bring the cleared text back.
    m_searchTimer.stop();
    setSearchText(QString());
    if (!m_query.isEmpty()) {
        setQuery(QString());
        load();
    }
}

void RepairsController::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    setStatusValue(status);
    load();
}

void RepairsController::setFilters(const QString &sort, std::optional<QVariantMap> tech,
                                   std::optional<std::pair<QDate, QDate>> dates)
{
    const bool wasNarrowed = narrowed();
    m_sort = sort;
    m_technician = std::move(tech);
    if (dates && dates->first.isValid() && dates->second.isValid()) {
        m_from = std::min(dates->first, dates->second);
        m_to = std::max(dates->first, dates->second);
    } else {
        m_from = m_to = QDate();
    }
    emit filtersChanged();
    if (narrowed() != wasNarrowed)
        emit narrowedChanged();
    load();
}

void RepairsController::resetFilters()
{
    setFilters(kNewest);
}

void RepairsController::clearAll()
{
    m_searchTimer.stop();
    setSearchText(QString());
    setQuery(QString());
    setStatusValue(QString());
    resetFilters();
}

void RepairsController::applyArgs(const QVariant &args)
{
    const QVariant plain = RouteArgs::plain(args);
    if (!RouteArgs::isMap(plain))
        return;
    const QVariantMap m = JsonRead::asMap(plain);
    bool applied = false;
    const QVariant overdue = m.value(kOverdue);
    const QVariant status = m.value(QStringLiteral("status"));
    if (overdue.typeId() == QMetaType::Bool && overdue.toBool()) {
        setStatusValue(kOverdue);
        applied = true;
    } else if (status.typeId() == QMetaType::QString) {
        setStatusValue(status.toString());
        applied = true;
    }
    const QVariant search = m.value(QStringLiteral("search"));
    if (search.typeId() == QMetaType::QString) {
        m_searchTimer.stop();
        setSearchText(search.toString());
        setQuery(m_searchText.trimmed());
        applied = true;
    }
    if (applied)
        load();
}

void RepairsController::patch(int rId, const QVariantMap &fields)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (JsonRead::intv(m_rows.at(i), kRid) != rId)
            continue;
        QVariantMap merged = m_rows.at(i);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            merged.insert(it.key(), it.value());
        m_rows[i] = merged;
        emit dataChanged(index(i), index(i));
        emit rowsChanged();
        return;
    }
}

void RepairsController::removeLocal(int rId)
{
    bool removed = false;
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (JsonRead::intv(m_rows.at(i), kRid) != rId)
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        emit rowsChanged();
}

// ---------------------------------------------------------------------------------------------
// Filter sheet and row actions

void RepairsController::showFilters()
{
    runDetached(showFiltersTask(), QStringLiteral("repairs filters"));
}

QVariantMap RepairsController::filterSheetArgs(bool withTechnician, QObject *lookups) const
{
    const int year = Clock::now().date().year();
    QVariantMap args{{QStringLiteral("showTechnician"), withTechnician},
                     {QStringLiteral("sort"), m_sort},
                     {QStringLiteral("tech"), technicianValue()},
                     {QStringLiteral("from"), rangeFromText()},
                     {QStringLiteral("to"), rangeToText()},
                     {QStringLiteral("firstDay"), _day(QDate(year - 5, 1, 1))},
                     {QStringLiteral("lastDay"), _day(QDate(year + 1, 1, 1))}};
    if (lookups)
        args.insert(QStringLiteral("lookups"), QVariant::fromValue(lookups));
    return args;
}

QCoro::Task<void> RepairsController::showFiltersTask()
{
    const bool withTechnician = !SessionService::I().isTechnician();
    RepairLookups *lookups = nullptr;
    if (withTechnician) {
        lookups = RepairLookups::I();
        runDetached(_warmLookups(lookups), kFilterSheet);
    }
    const QVariantMap args = filterSheetArgs(withTechnician, lookups);
    QPointer<RepairsController> self(this);
    const QString sheet = kFilterSheet;
    const QVariant result = co_await SheetHost::I().showSheet(sheet, args);
    if (!self)
        co_return;
    applySheetResult(result);
}

void RepairsController::applySheetResult(const QVariant &result)
{
    const QVariant plain = RouteArgs::plain(result);
    if (!RouteArgs::isMap(plain))
        return; // dismissed: the copies are dropped
    const QVariantMap m = JsonRead::asMap(plain);
    if (JsonRead::boolv(m, QStringLiteral("reset"))) {
        resetFilters();
        return;
    }
    QString sort = _textOf(m.value(QStringLiteral("sort")));
    static const QStringList sorts{kNewest, QStringLiteral("oldest"), QStringLiteral("due")};
    if (!sorts.contains(sort))
        sort = kNewest;
    std::optional<QVariantMap> tech;
    const QVariant t = RouteArgs::plain(m.value(QStringLiteral("tech")));
    if (RouteArgs::isMap(t) && !JsonRead::asMap(t).isEmpty())
        tech = JsonRead::asMap(t);
    std::optional<std::pair<QDate, QDate>> dates;
    const QDate from = _parseDay(m.value(QStringLiteral("from")));
    const QDate to = _parseDay(m.value(QStringLiteral("to")));
    if (from.isValid() && to.isValid())
        dates = std::make_pair(from, to);
    setFilters(sort, tech, dates);
}

void RepairsController::requestStatusChange(const QVariant &ticket)
{
    const QVariantMap t = JsonRead::asMap(RouteArgs::plain(ticket));
    if (t.isEmpty())
        return;
    emit statusChangeRequested(t);
    // The flow patches the row itself and the data-change bus reloads the list.
    runDetached(changeRepairStatus(t), QStringLiteral("repairs status"));
}

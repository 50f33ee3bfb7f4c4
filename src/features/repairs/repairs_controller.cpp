/*
 * Keeps the state of the repair list: the selected tab, the filters, the counts per tab and the
 * tickets already shown on the page. A change of tab or filter is stored first, then announced,
 * then followed by load(), and query() turns the stored state into request parameters. From an
 * answer, acceptPayload checks the counts and onPayload stores them, while rowView turns each
 * record into display values. The tab list and the narrowed flag are derived, so noteTabs and
 * noteNarrowed compare them with the last announced value and emit only on a difference.
 */
#include "features/repairs/repairs_controller.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "domain/repairs/repair_lookups.h"
#include "domain/repairs/repair_statuses.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/repair_events.h"
#include "features/repairs/repair_row.h"
#include "features/repairs/repair_sheets.h"
#include "features/repairs/status/repair_status_flow.h"

#include <QPointer>

namespace {

const QString kRid = QStringLiteral("r_id");
const QString kOverdue = QStringLiteral("overdue");
const QString kNewest = QStringLiteral("newest");
const QString kFilterArea = QStringLiteral("repairs filters");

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

std::optional<RepairTabCounts> RepairTabCounts::fromJson(const QVariant &v)
{
    // An empty result and no result differ: acceptPayload accepts an answer with empty counts, but
    // returns false when this gives nullopt.
    RepairTabCounts out;
    if (!v.isValid() || v.isNull())
        return out;
    // An empty JSON array is how some services write an empty map.
    if (v.typeId() == QMetaType::QVariantList && v.toList().isEmpty())
        return out;
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = v.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        const QVariant &value = it.value();
        if (value.isNull()) {
            out.m_counts.insert(it.key(), 0);
        } else if (JsonRead::isNumber(value)) {
            const double d = value.toDouble();
            // The comparison d != d holds only for NaN. The range is checked before the cast
            // because converting a double that does not fit an int is undefined. A fraction is
            // cut, so 12.9 counts as 12.
            if (d != d || d > 2147483647.0 || d < -2147483648.0)
                return std::nullopt;
            out.m_counts.insert(it.key(), int(d));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

RepairsController::RepairsController(QObject *parent)
    : PagedController(QStringLiteral("repairs_list"), kLimit, kRid, parent)
{
    // The shop's hidden statuses come with the profile.
    m_announcedTabs = tabs();
    // The tabs were recorded just before this, so a first profile that leaves them the same emits
    // no tabsChanged.
    connect(&SessionService::I(), &SessionService::profileChanged, this, &RepairsController::noteTabs);
    connect(this, &PagedController::searchChanged, this, &RepairsController::noteNarrowed);
    // Dates and labels of the rows follow the language.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &RepairsController::refreshViews);
    connect(&RepairEvents::I(), &RepairEvents::ticketPatched, this, &RepairsController::patch);
    // The row goes at once, and load() then asks for the list again. A patched ticket only changes
    // its row, without a reload.
    connect(&RepairEvents::I(), &RepairEvents::ticketRemoved, this, [this](qint64 id) {
        removeLocal(id);
        load();
    });
}

RepairsController *RepairsController::scoped()
{
    // The factory runs only when no controller is registered yet, so start() is called once for
    // each one created.
    return Scoped::put<RepairsController>([] {
        auto *c = new RepairsController();
        c->start();
        return c;
    });
}

// ---------------------------------------------------------------------------------------------
// Rows

QList<QByteArray> RepairsController::viewRoleNames() const
{
    // Role names come from the same key list as the values of rowView. The two must keep the same
    // order, or a role would show another role's text.
    QList<QByteArray> out;
    for (const QString &key : RepairRow::keys())
        out.append(key.toUtf8());
    return out;
}

QVariantList RepairsController::rowView(const QVariantMap &record) const
{
    return RepairRow::values(RepairTicket::fromJson(record));
}

void RepairsController::patch(qint64 rId, const QVariantMap &fields)
{
    patchById(QString::number(rId), fields);
}

void RepairsController::removeLocal(qint64 rId)
{
    removeById(QString::number(rId));
}

// ---------------------------------------------------------------------------------------------
// Reading

QStringList RepairsController::tabs() const
{
    // The empty key is the tab for all tickets. "overdue" stays while it is selected even when its
    // count falls to 0, so the selected tab does not vanish from the list.
    QStringList out{QString()};
    if (m_status == kOverdue || m_counts.value(kOverdue) != 0)
        out.append(kOverdue);
    out.append(repairStatuses());
    return out;
}

QVariant RepairsController::tabCount(const QString &key, const RepairTabCounts &counts) const
{
    // The key "" is looked up as "all". A missing key gives an invalid QVariant rather than 0, so
    // the caller can tell an unknown count from an empty tab.
    const QString k = key.isEmpty() ? QStringLiteral("all") : key;
    if (!counts.contains(k))
        return {};
    return counts.value(k);
}

QVariant RepairsController::technicianValue() const
{
    return m_technician ? QVariant::fromValue(*m_technician) : QVariant();
}

QString RepairsController::rangeFromText() const { return hasRange() ? _day(m_from) : QString(); }
QString RepairsController::rangeToText() const { return hasRange() ? _day(m_to) : QString(); }

int RepairsController::activeFilters() const
{
    // Counts how many of the three filters differ from their default. Sort "due" with a technician
    // and no range gives 2. The tab and the search are left out here and only count in narrowed().
    return (m_sort != kNewest ? 1 : 0) + (m_technician ? 1 : 0) + (hasRange() ? 1 : 0);
}

bool RepairsController::narrowed() const
{
    return !search().isEmpty() || !m_status.isEmpty() || activeFilters() > 0;
}

void RepairsController::noteTabs()
{
    // Must run after each change to what tabs() reads: the selected status, the overdue count and
    // the shop's statuses.
    QStringList now = tabs();
    if (now == m_announcedTabs)
        return;
    m_announcedTabs = std::move(now);
    emit tabsChanged();
}

void RepairsController::noteNarrowed()
{
    if (narrowed() == m_narrowed)
        return;
    m_narrowed = narrowed();
    emit narrowedChanged();
}

QString RepairsController::rangeLabel(const QString &from, const QString &to, int) const
{
    // The unnamed int is not read. It lets a QML binding depend on a revision, so the label is
    // computed again when the language changes.
    const QDate a = _parseDay(from);
    const QDate b = _parseDay(to);
    if (!a.isValid() || !b.isValid())
        return AppTranslations::I().tr(QStringLiteral("repairs.any_date"));
    return Fmt::date(_day(a)) + QStringLiteral(" – ") + Fmt::date(_day(b));
}

// ---------------------------------------------------------------------------------------------
// Pages

QVariantMap RepairsController::query() const
{
    QVariantMap q;
    // The overdue tab is sent as a flag of its own, not as a status value. Defaults are left out:
    // the all tab with sort "newest" and no filters gives an empty map.
    if (m_status == kOverdue)
        q.insert(kOverdue, 1);
    else if (!m_status.isEmpty())
        q.insert(QStringLiteral("status"), m_status);
    if (m_sort != kNewest)
        q.insert(QStringLiteral("sort"), m_sort);
    if (m_technician)
        q.insert(QStringLiteral("technician"), m_technician->id);
    if (hasRange()) {
        q.insert(QStringLiteral("from"), _day(m_from));
        q.insert(QStringLiteral("to"), _day(m_to));
    }
    return q;
}

bool RepairsController::acceptPayload(const QVariantMap &answer, bool) const
{
    return RepairTabCounts::fromJson(answer.value(QStringLiteral("counts"))).has_value();
}

void RepairsController::onPayload(const QVariantMap &answer, bool)
{
    const RepairTabCounts counts = RepairTabCounts::fromJson(answer.value(QStringLiteral("counts"))).value_or(RepairTabCounts());
    // An answer without counts keeps the previous ones, so the tabs do not lose their numbers.
    // Equal counts emit nothing.
    if (counts.isEmpty() || counts == m_counts)
        return;
    m_counts = counts;
    emit countsChanged();
    // Comes after m_counts is stored, because tabs() reads the overdue count from it. A count
    // going from 0 to 3 adds the overdue tab here.
    noteTabs();
}

// ---------------------------------------------------------------------------------------------
// Tabs and filters

void RepairsController::setStatusValue(const QString &status)
{
    if (status == m_status)
        return;
    // Stored before the signals so that their handlers read the new status. Loading is left to the
    // caller, which lets clearAll and applyArgs change several things and load once.
    m_status = status;
    emit statusChanged();
    noteTabs();
    noteNarrowed();
}

void RepairsController::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    setStatusValue(status);
    load();
}

void RepairsController::setFilters(const QString &sort, std::optional<IntakeTechnician> tech,
                                   std::optional<std::pair<QDate, QDate>> dates)
{
    m_sort = sort;
    m_technician = std::move(tech);
    // The days may come in either order: 9 March to 2 March is stored as 2 to 9 March. Without two
    // valid days both ends are cleared, so a range is never half set.
    if (dates && dates->first.isValid() && dates->second.isValid()) {
        m_from = std::min(dates->first, dates->second);
        m_to = std::max(dates->first, dates->second);
    } else {
        m_from = m_to = QDate();
    }
    // Sent once, after all three filters are stored, so no handler sees a mix of old and new
    // filters.
    emit filtersChanged();
    noteNarrowed();
    load();
}

void RepairsController::resetFilters()
{
    setFilters(kNewest);
}

void RepairsController::clearAll()
{
    setSearchNow(QString());
    setStatusValue(QString());
    // Stays last: it is the step that loads, and by then the search and the tab are already empty.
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
    // Only a real boolean true selects the overdue tab; the number 1 does not. It wins over
    // "status", which is looked at only when this test fails.
    if (overdue.typeId() == QMetaType::Bool && overdue.toBool()) {
        setStatusValue(kOverdue);
        applied = true;
    } else if (status.typeId() == QMetaType::QString) {
        // An empty string is accepted too and selects the tab for all tickets.
        setStatusValue(status.toString());
        applied = true;
    }
    const QVariant search = m.value(QStringLiteral("search"));
    if (search.typeId() == QMetaType::QString) {
        setSearchNow(search.toString());
        applied = true;
    }
    // Loads once for all recognised keys, even when they repeat the current tab. Without a
    // recognised key nothing is loaded here.
    if (applied)
        load();
}

// ---------------------------------------------------------------------------------------------
// Filter sheet and row actions

void RepairsController::showFilters()
{
    runDetached(showFiltersTask(), kFilterArea);
}

RepairsFilterArgs RepairsController::filterSheetArgs(bool withTechnician, RepairLookups *lookups) const
{
    // The picker's bounds follow the current year: in 2025 they run from 2020-01-01 to 2026-01-01.
    const int year = Clock::now().date().year();
    RepairsFilterArgs a;
    a.showTechnician = withTechnician;
    a.sort = m_sort;
    a.tech = m_technician;
    a.from = rangeFromText();
    a.to = rangeToText();
    a.firstDay = _day(QDate(year - 5, 1, 1));
    a.lastDay = _day(QDate(year + 1, 1, 1));
    a.lookups = lookups;
    return a;
}

QCoro::Task<void> RepairsController::showFiltersTask()
{
    const bool withTechnician = !SessionService::I().isTechnician();
    // Stays null for a technician, and then showRepairsFilterSheet passes no lookups to the sheet.
    RepairLookups *lookups = nullptr;
    if (withTechnician) {
        lookups = RepairLookups::I();
        // Runs detached so the sheet opens without waiting for the lookups.
        runDetached(_warmLookups(lookups), kFilterArea);
    }
    const RepairsFilterArgs args = filterSheetArgs(withTechnician, lookups);
    // The controller can be destroyed while the sheet is open. The guard must be tested after the
    // co_await, before any member is touched.
    QPointer<RepairsController> self(this);
    const std::optional<RepairsFilterChoice> choice = co_await showRepairsFilterSheet(args);
    // Dismissed: the copies are dropped.
    if (!self || !choice)
        co_return;
    applyFilterChoice(*choice);
}

void RepairsController::applyFilterChoice(const RepairsFilterChoice &choice)
{
    if (choice.reset) {
        resetFilters();
        return;
    }
    setFilters(choice.sort, choice.tech, choice.dates);
}

void RepairsController::requestStatusChange(const RepairTicket &ticket)
{
    // Started here only: the flow announces the change and the data-change bus reloads.
    runDetached(changeRepairStatus(ticket), QStringLiteral("repairs status"));
}

void RepairsController::requestStatusChangeAt(int row)
{
    const QVariantMap record = get(row);
    // An empty record means there is no ticket to change, so no workflow starts.
    if (!record.isEmpty())
        requestStatusChange(RepairTicket::fromJson(record));
}

bool RepairsController::enters(const QVariant &rId, int index)
{
    const qint64 id = JsonRead::intOf(RouteArgs::plain(rId));
    if (m_shown.contains(id))
        return false;
    // The ticket is remembered whatever its index. One first shown at row 20 returns false and
    // does so again if it later appears at row 3, until pageOpened clears the set.
    m_shown.insert(id);
    return index >= 0 && index < kEnteringRows;
}

bool RepairsController::rowBuilt(const QVariant &rId, int index)
{
    // Counts each call, also for a ticket already shown, while enters() gives true at most once
    // per ticket and page opening.
    ++m_builtRows;
    emit builtRowsChanged();
    return enters(rId, index);
}

void RepairsController::pageOpened()
{
    // The controller can outlive a page, so a new page must forget the shown tickets or their rows
    // would not enter with the animation again.
    m_shown.clear();
    m_builtRows = 0;
    emit builtRowsChanged();
}

void RepairsController::open(const QVariant &ticket)
{
    const QVariant plain = RouteArgs::plain(ticket);
    // A map is read by its "r_id"; any other value is read as the id itself.
    const qint64 id = RouteArgs::isMap(plain) ? JsonRead::intv(JsonRead::asMap(plain), QStringLiteral("r_id"))
                                           : JsonRead::intOf(plain);
    runDetached(AppNav::to(Routes::RepairDetail, id), QStringLiteral("repairs"));
}

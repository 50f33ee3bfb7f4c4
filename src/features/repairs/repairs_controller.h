#pragma once

#include "core/data/paged_controller.h"
#include "domain/repairs/repair_lookups.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

// The ticket counts per tab of a list answer ("counts": key to number; "all" for every
// ticket).
class RepairTabCounts
{
    Q_GADGET
    QML_VALUE_TYPE(repairTabCounts)

public:
    // Nothing to take (missing, null, empty, an empty list) gives no counts; a value that is
    // not a number (null reads 0) or outside the int range makes the answer unusable.
    static std::optional<RepairTabCounts> fromJson(const QVariant &v);

    bool isEmpty() const { return m_counts.isEmpty(); }
    bool contains(const QString &key) const { return m_counts.contains(key); }
    int value(const QString &key) const { return m_counts.value(key); }
    friend bool operator==(const RepairTabCounts &, const RepairTabCounts &) = default;

private:
    QHash<QString, int> m_counts;
};
Q_DECLARE_METATYPE(RepairTabCounts)

class RepairLookups;
class RepairTicket;
struct RepairsFilterArgs;
struct RepairsFilterChoice;

// The repair list ("repairs_list", 25 a page, rows by "r_id") on the paged list base: the
// selected status tab with the per-tab counts, and the filters (sort, technician, received
// between) sent with every page. One per sign-in (Scoped); the repairs page finds it.
// Changes announced on RepairEvents patch or drop rows in place.
// Besides "record" and "rowId", a row has the display roles of RepairRow (rid, track,
// status, statusLabel, name, phone, device, problem, total, remaining, overdue, dueDate,
// dueDateTime, currency), computed when the row arrives or changes.
class RepairsController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RepairsController is scoped; RepairsPageState finds it")
    Q_PROPERTY(RepairTabCounts counts READ counts NOTIFY countsChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QString sort READ sort NOTIFY filtersChanged)
    Q_PROPERTY(QVariant technician READ technicianValue NOTIFY filtersChanged)
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY filtersChanged)
    Q_PROPERTY(QString rangeFrom READ rangeFromText NOTIFY filtersChanged)
    Q_PROPERTY(QString rangeTo READ rangeToText NOTIFY filtersChanged)
    Q_PROPERTY(int activeFilters READ activeFilters NOTIFY filtersChanged)
    // A search, a tab other than all, or a filter narrows the list (the no-results view).
    Q_PROPERTY(bool narrowed READ narrowed NOTIFY narrowedChanged)
    // Rows the page's list has built since the page opened (they are reused while scrolling).
    Q_PROPERTY(int builtRows READ builtRows NOTIFY builtRowsChanged)
public:
    static constexpr int kLimit = 25;
    // Rows below this index enter with the animation the first time they are shown.
    static constexpr int kEnteringRows = 12;

    explicit RepairsController(QObject *parent = nullptr);

    // The registered controller, created (and started) on first use.
    static RepairsController *scoped();

    RepairTabCounts counts() const { return m_counts; }
    QString status() const { return m_status; }
    // The status tabs in order: "" (all), "overdue" (while it counts tickets or is
    // selected), then the statuses the shop shows.
    QStringList tabs() const;
    // The count of a tab in `counts` ("all" for ""); nothing when the map lacks the key.
    Q_INVOKABLE QVariant tabCount(const QString &key, const RepairTabCounts &counts) const;

    QString sort() const { return m_sort; }
    const std::optional<IntakeTechnician> &technician() const { return m_technician; }
    QVariant technicianValue() const;
    bool hasRange() const { return m_from.isValid() && m_to.isValid(); }
    QDate rangeFrom() const { return m_from; }
    QDate rangeTo() const { return m_to; }
    QString rangeFromText() const;
    QString rangeToText() const;
    int activeFilters() const;
    bool narrowed() const;

    Q_INVOKABLE void setStatus(const QString &status);
    // Sets all three filters (none when not given) and reloads.
    void setFilters(const QString &sort, std::optional<IntakeTechnician> tech = std::nullopt,
                    std::optional<std::pair<QDate, QDate>> dates = std::nullopt);
    Q_INVOKABLE void resetFilters();
    // The no-results view's action: empties the search and the tab without loading, then
    // resets the filters (one reload).
    Q_INVOKABLE void clearAll();

    // The list route's argument: {"overdue": true}, {"status": key}, {"search": text}.
    Q_INVOKABLE void applyArgs(const QVariant &args);
    // Writes `fields` over the first row with that "r_id".
    Q_INVOKABLE void patch(qint64 rId, const QVariantMap &fields);
    // Drops every row with that "r_id".
    Q_INVOKABLE void removeLocal(qint64 rId);

    // The filter sheet: lookups warmed up in the background (not for technicians), the
    // sheet shown with copies of the filters, its answer applied. Dismissal changes nothing.
    QCoro::Task<void> showFiltersTask();
    Q_INVOKABLE void showFilters();
    // What the filter sheet starts with: copies of the filters, the date bounds of the
    // range picker, whether it offers the technician filter, and the lookups.
    RepairsFilterArgs filterSheetArgs(bool withTechnician, RepairLookups *lookups) const;
    // Applies the filter sheet's answer: a reset, or the filters.
    void applyFilterChoice(const RepairsFilterChoice &choice);
    // "Any date", or both days formatted.
    Q_INVOKABLE QString rangeLabel(const QString &from, const QString &to, int revision = 0) const;

    // The status change of a ticket (a row's chip, or a long press on the tile): runs the
    // status workflow once; it announces the change itself and the data-change bus reloads
    // the list. Its result is not needed here.
    void requestStatusChange(const RepairTicket &ticket);
    // QML: the status change of the ticket in row `row`.
    Q_INVOKABLE void requestStatusChangeAt(int row);

    // The rows of the page showing the list (reached through the view's model): a newly
    // built row counts and asks `enters`; a reused one asks `enters` when its ticket changes.
    // True the first time ticket `rId` is shown on this page at a row index below 12.
    Q_INVOKABLE bool enters(const QVariant &rId, int index);
    Q_INVOKABLE bool rowBuilt(const QVariant &rId, int index);
    int builtRows() const { return m_builtRows; }
    // A page opens: no ticket shown yet, no row built.
    void pageOpened();
    // Opens the ticket's detail on the shell navigator: its "r_id", or the ticket map.
    Q_INVOKABLE void open(const QVariant &ticket);

signals:
    void countsChanged();
    void statusChanged();
    void tabsChanged();
    void filtersChanged();
    void narrowedChanged();
    void builtRowsChanged();

protected:
    QVariantMap query() const override;
    bool acceptPayload(const QVariantMap &answer, bool reset) const override;
    void onPayload(const QVariantMap &answer, bool reset) override;
    QList<QByteArray> viewRoleNames() const override;
    QVariantList rowView(const QVariantMap &record) const override;

private:
    void setStatusValue(const QString &status);
    void noteNarrowed();
    // Announces the tabs when they differ from the last announced ones: a profile refresh
    // that shows and hides the same statuses keeps the page's tabs as they are.
    void noteTabs();

    RepairTabCounts m_counts;
    QString m_status;
    QString m_sort = QStringLiteral("newest");
    std::optional<IntakeTechnician> m_technician;
    QDate m_from;
    QDate m_to;
    bool m_narrowed = false;
    QStringList m_announcedTabs;
    QSet<qint64> m_shown;
    int m_builtRows = 0;
};

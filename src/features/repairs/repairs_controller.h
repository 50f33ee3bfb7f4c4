#pragma once

#include "core/api/api_exception.h"
#include "core/data/data_sync.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The repair list ("repairs_list", 25 a page, rows by "r_id"): the selected status tab with
// the per-tab counts, the search, the filters (sort, technician, received between), paging
// with duplicate-free append, stale answers dropped by a generation counter, and a reload
// on every data-change tick. One per sign-in (Scoped); the repairs page finds it.
// Rows are the ticket maps as sent (role "record", with "rowId" = "r_id").
class RepairsController : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RepairsController is scoped; RepairsPageState finds it")
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(QVariantMap counts READ counts NOTIFY countsChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QString sort READ sort NOTIFY filtersChanged)
    Q_PROPERTY(QVariant technician READ technicianValue NOTIFY filtersChanged)
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY filtersChanged)
    Q_PROPERTY(QString rangeFrom READ rangeFromText NOTIFY filtersChanged)
    Q_PROPERTY(QString rangeTo READ rangeToText NOTIFY filtersChanged)
    Q_PROPERTY(int activeFilters READ activeFilters NOTIFY filtersChanged)
    // The search in force (trimmed); `search` is the same for the kit's search box.
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QString search READ query NOTIFY queryChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // A search, a tab other than all, or a filter narrows the list (the no-results view).
    Q_PROPERTY(bool narrowed READ narrowed NOTIFY narrowedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(int page READ page NOTIFY pagingChanged)
    Q_PROPERTY(int pages READ pages NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
    Q_PROPERTY(int total READ total NOTIFY pagingChanged)
public:
    static constexpr int kLimit = 25;
    static constexpr int kSearchDebounceMs = 380;

    enum Roles { RecordRole = Qt::UserRole + 1, IdRole };

    explicit RepairsController(QObject *parent = nullptr);
    ~RepairsController() override;

    // The registered controller, created (and started) on first use.
    static RepairsController *scoped();

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QVariantMap> &rows() const { return m_rows; }
    QVariantList rowList() const;
    int count() const { return int(m_rows.size()); }
    Q_INVOKABLE QVariantMap get(int row) const;

    QVariantMap counts() const { return m_counts; }
    QString status() const { return m_status; }
    // The status tabs in order: "" (all), "overdue" (while it counts tickets or is
    // selected), then the statuses the shop shows.
    QStringList tabs() const;
    // The count of a tab in `counts` ("all" for ""); nothing when the map lacks the key.
    Q_INVOKABLE QVariant tabCount(const QString &key, const QVariantMap &counts) const;

    QString sort() const { return m_sort; }
    const std::optional<QVariantMap> &technician() const { return m_technician; }
    QVariant technicianValue() const;
    bool hasRange() const { return m_from.isValid() && m_to.isValid(); }
    QDate rangeFrom() const { return m_from; }
    QDate rangeTo() const { return m_to; }
    QString rangeFromText() const;
    QString rangeToText() const;
    int activeFilters() const;
    QString query() const { return m_query; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool narrowed() const;

    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    const std::optional<ApiException> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }
    QString errorCode() const { return m_error ? m_error->code : QString(); }
    QString errorText() const { return m_error ? m_error->message() : QString(); }
    int page() const { return m_page; }
    int pages() const { return m_pages; }
    bool hasMore() const { return m_page < m_pages; }
    int total() const { return m_total; }

    // Start hook: reload on every bus tick, then load. Close hook: end the subscription and
    // the search timer.
    Q_INVOKABLE void start();
    Q_INVOKABLE void close();
    bool started() const { return m_subscription.active(); }

    // Reloads page 1 with the tab, search and filters in force. Never throws.
    QCoro::Task<void> loadTask();
    // Appends the next page when there is one and nothing loads. Failures are ignored.
    QCoro::Task<void> loadMoreTask();
    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();

    // The search field: applies the trimmed text 380 ms after the last change.
    Q_INVOKABLE void onSearchChanged(const QString &text);
    // Enter: applies the trimmed text and reloads at once.
    Q_INVOKABLE void submitSearch(const QString &text);
    Q_INVOKABLE void clearSearch();

    Q_INVOKABLE void setStatus(const QString &status);
    // Sets all three filters (none when not given) and reloads.
    void setFilters(const QString &sort, std::optional<QVariantMap> tech = std::nullopt,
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
    QVariantMap filterSheetArgs(bool withTechnician, QObject *lookups) const;
    // Applies the filter sheet's answer: {"reset": true}, or {"sort", "tech", "from", "to"}.
    void applySheetResult(const QVariant &result);
    // "Any date", or both days formatted.
    Q_INVOKABLE QString rangeLabel(const QString &from, const QString &to, int revision = 0) const;

    // The status change of a row (its chip, or a long press on the tile): announces it and
    // runs the status workflow; its result is not needed here.
    Q_INVOKABLE void requestStatusChange(const QVariant &ticket);

    // The query of page `page` with the tab, search and filters in force.
    QVariantMap _query(int page) const;
    // Takes an answer in; false (and nothing changed) when any part of it is unusable.
    bool _apply(const QVariantMap &answer, bool replace);

    void setSearchDebounceMs(int ms) { m_searchTimer.setInterval(ms); }

signals:
    void rowsChanged();
    void countsChanged();
    void statusChanged();
    void tabsChanged();
    void filtersChanged();
    void queryChanged();
    void searchTextChanged();
    void narrowedChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void errorChanged();
    void pagingChanged();
    void statusChangeRequested(const QVariantMap &ticket);

private:
    void replaceRows(const QList<QVariantMap> &rows);
    void setLoading(bool on);
    void setLoadingMore(bool on);
    void setError(std::optional<ApiException> error);
    void setQuery(const QString &text);
    void setStatusValue(const QString &status);
    void applySearch(const QString &text);

    QList<QVariantMap> m_rows;
    QVariantMap m_counts;
    QString m_status;
    QString m_sort = QStringLiteral("newest");
    std::optional<QVariantMap> m_technician;
    QDate m_from;
    QDate m_to;
    QString m_query;
    QString m_searchText;
    QString m_pendingSearch;
    bool m_loading = true;
    bool m_loadingMore = false;
    std::optional<ApiException> m_error;
    int m_page = 1;
    int m_pages = 1;
    int m_total = 0;
    int m_generation = 0;
    QTimer m_searchTimer;
    DataSync::Subscription m_subscription;
};

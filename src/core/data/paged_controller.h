#pragma once

#include "core/api/api_exception.h"
#include "core/data/data_sync.h"
#include "core/data/packed_record.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The base of lists the service delivers page by page: the first page replaces the rows,
// further pages append rows not listed yet, the search box is debounced, the list reloads
// on the data-change bus, and an answer overtaken by a newer load is dropped. A row patched
// or removed here while a page is on its way gets the change again when that page arrives
// (the answer may predate the change).
// Rows are the records as decoded maps (role "record", with "rowId"), kept packed (see
// PackedRecord) and unpacked when asked for; subclasses name the
// endpoint, page size, row key, extra query and extra answer fields, and may add display
// roles: values a delegate shows, computed once per row when it is first shown after it
// arrived or changed.
// The one error shape of lists: `hasError`, `errorCode`, `errorText`, `errorIsNetwork`.
class PagedController : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PagedController is the base of the list controllers")
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY errorChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool errorIsNetwork READ errorIsNetwork NOTIFY errorChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int page READ page NOTIFY pagingChanged)
    Q_PROPERTY(int pages READ pages NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
    Q_PROPERTY(QString idKey READ idKey CONSTANT)
    Q_PROPERTY(QString endpoint READ endpoint CONSTANT)
    Q_PROPERTY(int limit READ limit CONSTANT)
public:
    static constexpr int kSearchDebounceMs = 380;
    // Rows whose display roles are kept at most (see m_views).
    static constexpr int kViewsKept = 400;

    enum Roles { RecordRole = Qt::UserRole + 1, IdRole, FirstViewRole = Qt::UserRole + 16 };

    PagedController(QString endpoint, int limit, QString idKey, QObject *parent = nullptr);
    ~PagedController() override;

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString endpoint() const { return m_endpoint; }
    int limit() const { return m_limit; }
    QString idKey() const { return m_idKey; }

    // Every row's record (unpacked: for tests and rare reads).
    QList<QVariantMap> items() const;
    int count() const { return int(m_items.size()); }
    Q_INVOKABLE QVariantMap get(int row) const;

    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    const std::optional<ApiException> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }
    QString errorCode() const { return m_error ? m_error->code : QString(); }
    QString errorText() const { return m_error ? m_error->message() : QString(); }
    bool errorIsNetwork() const { return m_error && m_error->isNetwork(); }
    int total() const { return m_total; }
    QString search() const { return m_search; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int page() const { return m_page; }
    int pages() const { return m_pages; }
    bool hasMore() const { return m_page < m_pages; }

    // Start hook: reload on every bus tick, then load. Close hook: end the subscription and
    // the timers. Both may run more than once. While started, a list that failed for want of
    // a connection, or shows the saved copy of its first page, loads again as soon as the
    // service is reached again (NetStatus back online).
    Q_INVOKABLE virtual void start();
    Q_INVOKABLE virtual void close();
    bool started() const { return m_subscription.active(); }

    // Reloads the first page and replaces the rows. Never throws.
    QCoro::Task<void> loadTask();
    // Appends the next page when there is one. Failures are ignored.
    QCoro::Task<void> loadMoreTask();
    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();

    // The search field: applies the trimmed text after a quiet period.
    Q_INVOKABLE void onSearchChanged(const QString &text);
    // Enter: applies the trimmed text at once.
    Q_INVOKABLE void submitSearch(const QString &text);
    // The clear button.
    Q_INVOKABLE void clearSearch();

    // The query of a page request: page, limit, search when set, then `query()` on top.
    QVariantMap pageQuery(int page) const;

    // The first row whose key equals `id` (as text), or -1.
    int indexOfId(const QString &id) const;
    // Writes `fields` over the first row with that key (its display roles are computed
    // again); false when no row has it.
    bool patchById(const QString &id, const QVariantMap &fields);
    // Drops every row with that key; false when none had it.
    bool removeById(const QString &id);

    void setSearchDebounceMs(int ms) { m_searchTimer.setInterval(ms); }

signals:
    void itemsChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void errorChanged();
    void totalChanged();
    void searchChanged();
    void searchTextChanged();
    void pagingChanged();

protected:
    // Extra query parameters of every page request.
    virtual QVariantMap query() const { return {}; }
    // Checks the extra fields of an answer before anything changes; false rejects the
    // whole answer (the first page then fails with "invalid_response").
    virtual bool acceptPayload(const QVariantMap &answer, bool reset) const;
    // Reads the extra fields of an accepted answer.
    virtual void onPayload(const QVariantMap &answer, bool reset);
    // A note taken as a first page is asked for; onPayload() of that page's answer reads it
    // back as payloadStamp() (to tell whether something changed here meanwhile).
    virtual quint64 requestStamp() const { return 0; }
    quint64 payloadStamp() const { return m_payloadStamp; }
    // Display roles: their names, and their values for one record in that order.
    virtual QList<QByteArray> viewRoleNames() const { return {}; }
    virtual QVariantList rowView(const QVariantMap &record) const;
    // Computes every row's display roles again (the language changed).
    void refreshViews();
    // Enter and route arguments: the search text and the search in force at once, without
    // a load; the pending keystroke is dropped.
    void setSearchNow(const QString &text);

    // Replaces the rows, keeping the rows' places in views (no model reset).
    void replaceItems(const QList<QVariantMap> &rows);
    void setItem(int row, const QVariantMap &record);
    void removeItem(int row);
    void setTotal(int total);

private:
    bool apply(const QVariantMap &answer, bool reset, int changesBefore);
    // Writes the local changes made after `changesBefore` over rows of an answer.
    void reapplyChanges(QList<QVariantMap> &rows, int changesBefore) const;
    void noteChange(const QString &id, const std::optional<QVariantMap> &fields);
    void requestEnded();
    void setLoading(bool on);
    void setLoadingMore(bool on);
    void setError(std::optional<ApiException> error);
    void setSearch(const QString &text);
    void applySearch(const QString &text);
    struct Row
    {
        PackedRecord record;
        QVariant id; // the record's key value
    };
    Row rowOf(const QVariantMap &record) const { return {PackedRecord(record), record.value(m_idKey)}; }
    static QString keyOf(const Row &row) { return row.id.toString(); }
    void addKey(const Row &row);
    void dropKey(const Row &row);

    QString m_endpoint;
    int m_limit;
    QString m_idKey;

    QList<Row> m_items;
    // The display roles of each row, in the order of viewRoleNames(): made when the row is
    // first shown (empty: not made yet), so rows never shown cost nothing. At most about
    // kViewsKept rows hold theirs: past that, the rows far from the one asked for drop theirs
    // (made again if they come back into view), so a long list scrolled through does not
    // keep every row's texts.
    mutable QList<QVariantList> m_views;
    mutable int m_viewsMade = 0; // views made since the last drop, and those it kept
    void dropViewsAwayFrom(int row) const;
    // How many rows carry each key, kept as rows come and go (the duplicate check of a
    // further page does not look at every row).
    QHash<QString, int> m_keys;
    bool m_loading = true;
    bool m_loadingMore = false;
    std::optional<ApiException> m_error;
    int m_total = 0;
    QString m_search;
    QString m_searchText;
    QString m_pendingSearch;
    int m_page = 1;
    int m_pages = 1;
    int m_request = 0;
    quint64 m_payloadStamp = 0;
    // Patches (fields) and removals (nothing) made while requests were out, numbered.
    struct Change
    {
        int number;
        QString id;
        std::optional<QVariantMap> fields;
    };
    QList<Change> m_changes;
    int m_changeCount = 0;
    int m_requestsOut = 0;
    QTimer m_searchTimer;
    DataSync::Subscription m_subscription;
    QMetaObject::Connection m_backOnline;
    bool m_savedCopy = false; // the first page shown is the saved copy (offline)
};

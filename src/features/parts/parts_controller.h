#pragma once

#include "core/api/api_exception.h"
#include "core/widgets/failure_view.h"
#include "core/data/data_sync.h"
#include "core/data/record_list_model.h"
#include "core/utils/newest_answer.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"

// The parts stock list ("parts_list", the whole list in one answer): the rows, the low-stock
// filter, the search, the figures and the scan. One per signed-in session (scoped); reloads
// on every data-change tick. Overlapping loads keep the newest one's answer.
// The shown rows are `model` (kind "p", key the part id).
class PartsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through PartsPageState")
    Q_PROPERTY(RecordListModel *model READ model CONSTANT)
    Q_PROPERTY(int total READ total NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    // The failure as a value for ErrorView ({"code"}), or null.
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(bool lowOnly READ lowOnly WRITE setLowOnly NOTIFY lowOnlyChanged)
    Q_PROPERTY(qint64 lowCount READ lowCount NOTIFY rowsChanged)
    Q_PROPERTY(double stockValue READ stockValue NOTIFY rowsChanged)
    Q_PROPERTY(LabelSettings labelSettings READ labelSettings NOTIFY rowsChanged)
public:
    explicit PartsController(QObject *parent = nullptr);
    ~PartsController() override;

    // The one controller of the session (found or created, started).
    static PartsController *scoped();

    RecordListModel *model() const { return m_model; }
    int total() const { return int(m_rows.size()); }
    const QList<Part> &rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    bool hasError() const { return m_error.has_value(); }
    const std::optional<ApiException> &error() const { return m_error; }
    QVariant errorValue() const;
    QString search() const { return m_search; }
    QString searchText() const { return m_searchText; }
    // Every change of the field: the trimmed text is the search at once.
    void setSearchText(const QString &text);
    Q_INVOKABLE void clearSearch();
    bool lowOnly() const { return m_lowOnly; }
    void setLowOnly(bool on);
    Q_INVOKABLE void toggleLowOnly() { setLowOnly(!m_lowOnly); }
    qint64 lowCount() const { return m_lowCount; }
    // Cost × quantity over all rows; a negative quantity lowers it.
    double stockValue() const { return m_stockValue; }
    LabelSettings labelSettings() const { return m_labelSettings; }
    // The rows shown (filter and search), in the list's order.
    QList<Part> shown() const;

    // Reload on every tick, then load; ends the subscription.
    void start();
    void close();

    QCoro::Task<void> loadTask();
    Q_INVOKABLE void load();

    // The scan: a known code shows its item, an unknown one starts a new item (or tells a
    // technician it is unknown).
    QCoro::Task<void> scanTask();
    Q_INVOKABLE void scan();
    // The add button: the part form, then the list again when something was saved.
    QCoro::Task<void> addTask();
    Q_INVOKABLE void add();

    // What to ask for a code in place of the scan page (tests).
    std::function<QCoro::Task<QString>()> scanner;

signals:
    void rowsChanged();
    void loadingChanged();
    void errorChanged();
    void searchChanged();
    void lowOnlyChanged();

private:
    void setRows(const QList<QVariantMap> &records);
    void setLoading(bool on);
    void setError(std::optional<ApiException> e);
    void refreshShown();
    void syncModel();

    RecordListModel *m_model;
    QList<Part> m_rows;
    // The list rows, one per part in the same order (the record as sent).
    QList<RecordListModel::Row> m_listRows;
    // Lower-cased search text per row, made once per answer.
    QStringList m_hay;
    bool m_loading = true;
    std::optional<ApiException> m_error;
    QString m_search;
    QString m_searchText;
    bool m_lowOnly = false;
    qint64 m_lowCount = 0;
    double m_stockValue = 0;
    LabelSettings m_labelSettings;
    NewestAnswer m_newest;
    DataSync::Subscription m_subscription;
};

// QML: the page's scoped controller.
class PartsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PartsController *controller READ controller CONSTANT)
    // The add button shows (everyone but technicians).
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
public:
    explicit PartsPageState(QObject *parent = nullptr);
    PartsController *controller() const { return m_controller; }
    bool canEdit() const;

private:
    PartsController *m_controller;
};

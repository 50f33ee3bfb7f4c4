#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <functional>

// The rows a list screen shows when the whole list is filtered here rather than paged by the
// service: each row a record, its kind ("p", "d", ...) and a key unique in the list. A new
// set of rows removes and inserts only the rows whose keys came or went (the others keep
// their delegates) and redraws the kept rows whose record changed; a patched row redraws
// that row alone. It carries the list state PagedListView reads
// (`loading`, the one error shape of lists, no further pages, `load()`), set by its owner.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the list controllers")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore CONSTANT)
public:
    enum Roles { RecordRole = Qt::UserRole + 1, KindRole, KeyRole };

    struct Row
    {
        QString key;
        QString kind;
        QVariantMap record;
    };

    explicit RecordListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    Q_INVOKABLE QVariantMap get(int row) const;

    void setRows(QList<Row> rows);

    bool loading() const { return m_loading; }
    bool hasError() const { return !m_errorCode.isEmpty(); }
    QString errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }
    bool hasMore() const { return false; }
    // What the view shows besides the rows: a first load running, a failure (empty code: none).
    void setState(bool loading, const QString &errorCode, const QString &errorText);
    // What `load()` runs (pull to refresh, retry).
    void setLoader(std::function<void()> loader) { m_loader = std::move(loader); }
    Q_INVOKABLE void load()
    {
        if (m_loader)
            m_loader();
    }
    Q_INVOKABLE void loadMore() {}
    // Writes the record of the row with that key; false when no row has it.
    bool patch(const QString &key, const QVariantMap &record);

signals:
    void countChanged();
    void stateChanged();

private:
    QList<Row> m_rows;
    bool m_loading = false;
    QString m_errorCode;
    QString m_errorText;
    std::function<void()> m_loader;
};

Q_DECLARE_TYPEINFO(RecordListModel::Row, Q_RELOCATABLE_TYPE);

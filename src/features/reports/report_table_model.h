#pragma once

#include "features/reports/report_format.h"

#include <QAbstractTableModel>
#include <QQmlEngine>

#include <memory>
#include <optional>

// What the user did with one report table: kept by the reports controller per section,
// table and period, so a reload shows the table as it was left.
struct ReportTableState
{
    std::optional<int> sortColumn;
    bool ascending = true;
    bool showAll = false;
    QString query;
};

// One report table on screen: the body rows filtered, sorted (stable) and cut to 25 unless
// all are asked for, then the totals row and the after rows, which filter, sort and the
// limit never touch.
// Columns: the item model and everything QML calls speak view columns. While `mirrored`,
// view column v shows the table's column columns - 1 - v, so a view laid out left to right
// shows the first column at its right edge. The kept state holds table columns.
class ReportTableModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports controller")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(int passing READ passing NOTIFY viewChanged)
    Q_PROPERTY(int shownBody READ shownBody NOTIFY viewChanged)
    Q_PROPERTY(bool showAll READ showAll NOTIFY viewChanged)
    Q_PROPERTY(bool hasFilter READ hasFilter CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY viewChanged)
    Q_PROPERTY(QString query READ query NOTIFY viewChanged)
    Q_PROPERTY(int sortColumn READ sortColumnValue NOTIFY viewChanged)
    Q_PROPERTY(bool ascending READ ascending NOTIFY viewChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    // Its place in the order the section's tiles, charts and tables enter.
    Q_PROPERTY(int enterAt READ enterAt CONSTANT)
    // numeric() and sortable() of every view column, for bindings on the headings.
    Q_PROPERTY(QVariantList numericColumns READ numericColumns NOTIFY viewChanged)
    Q_PROPERTY(QVariantList sortableColumns READ sortableColumns NOTIFY viewChanged)
public:
    static constexpr int kLimit = 25;
    static constexpr int kFilterFrom = 9;

    enum Roles
    {
        TextRole = Qt::UserRole + 1,
        NegativeRole,
        FootRole, // 0 body, 1 totals row, 2 after row
        NumericRole,
    };

    ReportTableModel(ReportTableData table, std::shared_ptr<ReportTableState> state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString title() const { return m_table.title; }
    QString note() const { return m_table.note; }
    // Body rows before filtering.
    int count() const { return int(m_table.rows.size()); }
    // Body rows that pass the filter.
    int passing() const { return int(m_order.size()); }
    int shownBody() const;
    bool showAll() const { return m_state->showAll; }
    bool hasFilter() const { return count() >= kFilterFrom; }
    bool hasMore() const { return passing() > kLimit; }
    QString query() const { return m_state->query; }
    // The view column of the sorted one; -1 when none (or when the kept column lies past the
    // columns).
    int sortColumnValue() const;
    bool ascending() const { return m_state->ascending; }
    const ReportTableData &table() const { return m_table; }
    bool mirrored() const { return m_mirrored; }
    void setMirrored(bool on);
    int enterAt() const { return m_enterAt; }
    void setEnterAt(int at) { m_enterAt = at; }
    // View column <-> table column (the same map both ways); -1 outside the columns.
    int logicalColumn(int column) const;
    int viewColumn(int column) const { return logicalColumn(column); }
    QVariantList numericColumns() const;
    QVariantList sortableColumns() const;

    Q_INVOKABLE bool sortable(int column) const;
    Q_INVOKABLE bool numeric(int column) const;
    // Header tap: the sorted column flips its direction; another column becomes the sorted
    // one, largest first when numeric, A first otherwise.
    Q_INVOKABLE void sortBy(int column);
    // The trimmed text; Arabic-Indic and Persian digits made Latin.
    Q_INVOKABLE void setQuery(const QString &text);
    Q_INVOKABLE void toggleShowAll();
    // A width in pixels that fits the column's header and a sample of its cells: measured
    // once, with the table's data, as filtering, sorting and mirroring leave it.
    Q_INVOKABLE double columnWidth(int column) const;
    // The widths of all columns added up.
    Q_INVOKABLE double columnsWidth() const { return m_widthSum; }
    // The text of a cell as shown, by view column (tests and the benchmark).
    QString text(int row, int column) const;

signals:
    void viewChanged();
    void mirroredChanged();

private:
    // The kept sort column as a table column; -1 when none.
    int sortedColumn() const;
    void rebuild();
    // Every body row by the column's key, ascending and stable; made on the first sort by
    // that column.
    const QList<int> &ascendingOrder(int col) const;
    const QList<double> &numericKeys(int col) const;
    const QString &textKey(int row, int col) const;
    bool sameKey(int a, int b, int col) const;
    // The rows due by the filter, the sort and the limit, then the foot rows.
    QList<int> dueRows() const;
    // Brings the shown rows to the due ones: as many rows as shown (a sort) are moved in place
    // (the cells stay and redraw); a change of the row count resets the table.
    void showRows();
    // The row behind a model row: a body row index, or the totals / an after row.
    const QVariantList *rowAt(int row, int *foot) const;

    ReportTableData m_table;
    std::shared_ptr<ReportTableState> m_state;
    QList<QStringList> m_lower; // lower-cased cell texts per body row, for the filter
    QList<int> m_order;         // body rows passing the filter, in shown order
    QList<int> m_rows;          // shown rows: a body row, -1 the totals, -2 - n after row n
    QList<double> m_widths;     // per table column
    mutable QList<QList<int>> m_ascending; // per table column, see ascendingOrder()
    mutable QList<QList<double>> m_numeric; // sort keys per numeric table column
    double m_widthSum = 0;
    bool m_mirrored = false;
    int m_enterAt = 0;
};

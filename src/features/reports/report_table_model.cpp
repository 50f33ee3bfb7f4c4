/*
 * Serves one report table to a view through index lists over row data that stays fixed after
 * construction. rebuild() fills m_order with the body rows that pass the query, in sort order;
 * dueRows() cuts that list and adds the foot rows; showRows() brings m_rows to it with the right
 * model signals. A change of query or sort has to run rebuild(), then showRows(), then emit
 * viewChanged. The user's choices live in the shared ReportTableState and outlive the model, while
 * the sort orders and numeric keys are cached here per table column.
 */
#include "features/reports/report_table_model.h"

#include "core/utils/fmt.h"
#include "core/utils/json_read.h"


#include <algorithm>
#include <functional>
#include <numeric>

// A null state is replaced by a fresh one, so the other methods use m_state without checking it.
ReportTableModel::ReportTableModel(ReportTableData table, std::shared_ptr<ReportTableState> state, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_state(state ? std::move(state) : std::make_shared<ReportTableState>())
{
    // Lower-cased once here, as both the filter and the text sort read these cells again and
    // again.
    m_lower.reserve(m_table.rows.size());
    for (const QVariantList &row : std::as_const(m_table.rows)) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QVariant &c : row)
            cells.append(JsonRead::strOf(c).toLower());
        m_lower.append(cells);
    }
    // Only the first 200 body rows are measured, so a longer cell further down doesn't widen its
    // column. The totals and after rows are measured in full.
    const qsizetype sample = std::min<qsizetype>(m_table.rows.size(), 200);
    for (int column = 0; column < m_table.columns(); ++column) {
        qsizetype longest = m_table.labels.value(column).size() + 2;
        for (qsizetype i = 0; i < sample; ++i)
            longest = std::max(longest, m_table.bodyText(m_table.rows[i], column).size());
        if (m_table.total)
            longest = std::max(longest, m_table.footText(*m_table.total, column).size());
        for (const QVariantList &r : std::as_const(m_table.after))
            longest = std::max(longest, m_table.footText(r, column).size());
        // A longest text of 10 characters gives 10 * 8 + 28 = 108; 3 characters give 52, raised to
        // 72; 40 give 348, cut to 320.
        m_widths.append(std::clamp(double(longest) * 8.0 + 28.0, 72.0, 320.0));
        m_widthSum += m_widths.last();
    }
    // Applies the query and sort kept in the state. m_rows is then filled without model signals,
    // as no view can be attached yet.
    rebuild();
    m_rows = dueRows();
}

QList<int> ReportTableModel::dueRows() const
{
    QList<int> out;
    // A table without body rows shows no foot rows either. count() ignores the filter, so a query
    // that matches nothing still leaves the totals and after rows in view.
    if (count() == 0)
        return out;
    out = m_order.mid(0, shownBody());
    if (m_table.total)
        out.append(-1);
    // After row 0 is coded -2, after row 1 is -3, and so on, which keeps them apart from -1 and
    // from body rows.
    for (int i = 0; i < m_table.after.size(); ++i)
        out.append(-2 - i);
    return out;
}

void ReportTableModel::showRows()
{
    const QList<int> next = dueRows();
    if (next == m_rows)
        return;
    // As many rows as before (a sort, also of a cut table whose first rows change): moved in
    // place, a row that left loses its index, the cells in view stay and redraw.
    if (m_rows.size() == next.size()) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Every code occurs once in the list, so it finds the new place of a row. The old codes
        // are read from m_rows below, so m_rows may change only after that loop. index() still
        // checks against the old row count, which equals the new one here.
        QHash<int, int> rowOf;
        for (int i = 0; i < next.size(); ++i)
            rowOf.insert(next.at(i), i);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex &i : from) {
            const auto at = rowOf.constFind(m_rows.at(i.row()));
            to.append(at == rowOf.cend() ? QModelIndex() : index(*at, i.column()));
        }
        m_rows = next;
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // Another row count: a reset, as TableView (Qt 6.4) leaves cells of removed rows
    // on screen when it reuses them.
    beginResetModel();
    m_rows = next;
    endResetModel();
}

int ReportTableModel::sortedColumn() const
{
    const auto &c = m_state->sortColumn;
    return c && *c >= 0 && *c < m_table.columns() ? *c : -1;
}

int ReportTableModel::sortColumnValue() const
{
    const int c = sortedColumn();
    return c < 0 ? -1 : viewColumn(c);
}

int ReportTableModel::logicalColumn(int column) const
{
    const int n = m_table.columns();
    if (column < 0 || column >= n)
        return -1;
    // The map is its own inverse: of 5 columns, view column 0 is table column 4, and 4 leads back
    // to 0.
    return m_mirrored ? n - 1 - column : column;
}

void ReportTableModel::setMirrored(bool on)
{
    if (on == m_mirrored)
        return;
    // Every cell may change its column and width, so the view is made to read everything again.
    beginResetModel();
    m_mirrored = on;
    endResetModel();
    emit mirroredChanged();
    emit viewChanged();
}

// An empty list means "not sorted yet", so a column is sorted once and then read from the cache.
// That holds only while the table's rows don't change.
const QList<int> &ReportTableModel::ascendingOrder(int col) const
{
    if (m_ascending.size() != m_table.columns())
        m_ascending.resize(m_table.columns());
    QList<int> &order = m_ascending[col];
    if (!order.isEmpty() || m_table.rows.isEmpty())
        return order;
    order.resize(m_table.rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (m_table.numeric(col)) {
        const QList<double> &key = numericKeys(col);
        std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key[a] < key[b]; });
    } else {
        // Compares the lower-cased texts by character code, not by the rules of a language.
        std::stable_sort(order.begin(), order.end(),
                         [this, col](int a, int b) { return textKey(a, col).compare(textKey(b, col)) < 0; });
    }
    return order;
}

const QList<double> &ReportTableModel::numericKeys(int col) const
{
    if (m_numeric.size() != m_table.columns())
        m_numeric.resize(m_table.columns());
    QList<double> &key = m_numeric[col];
    if (key.size() == m_table.rows.size())
        return key;
    key.resize(m_table.rows.size());
    for (int i = 0; i < m_table.rows.size(); ++i) {
        const QVariantList &row = m_table.rows[i];
        // A short row or a cell that isn't a number counts as 0 and sorts among the zeros.
        key[i] = col < row.size() ? RpFmt::_num(row[col]).value_or(0) : 0;
    }
    return key;
}

const QString &ReportTableModel::textKey(int row, int col) const
{
    // Static, so the returned reference stays valid for rows shorter than the column.
    static const QString none;
    return col < m_lower[row].size() ? m_lower[row][col] : none;
}

bool ReportTableModel::sameKey(int a, int b, int col) const
{
    if (m_table.numeric(col)) {
        const QList<double> &key = numericKeys(col);
        // Ties are judged with the same less-than as the sort, so the runs found in rebuild()
        // match the sort's own.
        return !(key[a] < key[b]) && !(key[b] < key[a]);
    }
    return textKey(a, col).compare(textKey(b, col)) == 0;
}

void ReportTableModel::rebuild()
{
    m_order.clear();
    // Lower-cased to match m_lower, while the state keeps the text as it was typed. One cell
    // containing it is enough for a row to pass.
    const QString q = m_state->query.toLower();
    const auto passes = [this, &q](int i) {
        return q.isEmpty() || std::any_of(m_lower[i].cbegin(), m_lower[i].cend(), [&q](const QString &c) { return c.contains(q); });
    };
    const int col = sortedColumn();
    if (col < 0) {
        for (int i = 0; i < m_table.rows.size(); ++i)
            if (passes(i))
                m_order.append(i);
        return;
    }
    // The stable order of the column, kept per column: a tap walks it instead of sorting
    // again. Descending and stable: the ascending order reversed, each run of equal keys
    // turned back so ties keep the table's order.
    const QList<int> &asc = ascendingOrder(col);
    QList<int> order;
    if (m_state->ascending) {
        order = asc;
    } else {
        order.reserve(asc.size());
        // Walks back from the end, one run of equal keys at a time. Rows 0, 1, 2, 3 with keys 1,
        // 2, 2, 3 give 3, then 1 and 2 in their old order, then 0.
        qsizetype end = asc.size();
        while (end > 0) {
            qsizetype start = end - 1;
            while (start > 0 && sameKey(asc[start - 1], asc[end - 1], col))
                --start;
            for (qsizetype i = start; i < end; ++i)
                order.append(asc[i]);
            end = start;
        }
    }
    m_order.reserve(order.size());
    for (const int i : std::as_const(order))
        if (passes(i))
            m_order.append(i);
}

int ReportTableModel::shownBody() const { return m_state->showAll ? passing() : std::min(passing(), kLimit); }

int ReportTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex &parent) const
{
    // No body rows means no columns, so the headings go too.
    return parent.isValid() || count() == 0 ? 0 : m_table.columns();
}

// The pointer leads into m_table and lives as long as the model. `foot` is written only when a row
// is found.
const QVariantList *ReportTableModel::rowAt(int row, int *foot) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const int at = m_rows.at(row);
    if (at >= 0) {
        *foot = 0;
        return &m_table.rows[at];
    }
    if (at == -1 && m_table.total) {
        *foot = 1;
        return &*m_table.total;
    }
    // Undoes the coding of dueRows(): -2 gives 0 and -3 gives 1. A -1 without totals gives -1 and
    // is refused.
    const int after = -2 - at;
    if (after >= 0 && after < m_table.after.size()) {
        *foot = 2;
        return &m_table.after[after];
    }
    return nullptr;
}

QString ReportTableModel::text(int row, int column) const
{
    column = logicalColumn(column);
    if (column < 0)
        return {};
    int foot = 0;
    const QVariantList *r = rowAt(row, &foot);
    if (!r)
        return {};
    return foot ? m_table.footText(*r, column) : m_table.bodyText(*r, column);
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    int foot = 0;
    const QVariantList *r = rowAt(index.row(), &foot);
    const int column = logicalColumn(index.column());
    if (!r || column < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return foot ? m_table.footText(*r, column) : m_table.bodyText(*r, column);
    case NegativeRole:
        return m_table.negative(*r, column);
    case FootRole:
        return foot;
    case NumericRole:
        return m_table.numeric(column);
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int column = logicalColumn(section);
    if (orientation != Qt::Horizontal || column < 0 || (role != Qt::DisplayRole && role != TextRole))
        return {};
    return m_table.labels.value(column);
}

QHash<int, QByteArray> ReportTableModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}, {TextRole, "cellText"}, {NegativeRole, "negative"},
            {FootRole, "foot"},           {NumericRole, "numeric"}};
}

bool ReportTableModel::sortable(int column) const
{
    column = logicalColumn(column);
    return column >= 0 && !m_table.blank.contains(column);
}

bool ReportTableModel::numeric(int column) const
{
    column = logicalColumn(column);
    return column >= 0 && m_table.numeric(column);
}

// Listed by view column, so mirroring reverses the list; that is one reason setMirrored() emits
// viewChanged.
QVariantList ReportTableModel::numericColumns() const
{
    QVariantList out;
    for (int v = 0; v < m_table.columns(); ++v)
        out.append(numeric(v));
    return out;
}

QVariantList ReportTableModel::sortableColumns() const
{
    QVariantList out;
    for (int v = 0; v < m_table.columns(); ++v)
        out.append(sortable(v));
    return out;
}

void ReportTableModel::sortBy(int column)
{
    // sortable() expects the view column, so it has to be asked before `column` becomes a table
    // column. The state keeps the table column and so survives mirroring.
    if (!sortable(column))
        return;
    column = logicalColumn(column);
    if (sortedColumn() == column) {
        m_state->ascending = !m_state->ascending;
    } else {
        m_state->sortColumn = column;
        m_state->ascending = !m_table.numeric(column);
    }
    rebuild();
    showRows();
    emit viewChanged();
}

void ReportTableModel::setQuery(const QString &text)
{
    // Cleaned before the comparison, so a trailing space alone causes no work.
    const QString q = Fmt::latin(text).trimmed();
    if (q == m_state->query)
        return;
    m_state->query = q;
    rebuild();
    showRows();
    emit viewChanged();
}

void ReportTableModel::toggleShowAll()
{
    m_state->showAll = !m_state->showAll;
    // No rebuild() is needed: m_order holds every passing row, and the limit is applied in
    // dueRows().
    showRows();
    emit viewChanged();
}

double ReportTableModel::columnWidth(int column) const
{
    column = logicalColumn(column);
    return column < 0 ? 0 : m_widths.value(column);
}

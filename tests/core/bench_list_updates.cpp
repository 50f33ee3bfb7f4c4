// New rows for a filtered list of 5,000 records: RecordListModel::setRows (rows that stay
// kept, a reset when most change) next to a model that always resets, in turns, in one
// process. Times are the thread's CPU time, so a busy machine moves them less than the
// wall clock; each figure is the median of the runs.
// Usage: bench_list_updates [--small]   (--small: 500 records, 3 runs)
#include "core/data/record_list_model.h"

#include <QAbstractListModel>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every new set of rows a reset.
class ResetList : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int) const override { return m_rows.value(index.row()).record; }
    void setRows(QList<RecordListModel::Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    QList<RecordListModel::Row> m_rows;
};

struct Source
{
    QList<QVariantMap> records;
    QStringList hay;

    explicit Source(int n)
    {
        for (int i = 1; i <= n; ++i) {
            records.append({{"part_id", i},
                            {"part_name", QStringLiteral("Galaxy S%1 screen assembly %2").arg(i % 24).arg(i)},
                            {"part_barcode", QStringLiteral("629%1").arg(i, 9, 10, QLatin1Char('0'))},
                            {"quantity", i % 40 - 3}});
            hay.append(records.last().value("part_name").toString().toLower() + u' '
                       + records.last().value("part_barcode").toString());
        }
    }
    // The rows a search shows, as a list controller makes them.
    QList<RecordListModel::Row> rows(const QString &search, bool decodedAgain = false) const
    {
        QList<RecordListModel::Row> out;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!search.isEmpty() && !hay.at(i).contains(search))
                continue;
            const QVariantMap record = decodedAgain ? QVariantMap(records.at(i).toStdMap()) : records.at(i);
            out.append({QString::number(i + 1), QStringLiteral("p"), record});
        }
        return out;
    }
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int n = small ? 500 : 5000;
    const int runs = small ? 3 : 15;
    const Source source(n);
    const QString code = QStringLiteral("629%1").arg(n / 2, 9, 10, QLatin1Char('0'));

    // Each case: the lists to show one after another, made beforehand (only the model is timed).
    struct Case
    {
        const char *name;
        QList<QList<RecordListModel::Row>> steps;
    };
    QList<Case> cases;
    {
        Case typing{"typing \"screen 12\" letter by letter, then clearing", {}};
        const QString typed = QStringLiteral("screen 12");
        for (int k = 1; k <= typed.size(); ++k)
            typing.steps.append(source.rows(typed.left(k)));
        typing.steps.append(source.rows({}));
        cases.append(typing);
        cases.append({"a scanned code and back: all rows, one, all", {source.rows(code), source.rows({})}});
        cases.append({"a narrow search widened one key: \"assembly 12\" to \"assembly 1\"",
                      {source.rows(QStringLiteral("assembly 12")), source.rows(QStringLiteral("assembly 1"))}});
        cases.append({"the same rows decoded again (a reload)", {source.rows({}, true), source.rows({})}});
    }

    std::printf("list updates, %d records, CPU ms per case (median of %d runs), rows kept vs always a reset\n", n, runs);
    for (const Case &c : cases) {
        QList<double> kept, reset;
        for (int r = 0; r < runs; ++r) {
            RecordListModel model;
            ResetList plain;
            model.setRows(source.rows({}));
            plain.setRows(source.rows({}));
            // In turns, so both meet the same machine.
            double t = cpuMs();
            for (const auto &rows : c.steps)
                model.setRows(rows);
            kept.append(cpuMs() - t);
            t = cpuMs();
            for (const auto &rows : c.steps)
                plain.setRows(rows);
            reset.append(cpuMs() - t);
        }
        const double a = median(kept), b = median(reset);
        std::printf("  %-62s kept %7.3f ms, reset %7.3f ms, ratio %.2f\n", c.name, a, b, b > 0 ? a / b : 0.0);
    }
    return 0;
}

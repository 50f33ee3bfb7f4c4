// What a record costs as the decoded map and as its typed value: the heap each holds and the
// time to build and read it, for a page of repair tickets, stock items and sales.
// Usage: bench_records [--small]  (--small: a few hundred rows, a few passes)
#include "core/api/api_client.h"
#include "core/utils/json_read.h"
#include "domain/catalog/part.h"
#include "domain/repairs/repair_ticket.h"
#include "features/sales/sale_record.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <malloc.h>

#include <ctime>

namespace {
// Counts processor time of the calling thread, so waiting and the work of other threads stay out.
// Seconds and nanoseconds are joined as integers: 1 s and 500 ns give 1,000,000,500.
qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The allocator's own count of bytes in use, not the resident size of the process. measure() works
// with the difference between two readings.
size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// A row with nested objects, an array, a null, an empty string and an empty object, so the map's
// size includes what those cost. The id varies the row: 7 gives the track "R-000007" and is
// overdue.
QJsonObject ticket(int id)
{
    return {{"r_id", id},
            {"track", QStringLiteral("R-%1").arg(id, 6, 10, QLatin1Char('0'))},
            {"tracking_url", QStringLiteral("https://t.example/%1").arg(id)},
            {"status", "in_progress"},
            {"status_label", "In progress"},
            {"is_overdue", id % 7 == 0},
            {"can_edit", true},
            {"created", "2026-12-01 10:15"},
            {"due_at", "2026-12-20 18:00"},
            {"client", QJsonObject{{"id", 900 + id}, {"name", QString::fromUtf8("عميل ") + QString::number(id)},
                                   {"phone", "0555123456"}, {"address", "Main street 4"}}},
            {"technician", QJsonObject{{"id", 3}, {"name", "Sami"}}},
            {"device_title", "iPhone 13 Pro Max"},
            {"device_id", 12}, {"brand_id", 1}, {"model_id", 44},
            {"problem", "Screen broken after a fall, touch works partly"},
            {"fault_type", "screen"},
            {"extras_list", QJsonArray{"case", "charger"}},
            {"total", 125.5}, {"paid", 30}, {"remaining", 95.5}, {"cost", 40}, {"currency", "USD"},
            {"notes", QJsonValue::Null},
            {"photo_url", ""},
            {"warranty", QJsonObject{}}};
}

// Quantity runs from 0 to 12 with the id, and low_stock agrees with the threshold of 2: id 15 has
// 2 left and is low, id 16 has 3 and is not.
QJsonObject part(int id)
{
    return {{"part_id", id}, {"part_name", QStringLiteral("Screen assembly %1").arg(id)},
            {"part_category", "Screens"}, {"part_barcode", QString::number(4006381333000LL + id)},
            {"part_sku", QStringLiteral("SKU-%1").arg(id)}, {"part_kind", "both"}, {"part_condition", "new"},
            {"image_url", ""}, {"unit_cost", 20.25}, {"unit_price", 45}, {"quantity", id % 13},
            {"low_stock_threshold", 2}, {"low_stock", id % 13 <= 2}, {"part_show_public", 1}, {"part_section_id", 0}};
}

QJsonObject sale(int id)
{
    // Three lines of 12.5, 25 and 37.5 add up to the subtotal of 75. Line ids are ten apart
    // between sales (sale 4 has 40, 41 and 42), so they don't collide.
    QJsonArray items;
    for (int i = 0; i < 3; ++i)
        items.append(QJsonObject{{"line_id", id * 10 + i}, {"name", QStringLiteral("Item %1").arg(i)},
                                 {"qty", 1 + i}, {"price", 12.5}, {"line", 12.5 * (1 + i)}, {"returned", 0}});
    return {{"id", id}, {"ref", QStringLiteral("S-%1").arg(id)}, {"status", "done"}, {"created", "2026-12-01 10:15"},
            {"client", QJsonObject{{"name", "Walk-in"}}}, {"seller", "Owner"}, {"items", items},
            {"subtotal", 75}, {"discount", 0}, {"total", 75}, {"returned", 0}, {"method", "cash"}, {"paid", 75},
            {"remaining", 0}, {"currency", "USD"}, {"returns", QJsonArray{}}};
}

// Sends the made rows through JSON text and the client's own decoder, so the maps measured are the
// ones decoding yields, not ones put together by hand. The array, the text and the local answer go
// out of scope on return.
QList<QVariantMap> decodedRows(QJsonObject (*make)(int), int rows)
{
    QJsonArray data;
    for (int i = 1; i <= rows; ++i)
        data.append(make(i));
    const QByteArray text = QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
    const auto answer = ApiClient::decodeJson(text);
    if (!answer)
        qFatal("bench_records: the answer did not decode");
    return JsonRead::listv(*answer, QStringLiteral("data"));
}

// Sizes are KiB for all rows together, times are microseconds for one row.
struct Figures
{
    double mapKb = 0;
    double typedKb = 0;
    double buildUs = 0; // typed: fromJson per row
    double mapReadUs = 0;
    double typedReadUs = 0;
};

// Needs a T with a static fromJson() taking a map, and two readers whose results can be added to a
// double. Both rows and passes must be above zero, as the times are divided by them.
template <typename T, typename MapRead, typename TypedRead>
Figures measure(QJsonObject (*make)(int), int rows, int passes, MapRead mapRead, TypedRead typedRead)
{
    Figures f;
    // Made before the first heap reading and kept to the end, so these rows are in both readings
    // of a pair and cancel out.
    QList<QVariantMap> maps = decodedRows(make, rows);
    // Heap held by the rows: maps as decoded, and the typed values built from a copy that is then dropped.
    {
        const size_t before = heapInUse();
        // Has to be alive at the second reading; it is freed at the end of the block, before the
        // typed rows are weighed.
        QList<QVariantMap> held = decodedRows(make, rows);
        f.mapKb = double(heapInUse() - before) / 1024;
    }
    {
        const size_t before = heapInUse();
        // Declared outside the inner block to outlive the maps it is built from. Once those are
        // freed, the reading covers the typed rows and whatever data they still share with the
        // maps.
        QList<T> typed;
        {
            const QList<QVariantMap> fresh = decodedRows(make, rows);
            // One allocation up front, so the figure holds no spare room from a list that grew
            // step by step.
            typed.reserve(fresh.size());
            for (const QVariantMap &m : fresh)
                typed.append(T::fromJson(m));
        }
        f.typedKb = double(heapInUse() - before) / 1024;
    }
    QList<T> typed;
    qint64 t0 = cpuNs();
    for (int p = 0; p < passes; ++p) {
        // Dropping the previous pass's values is part of the measured time. The last pass leaves
        // its rows in place for the typed reading loop below.
        typed.clear();
        for (const QVariantMap &m : std::as_const(maps))
            typed.append(T::fromJson(m));
    }
    // Nanoseconds to microseconds, then per pass and per row: 120,000,000 ns over 20 passes of
    // 3000 rows is 2 us a row.
    f.buildUs = double(cpuNs() - t0) / 1e3 / passes / rows;
    // Volatile, so the sums must be stored and the compiler can't drop the reads as unused. Both
    // reading loops pay for this equally.
    volatile double sink = 0;
    t0 = cpuNs();
    for (int p = 0; p < passes; ++p)
        for (const QVariantMap &m : std::as_const(maps))
            sink = sink + mapRead(m);
    f.mapReadUs = double(cpuNs() - t0) / 1e3 / passes / rows;
    t0 = cpuNs();
    for (int p = 0; p < passes; ++p)
        for (const T &t : std::as_const(typed))
            sink = sink + typedRead(t);
    f.typedReadUs = double(cpuNs() - t0) / 1e3 / passes / rows;
    return f;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int rows = small ? 300 : 3000;
    const int passes = small ? 3 : 20;
    QTextStream out(stdout);
    // Turns KiB for all rows into bytes for one: 6000 KiB over 3000 rows is 2048 B.
    auto line = [&out, rows](const char *what, const Figures &f) {
        out << what << ": held " << QString::number(f.mapKb / rows * 1024, 'f', 0) << " B a row as a map, "
            << QString::number(f.typedKb / rows * 1024, 'f', 0) << " B typed; fromJson "
            << QString::number(f.buildUs, 'f', 2) << " us a row; reading the shown fields "
            << QString::number(f.mapReadUs, 'f', 2) << " us from the map, " << QString::number(f.typedReadUs, 'f', 3)
            << " us typed\n";
    };
    out << "bench_records: " << rows << " rows, " << passes << " passes (CPU time of this thread)\n";
    // The fields a list row shows, read as the map readers did and as the typed value has them.
    line("  repair ticket", measure<RepairTicket>(
                            ticket, rows, passes,
                            [](const QVariantMap &m) {
                                // Has to read the same fields as the typed reader after it, or the
                                // two times can't be compared. A string counts by its length,
                                // which makes the lookup necessary without copying text into the
                                // sum.
                                return JsonRead::str(m, "track").size() + JsonRead::str(m, "status").size()
                                       + JsonRead::str(JsonRead::mapv(m, "client"), "name").size()
                                       + JsonRead::str(m, "device_title").size() + JsonRead::dbl(m, "total")
                                       + JsonRead::dbl(m, "remaining") + JsonRead::str(m, "due_at").size();
                            },
                            [](const RepairTicket &t) {
                                return t.track.size() + t.status().size() + t.client.name.size() + t.deviceTitle().size()
                                       + t.total + t.remaining + t.dueAt.size();
                            }));
    line("  stock item   ", measure<Part>(
                            part, rows, passes,
                            [](const QVariantMap &m) {
                                // The flag adds 1 or 0 on both sides, so it is read like the other
                                // fields.
                                return JsonRead::str(m, "part_name").size() + JsonRead::str(m, "part_barcode").size()
                                       + JsonRead::dbl(m, "unit_price") + double(JsonRead::intv(m, "quantity"))
                                       + (JsonRead::boolv(m, "low_stock") ? 1 : 0);
                            },
                            [](const Part &p) {
                                return p.name.size() + p.barcode.size() + p.price + double(p.quantity) + (p.low ? 1 : 0);
                            }));
    line("  sale         ", measure<Sale>(
                            sale, rows, passes,
                            [](const QVariantMap &m) {
                                // Of the items only their number is used. The map side has to
                                // obtain the list through listv() to count it, while the typed
                                // side asks the list it already holds.
                                return JsonRead::str(m, "ref").size() + JsonRead::dbl(m, "total")
                                       + JsonRead::dbl(m, "remaining") + JsonRead::str(m, "method").size()
                                       + double(JsonRead::listv(m, "items").size());
                            },
                            [](const Sale &s) {
                                return s.ref.size() + s.total + s.remaining + s.method.size() + double(s.items.size());
                            }));
    return 0;
}

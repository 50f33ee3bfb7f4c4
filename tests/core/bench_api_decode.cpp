// Decoding and cleaning a large list answer: prints the time per pass.
// Usage: bench_api_decode [--small]  (--small: a 200 KB answer, a few passes)
#include "core/api/api_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <ctime>

namespace {
QByteArray listAnswer(qsizetype targetBytes)
{
    QJsonArray data;
    qsizetype size = 0;
    int id = 0;
    while (size < targetBytes) {
        ++id;
        QJsonObject r{{"r_id", id},
                      {"r_track", QStringLiteral("TRK-%1").arg(id, 6, 10, QLatin1Char('0'))},
                      {"c_name", QString::fromUtf8("عميل رقم ٤٢ ") + QString::number(id)},
                      {"c_phone", QString::fromUtf8("٠٥٥٥١٢٣٤٥٦")},
                      {"device", "iPhone 13 Pro Max"},
                      {"fault", "Screen broken after a fall, touch works partly; battery drains fast"},
                      {"price", 1250.5},
                      {"paid", 300},
                      {"status", "in_progress"},
                      {"is_urgent", id % 3 == 0},
                      {"notes", QJsonValue::Null},
                      {"created", "2024-05-01 14:03:22"}};
        size += QJsonDocument(r).toJson(QJsonDocument::Compact).size() + 1;
        data.append(r);
    }
    QJsonObject answer{{"success", true},
                       {"data", data},
                       {"pagination", QJsonObject{{"page", 1}, {"pages", 1}, {"total", id}}},
                       {"counts", QJsonObject{{"all", id}, {"pending", 3}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// CPU time of this thread, so a busy machine does not inflate the figure.
qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Figures
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The body as the service client receives it: bytes.
Figures run(const QByteArray &text, int passes, int *rowsOut)
{
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = cpuNs();
    int rows = 0;
    for (int i = 0; i < passes; ++i) {
        const auto answer = ApiClient::decodeJson(text);
        if (!answer)
            qFatal("bench_api_decode: the answer did not decode");
        const QVariantList data = answer->value(QStringLiteral("data")).toList();
        rows = 0;
        for (const QVariant &row : data)
            rows += ApiClient::clean(row.toMap()).isEmpty() ? 0 : 1;
    }
    *rowsOut = rows;
    return {double(t.nsecsElapsed()) / 1e6 / passes, double(cpuNs() - cpu0) / 1e6 / passes};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const qsizetype bytes = small ? 200 * 1024 : 2 * 1024 * 1024;
    const int passes = small ? 3 : 10;

    const QByteArray plain = listAnswer(bytes);
    // A server warning printed before the object takes the second decoding path.
    const QByteArray warned = "<br />\n<b>Warning</b>: Undefined index in list.php on line 12<br />\n" + plain;

    QTextStream out(stdout);
    int rows = 0;
    auto line = [&out](const char *what, const Figures &f) {
        out << what << QString::number(f.cpuMs, 'f', 2) << " ms CPU per pass (" << QString::number(f.wallMs, 'f', 2)
            << " ms wall)\n";
    };
    // The first pass also grows the heap (fresh pages, first faults): shown on its own, the
    // steady figure is of the passes after it.
    const Figures first = run(plain, 1, &rows);
    const Figures fPlain = run(plain, passes, &rows);
    out << "bench_api_decode: " << plain.size() / 1024 << " KB, " << rows << " rows, " << passes << " passes\n";
    line("  decode + clean, first pass:     ", first);
    line("  decode + clean:                 ", fPlain);
    line("  decode + clean, warning first:  ", run(warned, passes, &rows));
    return 0;
}

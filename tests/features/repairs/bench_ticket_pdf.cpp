// Time to build the documents: the repair ticket in each print profile (and to decode its
// answer), the invoice, in English and Arabic, and the sale receipt on each paper for a short
// and a 200-line sale.
// Usage: bench_ticket_pdf [--small]   (--small: one run each)
#include "core/print/pdf_text.h"
#include "features/invoices/invoice_pdf.h"
#include "domain/printing/print_ticket_data.h"
#include "features/repairs/print/repair_pdf.h"
#include "features/sales/receipt_pdf.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>

namespace {

// Builds the switch map that a print profile takes as its "fields". A key left out of the list is
// absent from the map, not stored as false.
QVariantMap fieldsOn(const QStringList &keys)
{
    QVariantMap m;
    for (const QString &k : keys)
        m.insert(k, true);
    return m;
}

// Makes one full print answer as nested maps, in the shape PrintTicketData::fromJson takes. The
// flag switches texts, currency and direction together, while numbers, dates and the device stay
// the same, so both languages carry the same job.
QVariantMap answer(bool arabic)
{
    // Used twice below: as the switched-on fields of the regular and thermal profiles, and as the
    // field order. A key added here changes both; the label profile keeps its own list of six.
    const QStringList all{"logo",       "store_name", "store_phone", "store_address", "title",     "track",
                          "status",     "created",    "due",         "client_name",   "client_phone",
                          "device",     "serial",     "fault_type",  "extras",        "pass",      "pattern",
                          "technician", "plate",      "vin",         "mileage",       "problem",   "notes",
                          "total",      "paid",       "remaining",   "warranty",      "qr",        "barcode",
                          "footer"};
    // The amounts are written out, not computed, so change them together: 1250 total less 250 paid
    // leaves 1000. Some keys switched on above, such as vin and mileage, have no value here.
    const QVariantMap repair{
        {"track", "R24-00123"},
        {"status_label", arabic ? "قيد الإصلاح" : "In progress"},
        {"created", "2024-05-01 10:15"},
        {"due", "2024-05-03 18:30"},
        {"client_name", arabic ? "رنا حسن" : "Rana Hassan"},
        {"client_phone", "0770 123 4567"},
        {"device", "iPhone 13 Pro"},
        {"serial", "356789104455667"},
        {"fault_type", arabic ? "شاشة" : "Screen"},
        {"technician", arabic ? "سامي" : "Sami"},
        {"problem", arabic ? "الشاشة مكسورة ولا تستجيب للمس" : "Cracked screen, touch does not respond"},
        {"notes", arabic ? "يرجى نسخ البيانات قبل الإصلاح" : "Back up the data before the repair"},
        {"warranty", arabic ? "30 يوم" : "30 days"},
        {"warranty_terms", arabic ? "لا يشمل الضمان الكسر أو السوائل" : "Does not cover drops or liquid damage"},
        {"total", 1250},
        {"paid", 250},
        {"remaining", 1000},
        {"currency", arabic ? "IQD" : "USD"}};
    const QVariantMap labels{{"doc_title", arabic ? "إيصال الإصلاح" : "Repair receipt"},
                             {"ticket_title", arabic ? "بطاقة الجهاز" : "Device ticket"},
                             {"scan_hint", arabic ? "امسح لمتابعة الإصلاح" : "Scan to track your repair"},
                             {"footer_default", arabic ? "شكراً لثقتكم" : "Thank you for your trust"},
                             {"fields", QVariantMap{{"client_name", arabic ? "الزبون" : "Customer"},
                                                    {"total", arabic ? "الإجمالي" : "Total"}}}};
    // The keys of this map are the profile names that main passes to RepairPdf::build, so a
    // profile renamed here must be renamed in that loop too.
    const QVariantMap settings{
        {"regular", QVariantMap{{"width_mm", 80}, {"height_mm", 0}, {"margin_mm", 3}, {"fields", fieldsOn(all)}}},
        {"thermal", QVariantMap{{"width_mm", 105}, {"height_mm", 148}, {"margin_mm", 5}, {"fields", fieldsOn(all)}}},
        {"label", QVariantMap{{"width_mm", 50},
                              {"height_mm", 30},
                              {"margin_mm", 1.5},
                              {"fields", fieldsOn({"store_name", "track", "client_name", "device", "qr", "barcode"})}}}};
    // The ticket number appears in the repair, the qr text and the barcode as separate literals;
    // keep the three alike when changing it.
    return {{"repair", repair},
            {"store", QVariantMap{{"name", arabic ? "مركز الهاتف" : "Phone Care Center"},
                                  {"phone", "+964 770 000 1111"},
                                  {"address", arabic ? "بغداد، شارع الصناعة" : "12 Industry Street, Baghdad"}}},
            {"labels", labels},
            {"settings", settings},
            {"field_order", QVariantList(all.begin(), all.end())},
            {"dir", arabic ? "rtl" : "ltr"},
            {"qr", "https://morvelta.app/t/R24-00123?k=8f2c"},
            {"barcode", "R24-00123"}};
}

// Draws the logo in memory, so the benchmark needs no image file. The result is an encoded PNG,
// which the repair builder takes as it is and main decodes for the invoice.
QByteArray logoBytes()
{
    QImage img(600, 240, QImage::Format_ARGB32);
    img.fill(QColor("#1565c0"));
    QByteArray bytes;
    // The buffer writes straight into the array it points to, so the array is declared first and
    // outlives it.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

} // namespace

// Runs the groups in order: fonts, repair tickets with their decoding, invoices, receipts. Each
// prints its own lines to standard output.
int main(int argc, char **argv)
{
    // Qt needs the application object before fonts can be used, so it comes before everything
    // else.
    QGuiApplication app(argc, argv);
    TestEnv::init();
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int runs = small ? 1 : 20;
    const QByteArray logo = logoBytes();

    // The fonts load once per run; time them apart.
    QElapsedTimer fonts;
    fonts.start();
    // Waiting for the theme here keeps its loading out of the first ticket build. Otherwise that
    // cost would land in the first English figure, raising the mean and, with --small, the best as
    // well.
    awaitTask(PdfText::theme());
    std::printf("font theme: %.1f ms\n", fonts.nsecsElapsed() / 1e6);

    for (bool arabic : {false, true}) {
        // The print screen decodes the answer once and builds each profile from the record.
        const QVariantMap json = answer(arabic);
        // One decode is short next to a build, so many are timed together and averaged.
        const int decodes = small ? 1 : 2000;
        QElapsedTimer decoding;
        decoding.start();
        for (int i = 0; i < decodes; ++i)
            PrintTicketData::fromJson(json);
        // Nanoseconds divided by 1e3 give microseconds, then the count gives the average:
        // 40,000,000 ns over 2000 decodes prints 20.0 us.
        std::printf("decode   %s: %.1f us per answer over %d\n", arabic ? "ar" : "en",
                    decoding.nsecsElapsed() / 1e3 / decodes, decodes);
        // Decoded outside the timed loop, so the ticket figures below cover building alone.
        const PrintTicketData data = PrintTicketData::fromJson(json);
        for (const char *profile : {"regular", "thermal", "label"}) {
            // The start value is far above any real time in milliseconds, so the first run always
            // replaces it.
            double best = 1e18, total = 0;
            qsizetype size = 0;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                // The clock is read after the task has finished, so the figure is elapsed time
                // including any waiting, not processor time.
                const QByteArray pdf = awaitTask(RepairPdf::build(data, QString::fromLatin1(profile), logo), 60000);
                const double ms = t.nsecsElapsed() / 1e6;
                best = std::min(best, ms);
                total += ms;
                // Overwritten by each run, so the size printed is that of the last document.
                size = pdf.size();
            }
            // With --small there is one run, so best and mean are equal. The cast matches %lld,
            // since the width of qsizetype depends on the platform.
            std::printf("%-8s %s: best %.1f ms, mean %.1f ms over %d run(s), %lld bytes\n", profile,
                        arabic ? "ar" : "en", best, total / runs, runs, static_cast<long long>(size));
        }
    }

    // The invoice builder takes a decoded image where the ticket builder takes PNG bytes. Decoding
    // once here leaves that work out of the invoice times.
    const QImage invoiceLogo = QImage::fromData(logo);
    for (bool arabic : {false, true}) {
        // Unlike the print answer, this map holds no direction; the language goes to
        // InvoicePdf::build as its last argument.
        const QVariantMap invoice{
            {"store", QVariantMap{{"name", arabic ? "مركز الهاتف" : "Phone Care Center"}, {"phone", "+964 770 000 1111"},
                                  {"address", arabic ? "بغداد، شارع الصناعة" : "12 Industry Street, Baghdad"}}},
            {"bill_to", QVariantMap{{"name", arabic ? "رنا حسن" : "Rana Hassan"}, {"phone", "0770 123 4567"}}},
            {"line", QVariantMap{{"description", arabic ? "تبديل الشاشة" : "Screen replacement"}, {"notes", "iPhone 13 Pro"},
                                 {"amount", 1250}}},
            {"currency", arabic ? "IQD" : "USD"}, {"invoice_no", "INV-2024-0042"}, {"date", "2024-05-03"},
            {"tracking", "R24-00123"}, {"total", 1250}, {"paid", 250}, {"due", 1000}};
        const Invoice record = Invoice::fromJson(invoice);
        double best = 1e18, total = 0;
        qsizetype size = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            const QByteArray pdf = awaitTask(InvoicePdf::build(record, invoiceLogo, arabic), 60000);
            const double ms = t.nsecsElapsed() / 1e6;
            best = std::min(best, ms);
            total += ms;
            size = pdf.size();
        }
        std::printf("invoice  %s: best %.1f ms, mean %.1f ms over %d run(s), %lld bytes\n", arabic ? "ar" : "en", best,
                    total / runs, runs, static_cast<long long>(size));
    }

    // A receipt prints after every sale.
    const QVariantMap store{{"name", "Phone Care Center"}, {"phone", "+964 770 000 1111"}, {"address", "12 Industry Street"}};
    for (int lines : {3, 200}) {
        QVariantList items;
        // Quantities cycle through 1, 2 and 3, and the line amount follows: the fifth item has i =
        // 4, so quantity 2 and amount 9.0.
        for (int i = 0; i < lines; ++i)
            items.append(QVariantMap{{"line_id", i + 1}, {"name", QStringLiteral("Item %1").arg(i + 1)}, {"qty", 1 + i % 3},
                                     {"price", 4.5}, {"line", 4.5 * (1 + i % 3)}});
        // The totals are fixed for both sizes and not summed from the items. They agree among
        // themselves: 100 less 5 is 95, and 95 less 50 paid leaves 45.
        const QVariantMap sale{{"ref", "S-0041"}, {"created", "2024-05-03 10:15:00"}, {"seller", "Mona"},
                               {"client", QVariantMap{{"name", "Rana Hassan"}}}, {"items", items}, {"subtotal", 100},
                               {"discount", 5}, {"total", 95}, {"paid", 50}, {"remaining", 45}, {"method", "cash"},
                               {"currency", "USD"}};
        for (const char *paper : {"roll_58", "roll_80", "a4"}) {
            const QVariantMap settings{{"paper", paper}};
            double best = 1e18, total = 0;
            qsizetype size = 0;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                // The sale, settings and store are decoded inside the timed call, so receipt
                // figures include decoding, unlike those for tickets and invoices. Keep this in
                // mind when comparing them.
                const QByteArray pdf = awaitTask(ReceiptPdf::build(Sale::fromJson(sale), ReceiptSettings::fromJson(settings), std::nullopt,
                                                               ReceiptPdf::Store::fromJson(store)),
                                              60000);
                const double ms = t.nsecsElapsed() / 1e6;
                best = std::min(best, ms);
                total += ms;
                size = pdf.size();
            }
            std::printf("receipt  %-7s %3d lines: best %.1f ms, mean %.1f ms over %d run(s), %lld bytes\n", paper, lines,
                        best, total / runs, runs, static_cast<long long>(size));
        }
    }
    // No time is checked against a limit, so a slow build still ends with 0; the printed figures
    // are for reading.
    return 0;
}

// The repair ticket document: print profiles and their fallbacks, page sizes, pages and
// copies, the printed texts and their direction, the codes, the logo, the fonts and the
// file it is shared as. Every document is read back with Qt's PDF module.
#include "core/print/pdf_text.h"
#include "core/storage/app_storage.h"
#include "core/storage/private_temp.h"
#include "core/utils/file_export.h"
#include "features/repairs/print/repair_pdf.h"
#include "domain/printing/print_profile_settings.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <ZXing/ReadBarcode.h>

#include <memory>

namespace {

// The QR payload. codesDecode compares the decoded text with it in full, so a code that was cut
// short or re-encoded on the way would fail.
const QString kQr = QStringLiteral("https://morvelta.app/t/R24-00123?k=8f2c");
// Used twice in the answer: as the repair's "track" and as the Code 128 content. On paper the
// tracking line carries a leading "#", while the decoded barcode must be the bare number.
const QString kBarcode = QStringLiteral("R24-00123");

// Builds a profile's "fields" map with the boolean true for each key; a key left out reads as off.
// The map sorts its keys, so the order of the list is lost here and the print order has to come
// from the answer's "field_order".
QVariantMap fieldsOn(const QStringList &keys)
{
    QVariantMap m;
    for (const QString &k : keys)
        m.insert(k, true);
    return m;
}

// Serves both as the regular profile's switched-on fields and as the answer's "field_order", so
// the sequence here is also the print sequence. regularTicketTexts checks parts of it, such as the
// title before the totals, and rollIsAsLongAsItsContent needs "footer" to stay last.
const QStringList &allFields()
{
    static const QStringList f{"logo",       "store_name", "store_phone", "store_address", "title",     "track",
                               "status",     "created",    "due",         "client_name",   "client_phone",
                               "device",     "serial",     "fault_type",  "extras",        "pass",      "pattern",
                               "technician", "plate",      "vin",         "mileage",       "problem",   "notes",
                               "total",      "paid",       "remaining",   "warranty",      "qr",        "barcode",
                               "footer"};
    return f;
}

// The "repairs_print" answer of one ticket, in English or Arabic.
QVariantMap ticketPdfAnswer(bool arabic = false)
{
    // The values shared by both languages. Amounts come as numbers and as a text ("250") on
    // purpose, since both forms must print as money. The empty values are there to show that a
    // field which is on but has no content leaves no line.
    QVariantMap repair{{"track", kBarcode},
                       {"created", "2024-05-01 10:15"},
                       {"due", "2024-05-03 18:30"},
                       {"client_phone", "0770 123 4567"},
                       {"device", "iPhone 13 Pro"},
                       {"serial", "356789104455667"},
                       {"extras", ""},
                       {"pass", "4711"},
                       {"pattern", ""},
                       {"plate", ""},
                       {"vin", ""},
                       {"mileage", ""},
                       {"total", 1250},
                       {"paid", "250"},
                       {"remaining", 1000},
                       {"currency", arabic ? "iqd" : "usd"}};
    QVariantMap store{{"phone", "+964 770 000 1111"}, {"logo_url", ""}};
    QVariantMap labels;
    QVariantMap captions;
    if (arabic) {
        // Inserting a map merges it, so the shared keys from above stay and the language's own
        // texts are added to them.
        repair.insert({{"status_label", "قيد الإصلاح"},
                       {"client_name", "رنا حسن"},
                       {"fault_type", "شاشة"},
                       {"technician", "سامي"},
                       {"problem", "الشاشة مكسورة ولا تستجيب للمس"},
                       {"notes", ""},
                       {"warranty", "30 يوم"},
                       {"warranty_terms", "لا يشمل الضمان الكسر أو السوائل"}});
        store.insert({{"name", "مركز الهاتف"}, {"address", "بغداد، شارع الصناعة"}});
        labels = {{"doc_title", "إيصال الإصلاح"},
                  {"ticket_title", "بطاقة الجهاز"},
                  {"scan_hint", "امسح لمتابعة الإصلاح"},
                  {"footer_default", "شكراً لثقتكم"}};
        captions = {{"status", "الحالة"},      {"created", "الاستلام"},    {"due", "التسليم"},
                    {"client_name", "الزبون"}, {"client_phone", "الهاتف"}, {"device", "الجهاز"},
                    {"serial", "الرقم التسلسلي"}, {"fault_type", "نوع العطل"}, {"pass", "رمز القفل"},
                    {"technician", "الفني"},   {"problem", "العطل"},       {"notes", "ملاحظات"},
                    {"total", "الإجمالي"},     {"paid", "المدفوع"},        {"remaining", "المتبقي"},
                    {"warranty", "الضمان"}};
    } else {
        repair.insert({{"status_label", "In progress"},
                       {"client_name", "Rana Hassan"},
                       {"fault_type", "Screen"},
                       {"technician", "Sami"},
                       {"problem", "Cracked screen, touch does not respond"},
                       {"notes", ""},
                       {"warranty", "30 days"},
                       {"warranty_terms", "Does not cover drops or liquid damage"}});
        store.insert({{"name", "Phone Care Center"}, {"address", "12 Industry Street, Baghdad"}});
        labels = {{"doc_title", "Repair receipt"},
                  {"ticket_title", "Device ticket"},
                  {"scan_hint", "Scan to track your repair"},
                  {"footer_default", "Thank you for your trust"}};
        // There are no captions for "extras", "pattern", "plate", "vin" and "mileage". The
        // fieldRules row that expects "vin: WVW123" depends on this gap, because a field without a
        // caption prints its key instead.
        captions = {{"status", "Status"},         {"created", "Received"},   {"due", "Due"},
                    {"client_name", "Customer"},  {"client_phone", "Phone"}, {"device", "Device"},
                    {"serial", "Serial"},         {"fault_type", "Fault"},   {"pass", "Passcode"},
                    {"technician", "Technician"}, {"problem", "Problem"},    {"notes", "Notes"},
                    {"total", "Total"},           {"paid", "Paid"},          {"remaining", "Remaining"},
                    {"warranty", "Warranty"}};
    }
    labels.insert("fields", captions);

    // Height 0 makes this a roll whose page length follows the content. The 3 mm margin is
    // repeated as a literal in the position checks of the roll, direction and logo tests, so a
    // change here must be made there too.
    QVariantMap regular{{"paper", "roll80"}, {"width_mm", 80}, {"height_mm", 0}, {"margin_mm", 3},
                        {"fields", fieldsOn(allFields())}};
    // The margin is a text here and a number in the other two profiles, so the ordinary documents
    // already cover both forms.
    QVariantMap thermal{{"paper", "a6"},
                        {"width_mm", 105},
                        {"height_mm", 148},
                        {"margin_mm", "5"},
                        {"fields", fieldsOn({"store_name", "title", "track", "status", "created", "client_name",
                                             "client_phone", "device", "fault_type", "problem", "qr", "barcode"})}};
    QVariantMap label{{"paper", "l50x30"},
                      {"width_mm", 50},
                      {"height_mm", 30},
                      {"margin_mm", 1.5},
                      {"fields", fieldsOn({"store_name", "track", "client_name", "device", "qr", "barcode"})}};
    return {{"repair", repair},
            {"store", store},
            {"labels", labels},
            {"settings", QVariantMap{{"regular", regular}, {"thermal", thermal}, {"label", label}}},
            {"field_order", QVariantList(allFields().begin(), allFields().end())},
            {"dir", arabic ? "rtl" : "ltr"},
            {"qr", kQr},
            {"barcode", kBarcode},
            {"wa", QVariantMap{{"phone", "9647701234567"}, {"text", "Hello"}}}};
}

// Changes keys of one profile of an answer.
QVariantMap withProfile(QVariantMap data, const QString &profile, const QVariantMap &changes)
{
    // toMap() returns a copy, so the changed profile has to be put back into the settings and the
    // settings back into the answer. Changes replace whole values: a new "fields" map takes the
    // place of the old one and is not merged with it, which lets a test print just the fields it
    // names.
    QVariantMap settings = data.value("settings").toMap();
    QVariantMap p = settings.value(profile).toMap();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        p.insert(it.key(), it.value());
    settings.insert(profile, p);
    data.insert("settings", settings);
    return data;
}

// The same copy, change and put back for the answer's "repair" map. Keys that are not named keep
// their values from ticketPdfAnswer.
QVariantMap withRepair(QVariantMap data, const QVariantMap &changes)
{
    QVariantMap r = data.value("repair").toMap();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        r.insert(it.key(), it.value());
    data.insert("repair", r);
    return data;
}

// Takes the path from answer to bytes: the map is parsed into PrintTicketData, the build task is
// started for the named profile and awaited, so tests handle a finished document. Without a logo
// argument the bytes are empty and no picture is expected in the file.
QByteArray ticketPdfBuild(const QVariantMap &data, const QString &profile, const QByteArray &logo = {})
{
    return awaitTask(RepairPdf::build(PrintTicketData::fromJson(data), profile, logo), 20000);
}

// A document read back from its bytes.
class Pdf
{
public:
    // The buffer is given the member and not the argument, which has been moved from by then. The
    // document reads through that buffer, so the bytes must stay in place and unchanged for as
    // long as the object lives.
    explicit Pdf(QByteArray bytes)
        : m_bytes(std::move(bytes))
        , m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_doc.load(&m_buffer);
    }
    // A document that loads but has no pages counts as a failure too, so page 0 can be read once
    // this holds.
    bool ok() const { return m_doc.status() == QPdfDocument::Status::Ready && m_doc.pageCount() > 0; }
    int pages() const { return m_doc.pageCount(); }
    QSizeF size(int page) const { return m_doc.pagePointSize(page); }
    QString text(int page) { return m_doc.getAllText(page).text(); }
    QString allText()
    {
        // A line break goes after each page, so that the last word of one page and the first of
        // the next cannot run together into a match that is on neither.
        QString all;
        for (int i = 0; i < pages(); ++i)
            all += text(i) + QLatin1Char('\n');
        return all;
    }
    // Where a piece of text sits on a page, in points; an empty rectangle when absent.
    QRectF where(int page, const QString &needle)
    {
        // Finds the first occurrence only, and the index in the page's full text is what the
        // selection call expects. A needle that occurs more than once gives the place of the
        // earliest one, so tests must pick texts with that in mind.
        const int at = text(page).indexOf(needle);
        if (at < 0)
            return {};
        return m_doc.getSelectionAtIndex(page, at, needle.size()).boundingRectangle();
    }
    QString meta(QPdfDocument::MetaDataField f) const { return m_doc.metaData(f).toString(); }
    // The page on white at the given resolution.
    QImage render(int page, int dpi = 300)
    {
        // Page sizes are in points, 72 to the inch. An 80 mm roll is about 226.8 points wide,
        // which at 300 dpi gives 945 pixels.
        const QSizeF pt = size(page);
        const QSize px(qRound(pt.width() * dpi / 72.0), qRound(pt.height() * dpi / 72.0));
        const QImage raw = m_doc.render(page, px);
        // The rendered page is painted over a white ground because the parts of it that nothing
        // was drawn on are not opaque white by themselves. The code reader needs a light surround,
        // and the logo test reads pixel colours.
        QImage out(px, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, raw);
        return out;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    // The order of these three members matters. Each is built from the one before it, and
    // destruction runs backwards, so the document goes before its buffer and the buffer before its
    // bytes.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_doc;
};

// One code found on a page. The format is the library's own name for it, such as "QRCode" or
// "Code128", and hasCode compares that spelling exactly.
struct Decoded
{
    QString format;
    QString text;
};

// Looks for one QR code and one Code 128 on a page picture, so the list has at most two entries. A
// format that is not found adds nothing, and an empty list means that neither was readable.
QList<Decoded> readCodes(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels, so the grey image must outlive it. The line length is
    // passed separately because QImage pads each line to a multiple of four bytes: a grey page 945
    // pixels wide takes 948 bytes per line, and without this the picture would be read skewed.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    QList<Decoded> out;
    // One format per pass: zxing-cpp 1.4 asserts when it compares linear results of
    // different scan passes.
    for (ZXing::BarcodeFormat format : {ZXing::BarcodeFormat::QRCode, ZXing::BarcodeFormat::Code128}) {
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        // Codes are expected upright. With rotation tries off, a barcode printed on its side is
        // not found and the test fails instead of passing by luck.
        hints.setTryRotate(false);
        hints.setMaxNumberOfSymbols(1);
        const ZXing::Result r = ZXing::ReadBarcode(view, hints);
        if (r.isValid())
            out.append({QString::fromStdString(ZXing::ToString(r.format())), QString::fromStdString(r.text())});
    }
    return out;
}

// Format and text must match in the same entry, so a QR code that holds the barcode's text does
// not pass for the barcode.
bool hasCode(const QList<Decoded> &codes, const QString &format, const QString &text)
{
    for (const Decoded &d : codes)
        if (d.format == format && d.text == text)
            return true;
    return false;
}

// Counts matches in the raw bytes, stepping on by one each time, so overlapping ones count as
// well: "aa" is found three times in "aaaa". Applied to a PDF it sees names written plainly in
// object dictionaries, not those inside compressed streams.
int count(const QByteArray &hay, const QByteArray &needle)
{
    int n = 0;
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1))
        ++n;
    return n;
}

// An inch is 72 points or 25.4 mm, so the 3 mm margin is about 8.5 points and an 80 mm width about
// 226.8.
double mmToPt(double mm) { return mm * 72.0 / 25.4; }

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the ending then runs once per row. A failed check
// leaves the current slot at once, so nothing after it runs for that row.
class TestTicketPdf : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once ahead of the first test, so the environment is set up before any
    // document is built.
    void initTestCase() { TestEnv::init(); }

    // ---- The print profile record ----

    void geometry_data()
    {
        // Each value streamed into a row must have exactly the column's type, and QFETCH must name
        // the same type again. That is why the rows below say 0.0 and not 0 for the margin.
        QTest::addColumn<QVariantMap>("profile");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<double>("margin");
        QTest::addColumn<bool>("label");
        QTest::addColumn<double>("textSize");

        QTest::newRow("nothing set: 80 mm roll") << QVariantMap{} << QSizeF(80, 0) << 0.0 << false << 8.5;
        QTest::newRow("width 0 height 0") << QVariantMap{{"width_mm", 0}, {"height_mm", 0}} << QSizeF(80, 0) << 0.0
                                          << false << 8.5;
        // A width of 50 gives the base size 7.5, and a short label prints at nine tenths of its
        // base: 7.5 x 0.9 = 6.75.
        QTest::newRow("50x30 short label") << QVariantMap{{"width_mm", 50}, {"height_mm", 30}} << QSizeF(50, 30)
                                           << 0.0 << true << 6.75;
        // Landscape swaps the sides first, and everything else follows from the swapped page.
        // 100x60 becomes 60x100, so the height of 100 makes it no label and the width of 60
        // selects the base size 7.5.
        QTest::newRow("100x60 landscape") << QVariantMap{{"width_mm", 100}, {"height_mm", 60}, {"orientation", "landscape"}}
                                          << QSizeF(60, 100) << 0.0 << false << 7.5;
        // A roll has no height to swap with. Swapping would give a page of width 0, so the
        // orientation is ignored and the width of 100 stays.
        QTest::newRow("100 roll landscape is not swapped")
            << QVariantMap{{"width_mm", 100}, {"height_mm", 0}, {"orientation", "landscape"}} << QSizeF(100, 0) << 0.0
            << false << 10.5;
        // Unturned, a height of 50 would make this a short label. After the swap the height is 80,
        // so the label reduction must not apply and the size stays at 7.5.
        QTest::newRow("80x50 landscape is no label")
            << QVariantMap{{"width_mm", 80}, {"height_mm", 50}, {"orientation", "landscape"}} << QSizeF(50, 80) << 0.0
            << false << 7.5;
        // This row and the next two pin the width steps for the text size, with each limit
        // belonging to the smaller size: up to 60 mm gives 7.5, up to 90 mm gives 8.5, anything
        // wider 10.5.
        QTest::newRow("width 90") << QVariantMap{{"width_mm", 90}} << QSizeF(90, 0) << 0.0 << false << 8.5;
        QTest::newRow("width 90.5") << QVariantMap{{"width_mm", 90.5}} << QSizeF(90.5, 0) << 0.0 << false << 10.5;
        QTest::newRow("width 60") << QVariantMap{{"width_mm", 60}} << QSizeF(60, 0) << 0.0 << false << 7.5;
        // A height of exactly 60 still counts as a label, and the next row shows that half a
        // millimetre more does not. The size starts from the wide base of 10.5 and is reduced to
        // 9.45.
        QTest::newRow("height 60 is a label") << QVariantMap{{"width_mm", 100}, {"height_mm", 60}} << QSizeF(100, 60)
                                              << 0.0 << true << 10.5 * 0.9;
        QTest::newRow("height 60.5 is a page") << QVariantMap{{"width_mm", 100}, {"height_mm", 60.5}}
                                               << QSizeF(100, 60.5) << 0.0 << false << 10.5;
        // Sizes below zero are treated like missing ones: the width goes back to 80 and the height
        // to 0, which makes a roll.
        QTest::newRow("negative sizes fall back") << QVariantMap{{"width_mm", -5}, {"height_mm", -1}} << QSizeF(80, 0)
                                                  << 0.0 << false << 8.5;
        QTest::newRow("numbers as texts") << QVariantMap{{"width_mm", "58"}, {"height_mm", "40"}, {"margin_mm", "2.5"}}
                                          << QSizeF(58, 40) << 2.5 << true << 6.75;
        QTest::newRow("a width that is no number") << QVariantMap{{"width_mm", "wide"}} << QSizeF(80, 0) << 0.0
                                                   << false << 8.5;
        // The margin is held between 0 and 30 mm, here from above and in the next row from below.
        QTest::newRow("margin 50 gives 30") << QVariantMap{{"margin_mm", 50}} << QSizeF(80, 0) << 30.0 << false << 8.5;
        QTest::newRow("negative margin gives 0") << QVariantMap{{"margin_mm", -3}} << QSizeF(80, 0) << 0.0 << false
                                                 << 8.5;
        // The page size limits the margin further. The asked 30 mm would leave nothing of a label
        // 30 mm high; 10 mm leaves a strip of 10 mm between the top and bottom margins.
        QTest::newRow("margin never eats a small label")
            << QVariantMap{{"width_mm", 50}, {"height_mm", 30}, {"margin_mm", 30}} << QSizeF(50, 30) << 10.0 << true
            << 6.75;
        QTest::newRow("font scale 0 prints at 100 %") << QVariantMap{{"font_scale", 0}} << QSizeF(80, 0) << 0.0
                                                       << false << 8.5;
        QTest::newRow("font scale 150") << QVariantMap{{"font_scale", 150}} << QSizeF(80, 0) << 0.0 << false << 12.75;
        // All three factors at once: base 7.5 for the width of 50, the scale of 80 % given as a
        // text, and the label reduction, which makes 5.4.
        QTest::newRow("font scale as text on a label")
            << QVariantMap{{"font_scale", "80"}, {"width_mm", 50}, {"height_mm", 30}} << QSizeF(50, 30) << 0.0 << true
            << 7.5 * 0.8 * 0.9;
    }

    void geometry()
    {
        QFETCH(QVariantMap, profile);
        QFETCH(QSizeF, page);
        QFETCH(double, margin);
        QFETCH(bool, label);
        QFETCH(double, textSize);
        const RepairPdf::Geometry g = RepairPdf::geometry(PrintProfileSettings(profile));
        QCOMPARE(g.pageMm, page);
        QCOMPARE(g.marginMm, margin);
        QCOMPARE(g.shortLabel, label);
        // The sizes are products of fractions, so they are compared within a tiny tolerance and
        // not for exact equality.
        QVERIFY2(qAbs(g.textSize - textSize) < 1e-9, qPrintable(QString::number(g.textSize)));
        // roll() has to agree with the page size: a height of 0 stands for a roll throughout.
        QCOMPARE(g.roll(), page.height() <= 0);
    }

    // Starts from an empty record to pin the default of each reader, then feeds values that are
    // out of range or of another type. The document tests rely on these fallbacks, for instance
    // when 0 copies still give a page.
    void profileReaders()
    {
        const PrintProfileSettings none;
        QCOMPARE(none.copies(), 1);
        QCOMPARE(none.qrSizeMm(), 24.0);
        QCOMPARE(none.barcodeHeightMm(), 10.0);
        QCOMPARE(none.fontScale(), 100.0);
        QCOMPARE(none.orientation(), QString("portrait"));
        QVERIFY(none.isRoll());
        QVERIFY(none.titleText().isEmpty());
        QVERIFY(none.fieldKeys().isEmpty());

        // Copies are kept between 1 and 10, so neither an empty document nor a flood of pages can
        // come from a bad setting. Fractions are cut, not rounded: 2.7 gives 2.
        QCOMPARE(PrintProfileSettings({{"copies", 0}}).copies(), 1);
        QCOMPARE(PrintProfileSettings({{"copies", 25}}).copies(), 10);
        QCOMPARE(PrintProfileSettings({{"copies", "3"}}).copies(), 3);
        QCOMPARE(PrintProfileSettings({{"copies", 2.7}}).copies(), 2);
        // For the code sizes, zero and negative values mean "not set" and bring back the default.
        // The offsets below differ: there a negative value is a real shift to the other side.
        QCOMPARE(PrintProfileSettings({{"qr_size_mm", 0}}).qrSizeMm(), 24.0);
        QCOMPARE(PrintProfileSettings({{"qr_size_mm", "30"}}).qrSizeMm(), 30.0);
        QCOMPARE(PrintProfileSettings({{"barcode_height_mm", -1}}).barcodeHeightMm(), 10.0);
        QCOMPARE(PrintProfileSettings({{"offset_x_mm", "-2.5"}}).offsetXMm(), -2.5);
        // A boolean is not taken for a number. Read as 1 it would move the print by a millimetre.
        QCOMPARE(PrintProfileSettings({{"offset_y_mm", true}}).offsetYMm(), 0.0);

        // Only the boolean true switches a field on.
        const PrintProfileSettings f(
            {{"fields", QVariantMap{{"logo", "true"}, {"qr", true}, {"track", 1}, {"footer", false}}}});
        QVERIFY(!f.fieldOn("logo"));
        QVERIFY(f.fieldOn("qr"));
        QVERIFY(!f.fieldOn("track"));
        QVERIFY(!f.fieldOn("footer"));
        QVERIFY(!f.fieldOn("store_name"));
        // fieldKeys lists the keys of the map whether they are on or off, in sorted order, so a
        // caller still has to ask fieldOn for each.
        QCOMPARE(f.fieldKeys(), QStringList({"footer", "logo", "qr", "track"}));
    }

    void profileOfAnAnswer()
    {
        // "label" holds a text where a map belongs, to tell a profile of the wrong type apart from
        // one that is absent.
        const QVariantMap settings{{"regular", QVariantMap{{"width_mm", 58}}}, {"label", "odd"}};
        // The named profile, or the settings themselves when they have no such key.
        QCOMPARE(PrintProfileSettings::of(settings, "regular").widthMm(), 58.0);
        QCOMPARE(PrintProfileSettings::of(settings, "label").map(), QVariantMap());
        QCOMPARE(PrintProfileSettings::of(QVariantMap{{"width_mm", 100}}, "thermal").widthMm(), 100.0);

        // The "settings_print" answer keeps further keys for sending back.
        const QVariantMap printAnswer{
            {"settings", QVariantMap{{"regular", QVariantMap{{"width_mm", 80}, {"paper", "roll80"}, {"x_extra", 5}}},
                                     {"thermal", QVariantList{1, 2}},
                                     {"scan", QVariantMap{{"action", "edit"}}}}},
            {"papers", QVariantMap{{"roll80", QVariantMap{{"group", "roll"}, {"w", 80}, {"h", 0}}}}}};
        const auto regular = PrintProfileSettings::fromSettingsPrint(printAnswer, "regular");
        QCOMPARE(regular.paper(), QString("roll80"));
        // A key the reader does not know must survive in map(), otherwise it would be lost when
        // the settings are sent back.
        QCOMPARE(regular.map().value("x_extra").toInt(), 5);
        // A list in place of the profile's map gives an empty record, which then answers with the
        // defaults: 80 mm and one copy.
        const auto thermal = PrintProfileSettings::fromSettingsPrint(printAnswer, "thermal");
        QVERIFY(thermal.map().isEmpty());
        QCOMPARE(thermal.widthMm(), 80.0);
        QCOMPARE(thermal.copies(), 1);
        const auto label = PrintProfileSettings::fromSettingsPrint(QVariantMap{}, "label");
        QCOMPARE(label.pageSizeMm(), QSizeF(80, 0));
        QCOMPARE(PrintProfileSettings::profiles(), QStringList({"regular", "thermal", "label"}));
    }

    // ---- The document ----

    void pagesPerProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSizeF>("pageMm"); // height 0: a roll, checked against its content

        QTest::newRow("regular 80 mm roll") << "regular" << QVariantMap{} << 1 << QSizeF(80, 0);
        QTest::newRow("thermal A6 sheet") << "thermal" << QVariantMap{} << 1 << QSizeF(105, 148);
        QTest::newRow("label 50x30") << "label" << QVariantMap{} << 1 << QSizeF(50, 30);
        QTest::newRow("label three copies") << "label" << QVariantMap{{"copies", 3}} << 3 << QSizeF(50, 30);
        QTest::newRow("copies 0 prints one") << "label" << QVariantMap{{"copies", 0}} << 1 << QSizeF(50, 30);
        QTest::newRow("copies 25 print ten") << "label" << QVariantMap{{"copies", 25}} << 10 << QSizeF(50, 30);
        QTest::newRow("roll copies") << "regular" << QVariantMap{{"copies", 2}} << 2 << QSizeF(80, 0);
        // The profile says 148x105 and landscape, and the PDF page comes out as 105x148. The swap
        // is thus visible in the document's real page size and not only in the geometry record.
        QTest::newRow("landscape sheet") << "thermal"
                                         << QVariantMap{{"width_mm", 148}, {"height_mm", 105}, {"orientation", "landscape"}}
                                         << 1 << QSizeF(105, 148);
        QTest::newRow("landscape roll stays a roll")
            << "regular" << QVariantMap{{"width_mm", 58}, {"orientation", "landscape"}} << 1 << QSizeF(58, 0);
        // The profile's name does not decide the kind of paper. "regular" is a roll only as long
        // as its height is 0, and with a height it prints on a fixed sheet.
        QTest::newRow("A4") << "regular" << QVariantMap{{"width_mm", 210}, {"height_mm", 297}} << 1 << QSizeF(210, 297);
        QTest::newRow("no width: 80 mm") << "regular" << QVariantMap{{"width_mm", 0}} << 1 << QSizeF(80, 0);
    }

    // Builds one document per row from the standard answer with the row's changes laid over its
    // profile. For rolls only the width is compared with a fixed number, because the length
    // depends on the content; the pages must still all be equally long.
    void pagesPerProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QVariantMap, changes);
        QFETCH(int, pages);
        QFETCH(QSizeF, pageMm);
        Pdf pdf(ticketPdfBuild(withProfile(ticketPdfAnswer(), profile, changes), profile));
        QVERIFY(pdf.ok());
        QCOMPARE(pdf.pages(), pages);
        const QString firstText = pdf.text(0);
        for (int i = 0; i < pdf.pages(); ++i) {
            const QSizeF s = pdf.size(i);
            // One point, about a third of a millimetre, is allowed for the rounding of page sizes
            // in the file.
            QVERIFY2(qAbs(s.width() - mmToPt(pageMm.width())) <= 1.0, qPrintable(QString::number(s.width())));
            if (pageMm.height() > 0)
                QVERIFY2(qAbs(s.height() - mmToPt(pageMm.height())) <= 1.0, qPrintable(QString::number(s.height())));
            QCOMPARE(s, pdf.size(0));
            QCOMPARE(pdf.text(i), firstText); // copies are identical
        }
        QVERIFY(firstText.contains(QLatin1String("#") + kBarcode));
    }

    // Checks the roll's length from both sides: the last line must sit close above the bottom
    // margin, and taking fields away must shorten the page.
    void rollIsAsLongAsItsContent()
    {
        // The footer is the last line: it ends just above the bottom margin (3 mm).
        Pdf pdf(ticketPdfBuild(ticketPdfAnswer(), "regular"));
        QCOMPARE(pdf.pages(), 1);
        const QRectF footer = pdf.where(0, "Thank you for your trust");
        QVERIFY(!footer.isEmpty());
        const double below = pdf.size(0).height() - footer.bottom();
        // The margin is about 8.5 points, so the gap may lie between 7.5 and 14.5. The upper
        // allowance covers the space a line of text keeps below its letters; a larger gap would
        // mean wasted paper, a smaller one a cut footer.
        QVERIFY2(below > mmToPt(3) - 1 && below < mmToPt(3) + 6, qPrintable(QString::number(below)));

        // Fewer fields make a shorter roll.
        const QVariantMap fewer = withProfile(ticketPdfAnswer(), "regular", {{"fields", fieldsOn({"store_name", "track"})}});
        Pdf shorter(ticketPdfBuild(fewer, "regular"));
        // Two fields against the full set must come out at less than a third of the length, yet
        // longer than the two margins together, about 17 points, since the lines themselves need
        // room.
        QVERIFY(shorter.size(0).height() < pdf.size(0).height() / 3);
        QVERIFY(shorter.size(0).height() > 2 * mmToPt(3));
    }

    // Prints forty note lines on pages 80 mm high, in two copies, so that each copy has to break
    // across pages. The joined text of each copy then shows whether a break lost, doubled or
    // reordered a line.
    void longContentGoesOnToFurtherPages()
    {
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines.append(QStringLiteral("note line %1 end").arg(i, 2, 10, QLatin1Char('0')));
        QVariantMap data = withRepair(ticketPdfAnswer(), {{"notes", lines.join(QLatin1Char('\n'))}});
        data = withProfile(data, "thermal",
                           {{"width_mm", 80}, {"height_mm", 80}, {"copies", 2},
                            {"fields", fieldsOn({"store_name", "title", "track", "client_name", "notes", "total", "footer"})}});
        Pdf pdf(ticketPdfBuild(data, "thermal"));
        // Four pages in all means at least two per copy, so a break really happens. The page count
        // must also divide evenly between the two copies.
        QVERIFY(pdf.pages() >= 4);
        QCOMPARE(pdf.pages() % 2, 0);
        const int perCopy = pdf.pages() / 2;
        QString copy1, copy2;
        for (int i = 0; i < pdf.pages(); ++i) {
            // Copies follow one another as whole sets, not page by page. With six pages, pages 0
            // to 2 would be the first copy and 3 to 5 the second.
            QVERIFY(qAbs(pdf.size(i).height() - mmToPt(80)) <= 1.0);
            (i < perCopy ? copy1 : copy2) += pdf.text(i) + QLatin1Char('\n');
        }
        QCOMPARE(copy1, copy2);
        // Every line is printed once per copy, none is cut away, the order holds.
        int last = -1;
        for (const QString &line : lines) {
            QCOMPARE(copy1.count(line), 1);
            const int at = copy1.indexOf(line);
            QVERIFY(at > last);
            last = at;
        }
        QVERIFY(copy1.indexOf("Phone Care Center") < copy1.indexOf("note line 01"));
        QVERIFY(copy1.indexOf("Thank you for your trust") > copy1.indexOf("note line 40"));
        // A page break leaves the second page starting with a whole line near its top margin.
        const QRectF first = pdf.where(1, pdf.text(1).section(QLatin1Char('\n'), 0, 0).trimmed());
        QVERIFY(!first.isEmpty());
        // The thermal margin of 5 mm is about 14 points, so a limit of 30 leaves room for the
        // height of the first line but not for a blank one above it.
        QVERIFY2(first.top() < 30, qPrintable(QString::number(first.top())));
    }

    // Reads the full ticket as plain text. The totals cover both input forms: the number 1250
    // prints as "$1,250" and the text "250" as "$250", without decimals for whole amounts.
    void regularTicketTexts()
    {
        Pdf pdf(ticketPdfBuild(ticketPdfAnswer(), "regular"));
        const QString t = pdf.text(0);
        for (const char *s : {"Phone Care Center", "+964 770 000 1111", "12 Industry Street, Baghdad", "Repair receipt",
                              "#R24-00123", "Status: In progress", "Customer: Rana Hassan", "Device: iPhone 13 Pro",
                              "Passcode: 4711", "Problem:", "Cracked screen, touch does not respond", "Total",
                              "$1,250", "Paid", "$250", "Remaining", "$1,000", "Warranty: 30 days",
                              "Does not cover drops or liquid damage", "Scan to track your repair",
                              "Thank you for your trust"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // Empty values are skipped, with their captions.
        QVERIFY(!t.contains("Notes"));
        // "extras" and "plate" have no caption, so a line printed by mistake would begin with the
        // key itself. That is why these two look for the key and the check above looks for a
        // caption.
        QVERIFY(!t.contains("extras"));
        QVERIFY(!t.contains("plate"));
        // Fields come in the answer's order.
        QVERIFY(t.indexOf("Phone Care Center") < t.indexOf("Repair receipt"));
        QVERIFY(t.indexOf("Customer:") < t.indexOf("Device:"));
        QVERIFY(t.indexOf("Total") < t.indexOf("Remaining"));
        QVERIFY(t.indexOf("Warranty:") < t.indexOf("Thank you"));
        // The document's title and author.
        QCOMPARE(pdf.meta(QPdfDocument::MetaDataField::Title), QString("Repair receipt #R24-00123"));
        QCOMPARE(pdf.meta(QPdfDocument::MetaDataField::Author), QString("Phone Care Center"));
    }

    void fieldRules_data()
    {
        QTest::addColumn<QVariantMap>("profile");
        QTest::addColumn<QVariantMap>("top");    // changes to the answer itself
        QTest::addColumn<QVariantMap>("repair"); // changes to its repair
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        const QVariantMap none;
        // The title depends on the profile: the thermal one uses "ticket_title", while
        // regularTicketTexts finds "doc_title" on the regular one.
        QTest::newRow("title on the ticket profiles") << QVariantMap{{"fields", fieldsOn({"title"})}} << none << none
                                                      << QStringList{"Device ticket"} << QStringList{"Repair receipt"};
        QTest::newRow("own title text") << QVariantMap{{"fields", fieldsOn({"title"})}, {"title_text", "Job card"}}
                                        << none << none << QStringList{"Job card"} << QStringList{"Device ticket"};
        QTest::newRow("own footer text") << QVariantMap{{"fields", fieldsOn({"footer"})}, {"footer_text", "See you"}}
                                         << none << none << QStringList{"See you"}
                                         << QStringList{"Thank you for your trust"};
        QTest::newRow("a text true is not on")
            << QVariantMap{{"fields", QVariantMap{{"track", true}, {"store_name", "true"}, {"client_name", 1}}}} << none
            << none << QStringList{"#R24-00123"} << QStringList{"Phone Care Center", "Rana Hassan"};
        QTest::newRow("ordered but not on")
            << QVariantMap{{"fields", QVariantMap{{"track", true}, {"client_name", false}}}} << none << none
            << QStringList{"#R24-00123"} << QStringList{"Rana Hassan"};
        // The key is switched on, stands in the order and has a value, and must still print
        // nothing, neither the value nor the key. Fields have to be known to the document before
        // they are drawn.
        QTest::newRow("unknown keys draw nothing")
            << QVariantMap{{"fields", QVariantMap{{"track", true}, {"secret", true}}}}
            << QVariantMap{{"field_order", QVariantList{"secret", "track"}}} << QVariantMap{{"secret", "hidden value"}}
            << QStringList{"#R24-00123"} << QStringList{"hidden value", "secret"};
        // The number 0 is a value and prints as "$0", while an empty text is none, so "Problem"
        // disappears along with its caption.
        QTest::newRow("a zero total still prints")
            << QVariantMap{{"fields", fieldsOn({"total", "problem"})}} << none
            << QVariantMap{{"total", 0}, {"problem", ""}} << QStringList{"Total", "$0"} << QStringList{"Problem"};
        QTest::newRow("no caption prints the key") << QVariantMap{{"fields", fieldsOn({"vin"})}} << none
                                                   << QVariantMap{{"vin", "WVW123"}} << QStringList{"vin: WVW123"}
                                                   << QStringList{};
        // An amount with a fraction gets two decimals, so the text "1500.5" becomes "1,500.50". A
        // currency other than the dollar follows the number as its code in capitals.
        QTest::newRow("amount texts and other currencies")
            << QVariantMap{{"fields", fieldsOn({"paid"})}} << none << QVariantMap{{"paid", "1500.5"}, {"currency", "iqd"}}
            << QStringList{"1,500.50 IQD"} << QStringList{};
        // The terms are still in the answer here. They print as part of the warranty field, so an
        // empty warranty has to take them along.
        QTest::newRow("no warranty, no terms")
            << QVariantMap{{"fields", fieldsOn({"warranty"})}} << none << QVariantMap{{"warranty", ""}} << QStringList{}
            << QStringList{"Warranty", "Does not cover"};
        // An exception to the rule that empty values are skipped: the status caption stays even
        // without a label.
        QTest::newRow("status never skipped") << QVariantMap{{"fields", fieldsOn({"status"})}} << none
                                              << QVariantMap{{"status_label", ""}} << QStringList{"Status:"}
                                              << QStringList{};
    }

    // Lays the row's changes over the standard answer and prints it with the thermal profile. The
    // top-level changes go in last and replace whole keys, which is how a row can swap the
    // "field_order" list. The text of all pages is searched, so the checks don't depend on where a
    // page breaks.
    void fieldRules()
    {
        QFETCH(QVariantMap, profile);
        QFETCH(QVariantMap, top);
        QFETCH(QVariantMap, repair);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QVariantMap data = withRepair(withProfile(ticketPdfAnswer(), "thermal", profile), repair);
        for (auto it = top.begin(); it != top.end(); ++it)
            data.insert(it.key(), it.value());
        Pdf pdf(ticketPdfBuild(data, "thermal"));
        QVERIFY(pdf.ok());
        const QString t = pdf.allText();
        for (const QString &s : present)
            QVERIFY2(t.contains(s), qPrintable(s + " in " + t));
        for (const QString &s : absent)
            QVERIFY2(!t.contains(s), qPrintable(s + " in " + t));
    }

    // With no "field_order" the sequence falls back to the fields map. The keys are handed over in
    // another order on purpose; sorted they are client_name, device, status, track, and that is
    // the sequence expected on the page.
    void withoutFieldOrderTheFieldsMapGivesTheOrder()
    {
        QVariantMap data = ticketPdfAnswer();
        data.remove("field_order");
        data = withProfile(data, "thermal", {{"fields", fieldsOn({"status", "client_name", "device", "track"})}});
        Pdf pdf(ticketPdfBuild(data, "thermal"));
        const QString t = pdf.text(0);
        // The decoded map holds its keys sorted.
        QVERIFY(t.indexOf("Customer:") >= 0);
        QVERIFY(t.indexOf("Customer:") < t.indexOf("Device:"));
        QVERIFY(t.indexOf("Device:") < t.indexOf("Status:"));
        QVERIFY(t.indexOf("Status:") < t.indexOf("#R24-00123"));
    }

    void codesDecode_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("arabic");
        for (const char *p : {"regular", "thermal", "label"}) {
            QTest::newRow(p) << QString(p) << false;
            // Each profile is run in both languages, six rows in all, because the direction of the
            // text must not mirror or displace the codes.
            QTest::newRow(qPrintable(QStringLiteral("%1 ar").arg(p))) << QString(p) << true;
        }
    }

    // Renders the finished pages and reads the codes back with an independent decoder. This covers
    // the whole way from content to drawn modules, including their size on a 50 mm label.
    void codesDecode()
    {
        QFETCH(QString, profile);
        QFETCH(bool, arabic);
        Pdf pdf(ticketPdfBuild(ticketPdfAnswer(arabic), profile));
        QList<Decoded> codes;
        // Codes are gathered from all pages, so it does not matter on which one they stand. 400
        // dpi gives nearly 16 pixels per millimetre, which helps with the narrow bars of the small
        // label.
        for (int i = 0; i < pdf.pages(); ++i)
            codes += readCodes(pdf.render(i, 400));
        QVERIFY2(hasCode(codes, "QRCode", kQr), qPrintable(QString::number(codes.size())));
        QVERIFY2(hasCode(codes, "Code128", kBarcode), qPrintable(QString::number(codes.size())));
        // The codes are drawn as shapes, not as pictures.
        QCOMPARE(count(pdf.bytes(), "/Subtype /Image"), 0);
    }

    // Both fields stay switched on and only their contents are empty. The hint to scan belongs to
    // the QR code and must go with it, or the ticket would ask for something that is not there.
    void noCodesWithoutContent()
    {
        QVariantMap data = ticketPdfAnswer();
        data.insert("qr", "");
        data.insert("barcode", "");
        Pdf pdf(ticketPdfBuild(data, "regular"));
        QVERIFY(readCodes(pdf.render(0, 300)).isEmpty());
        QVERIFY(!pdf.text(0).contains("Scan to track your repair"));
    }

    void codesThatCannotBeEncodedAreLeftOut()
    {
        // Code 128 has no Arabic letters and a QR code holds at most a few thousand characters;
        // the rest of the ticket still prints.
        QVariantMap data = ticketPdfAnswer();
        data.insert("barcode", QString::fromUtf8("رقم-123"));
        // Lowercase letters need the byte mode, of which the largest QR code holds 2953
        // characters, so 5000 cannot fit whatever the level of error correction.
        data.insert("qr", QString(5000, QLatin1Char('x')));
        Pdf pdf(ticketPdfBuild(data, "regular"));
        QVERIFY(pdf.ok());
        QVERIFY(readCodes(pdf.render(0, 300)).isEmpty());
        QVERIFY(pdf.text(0).contains("Thank you for your trust"));
        // The readable line of a barcode must go together with its bars.
        QVERIFY(!pdf.text(0).contains(QString::fromUtf8("رقم-123")));
    }

    // Switches every field on for a label 30 mm high, far more than fits at normal size. It has to
    // stay one page, with the last line still above the bottom margin.
    void labelScansWithoutHintAndFitsItsPage()
    {
        // Many fields on a small label: the column is scaled down, nothing falls off the page.
        QVariantMap data = withProfile(ticketPdfAnswer(), "label", {{"fields", fieldsOn(allFields())}});
        Pdf pdf(ticketPdfBuild(data, "label"));
        QCOMPARE(pdf.pages(), 1);
        const QString t = pdf.text(0);
        // The QR code is on here as well, but a label leaves out the hint that the regular ticket
        // prints with it.
        QVERIFY(!t.contains("Scan to track your repair"));
        QVERIFY(t.contains("Thank you for your trust"));
        const QRectF footer = pdf.where(0, "Thank you for your trust");
        QVERIFY(!footer.isEmpty());
        // The page is about 85 points high and the margin about 4.3, so with half a point of
        // tolerance the footer must end at 81.3 or above.
        QVERIFY2(footer.bottom() <= pdf.size(0).height() - mmToPt(1.5) + 0.5, qPrintable(QString::number(footer.bottom())));
    }

    // Measures the same name at 100 % and 150 % and compares the ratio of the heights, which makes
    // the test independent of the font's actual size.
    void fontScaleScalesEveryText()
    {
        const auto heightOf = [](double scale) {
            Pdf pdf(ticketPdfBuild(withProfile(ticketPdfAnswer(), "regular", {{"font_scale", scale}}), "regular"));
            return pdf.where(0, "Rana Hassan").height();
        };
        const double normal = heightOf(100);
        const double large = heightOf(150);
        // where() gives an empty rectangle when the text is missing, so this check also keeps the
        // division below from using a height of 0.
        QVERIFY(normal > 0);
        QVERIFY2(qAbs(large / normal - 1.5) < 0.08, qPrintable(QString::number(large / normal)));
    }

    // Checks the reading first and the placing second. Letters must come back as typed although
    // the page holds joined shapes, and the positions must mirror those of the English ticket
    // while numbers and Latin values keep their own direction.
    void arabicTicketRunsRightToLeft()
    {
        Pdf pdf(ticketPdfBuild(ticketPdfAnswer(true), "regular"));
        const QString t = pdf.text(0);
        // Arabic words come out whole (shaped runs map back to their letters).
        for (const char *s : {"الزبون", "رنا", "حسن", "الإجمالي", "المتبقي", "مركز", "الهاتف", "شكراً"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // Phone, tracking number and Latin values stay left to right.
        for (const char *s : {"+964 770 000 1111", "#R24-00123", "iPhone 13 Pro", "356789104455667"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);

        const double pageW = pdf.size(0).width();
        // Caption on the right, the value right-aligned next to it.
        const QRectF caption = pdf.where(0, QString::fromUtf8("الزبون"));
        const QRectF value = pdf.where(0, QString::fromUtf8("رنا"));
        QVERIFY(!caption.isEmpty() && !value.isEmpty());
        // The caption must end within 4 points of the right margin, the edge where a line starts
        // in Arabic.
        QVERIFY2(caption.right() > pageW - mmToPt(3) - 4, qPrintable(QString::number(caption.right())));
        QVERIFY(value.right() < caption.left());
        QVERIFY(value.left() > pageW / 3);
        // A Latin value is right-aligned as well, and runs left to right.
        const QRectF device = pdf.where(0, "iPhone 13 Pro");
        const QRectF deviceCaption = pdf.where(0, QString::fromUtf8("الجهاز"));
        QVERIFY(device.right() < deviceCaption.left());
        // The gap between caption and value stays below 12 points. A value aligned to the left of
        // its column would also lie left of the caption, so only the distance shows that it is
        // right-aligned.
        QVERIFY2(deviceCaption.left() - device.right() < 12, qPrintable(QString::number(deviceCaption.left() - device.right())));
        // Amount lines: caption right, the amount on the left running left to right (the
        // number before its currency code).
        const QRectF total = pdf.where(0, QString::fromUtf8("الإجمالي"));
        // The first "250" on the page is the end of "1,250" in the total line, as that comes
        // before the paid amount. The number and the "IQD" found here thus belong to the total,
        // which the comparison of heights at the end confirms.
        const QRectF number = pdf.where(0, "250");
        const QRectF code = pdf.where(0, "IQD");
        QVERIFY(!number.isEmpty() && !code.isEmpty());
        QVERIFY(total.left() > pageW / 2);
        QVERIFY(code.left() > number.right());
        QVERIFY(code.right() < pageW / 2);
        QVERIFY2(number.left() < mmToPt(3) + 20, qPrintable(QString::number(number.left())));
        // The centres may differ by 4 points at most, which places the caption and its amount on
        // the same line although they stand at opposite edges.
        QVERIFY(qAbs(number.center().y() - total.center().y()) < 4);
    }

    // The mirror image of the Arabic test: captions start at the left margin, values follow to
    // their right and amounts end at the right margin.
    void englishTicketRunsLeftToRight()
    {
        Pdf pdf(ticketPdfBuild(ticketPdfAnswer(), "regular"));
        const QRectF caption = pdf.where(0, "Customer:");
        const QRectF value = pdf.where(0, "Rana Hassan");
        QVERIFY(caption.left() < mmToPt(3) + 4);
        QVERIFY(value.left() > caption.right());
        const QRectF amount = pdf.where(0, "$1,250");
        QVERIFY(amount.right() > pdf.size(0).width() - mmToPt(3) - 4);
    }

    // Looks into the raw file, since the read-back text would be the same with fonts taken from
    // the machine. It uses the Arabic ticket because that one needs both Arabic and Latin letters.
    void fontsAreEmbedded()
    {
        const QByteArray bytes = ticketPdfBuild(ticketPdfAnswer(true), "regular");
        QVERIFY(count(bytes, "/FontDescriptor") > 0);
        // FontFile2 is the entry for an embedded TrueType font, so equal counts mean that each
        // font description carries its font. The check before it rules out a match of zero with
        // zero.
        QCOMPARE(count(bytes, "/FontFile2"), count(bytes, "/Type /FontDescriptor"));
        // Only the theme's faces are used, none of the machine's own fonts.
        const PdfText::Theme theme = awaitTask(PdfText::theme());
        QStringList allowed;
        // Font names inside a PDF have no spaces, so they are removed from the family names before
        // comparing.
        for (const QString &family : theme.base.families() + theme.bold.families())
            allowed.append(QString(family).remove(QLatin1Char(' ')));
        static const QRegularExpression baseFont(QStringLiteral("/BaseFont /([A-Za-z0-9+-]+)"));
        int fonts = 0;
        for (const auto &m : baseFont.globalMatch(QString::fromLatin1(bytes))) {
            // An embedded subset has a tag and a plus sign in front of its name, as in
            // ABCDEF+SomeFont-Bold. The part after the last plus is kept, and it only has to begin
            // with a family because the style follows it.
            const QString name = m.captured(1).section(QLatin1Char('+'), -1);
            QVERIFY2(std::any_of(allowed.begin(), allowed.end(), [&](const QString &a) { return name.startsWith(a); }),
                     qPrintable(name));
            ++fonts;
        }
        // Also makes sure that the expression matched at all; with no match the loop above would
        // check nothing and pass.
        QVERIFY(fonts >= 2);
        // The fonts are loaded once for any number of documents.
        const int loads = PdfText::loadCount();
        ticketPdfBuild(ticketPdfAnswer(), "label");
        QCOMPARE(PdfText::loadCount(), loads);
    }

    // Places a plain red picture on the ticket and samples single pixels, then repeats with bytes
    // that are no picture and with the field off.
    void logo()
    {
        const QByteArray red = TestImages::png(QSize(400, 200), Qt::red);
        Pdf pdf(ticketPdfBuild(ticketPdfAnswer(), "regular", red));
        QVERIFY(count(pdf.bytes(), "/Subtype /Image") >= 1);
        // Centred at the top, within 16 mm of height.
        const QImage page = pdf.render(0, 150);
        // At 150 dpi a millimetre is about 5.9 pixels. The first sample, 4 mm below the 3 mm
        // margin, is at row 41 and must be red; the second, 17 mm below it, is at row 118 and must
        // not be, as the logo may take 16 mm.
        const double pxPerMm = 150 / 25.4;
        const QColor top = page.pixelColor(page.width() / 2, int((3 + 4) * pxPerMm));
        QVERIFY2(top.red() > 200 && top.green() < 80, qPrintable(top.name()));
        QCOMPARE(page.pixelColor(page.width() / 2, int((3 + 17) * pxPerMm)).red() > 200
                     && page.pixelColor(page.width() / 2, int((3 + 17) * pxPerMm)).green() < 80,
                 false);
        const QRectF name = pdf.where(0, "Phone Care Center");
        // The store name has to start below the logo's space, which ends 19 mm from the top, so
        // the two cannot overlap.
        QVERIFY(name.top() > mmToPt(3 + 16) - 2);

        // No logo from unreadable bytes, or when the field is off; the rest prints.
        Pdf junk(ticketPdfBuild(ticketPdfAnswer(), "regular", QByteArray("not an image")));
        QCOMPARE(count(junk.bytes(), "/Subtype /Image"), 0);
        QVERIFY(junk.text(0).contains("Phone Care Center"));
        // The logo bytes are good this time, but the field holds the text "true", which does not
        // switch it on.
        QVariantMap off = withProfile(ticketPdfAnswer(), "regular",
                                      {{"fields", QVariantMap{{"logo", "true"}, {"store_name", true}}}});
        Pdf offPdf(ticketPdfBuild(off, "regular", red));
        QCOMPARE(count(offPdf.bytes(), "/Subtype /Image"), 0);
    }

    // Prints the same ticket with and without offsets and compares where the store name stands.
    // Only the difference is checked, so margins and font sizes play no part.
    void offsetsMoveTheContent()
    {
        const QVariantMap fields{{"fields", fieldsOn({"store_name", "track"})}, {"width_mm", 100}, {"height_mm", 100}};
        Pdf plain(ticketPdfBuild(withProfile(ticketPdfAnswer(), "thermal", fields), "thermal"));
        QVariantMap moved = fields;
        moved.insert("offset_x_mm", 5);
        moved.insert("offset_y_mm", "-2");
        Pdf shifted(ticketPdfBuild(withProfile(ticketPdfAnswer(), "thermal", moved), "thermal"));
        const QRectF a = plain.where(0, "Phone Care Center");
        const QRectF b = shifted.where(0, "Phone Care Center");
        QVERIFY(qAbs(b.left() - a.left() - mmToPt(5)) < 1);
        // A negative offset moves up: the top becomes about 5.7 points smaller, and adding the 2
        // mm back must give nearly zero.
        QVERIFY(qAbs(b.top() - a.top() + mmToPt(2)) < 1);
    }

    // Checks little more than that the files can be written. Its use is the six pairs of PNG and
    // PDF it leaves in the output folder for a person to look at; the PNG shows the first page.
    void rendersToLookAt()
    {
        const QString dir = TestEnv::outputDir();
        for (bool arabic : {false, true}) {
            for (const char *profile : {"regular", "thermal", "label"}) {
                Pdf pdf(ticketPdfBuild(ticketPdfAnswer(arabic), profile, TestImages::png(QSize(300, 120), QColor("#1565c0"))));
                const QString name = QStringLiteral("%1/ticket_%2_%3.png").arg(dir, profile, arabic ? "ar" : "en");
                // About 700 pixels across, whatever the paper.
                const int dpi = qRound(700 / (pdf.size(0).width() / 72.0));
                QVERIFY(pdf.render(0, dpi).save(name));
                QFile file(QString(name).replace(QLatin1String(".png"), QLatin1String(".pdf")));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(pdf.bytes());
            }
        }
    }

    // ---- The file ----

    void fileName_data()
    {
        QTest::addColumn<QVariantMap>("repair");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("expected");
        // The id is passed here too but does not appear in the name, as a tracking number goes
        // before it. The next row shows the id taking its place.
        QTest::newRow("plain") << QVariantMap{{"track", "R24-00123"}} << "regular" << qint64(7)
                               << "morvelta_R24-00123_regular.pdf";
        QTest::newRow("no track: the id") << QVariantMap{} << "label" << qint64(4521) << "morvelta_4521_label.pdf";
        // Slashes, the leading dots and the space are all dropped, which leaves "etcpasswd" as an
        // ordinary part of a name with no folder in it.
        QTest::newRow("path parts dropped") << QVariantMap{{"track", "../../etc/pass wd"}} << "thermal" << qint64(1)
                                            << "morvelta_etcpasswd_thermal.pdf";
        QTest::newRow("leading dots dropped") << QVariantMap{{"track", "..hidden"}} << "regular" << qint64(1)
                                              << "morvelta_hidden_regular.pdf";
        QTest::newRow("separators and controls dropped") << QVariantMap{{"track", "A\\B:C\n*?\"<>|D"}} << "regular"
                                                         << qint64(1) << "morvelta_ABCD_regular.pdf";
        QTest::newRow("number track") << QVariantMap{{"track", 1042}} << "regular" << qint64(1)
                                      << "morvelta_1042_regular.pdf";
    }

    // Builds the ticket data from a repair alone, with no store, labels or settings, as the name
    // depends on the tracking number, the profile and the id.
    void fileName()
    {
        QFETCH(QVariantMap, repair);
        QFETCH(QString, profile);
        QFETCH(qint64, id);
        QFETCH(QString, expected);
        QCOMPARE(RepairPdf::fileName(PrintTicketData::fromJson({{"repair", repair}}), profile, id), expected);
    }

    // Writes the same document twice under the same name. Each gets a folder of its own, so
    // neither overwrites the other and the shared file keeps a readable name.
    void writtenToAPrivateFolder()
    {
        const QByteArray bytes = ticketPdfBuild(ticketPdfAnswer(), "label");
        const QString name = RepairPdf::fileName(PrintTicketData::fromJson(ticketPdfAnswer()), "label");
        FileExport::TempFile a = FileExport::writeTemp(bytes, name);
        FileExport::TempFile b = FileExport::writeTemp(bytes, name);
        QCOMPARE(QFileInfo(a.path).fileName(), QString("morvelta_R24-00123_label.pdf"));
        QVERIFY(QFileInfo(a.path).absolutePath() != QFileInfo(b.path).absolutePath());
        QFile f(a.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        f.close();
        const QFileInfo folder(QFileInfo(a.path).absolutePath());
        // Keeps just the permission bits of the group and of others; none may be left, as the
        // ticket holds a customer's name, phone number and passcode.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                         | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(QFileInfo(a.path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(QFileInfo(a.path).absolutePath().startsWith(PrivateTemp::folder() + '/'));

        // A name that tries to leave the folder stays inside it.
        FileExport::TempFile c = FileExport::writeTemp(bytes, "../../escape.pdf");
        QCOMPARE(QFileInfo(c.path).absolutePath(), QFileInfo(c.dir->path()).absoluteFilePath());

        // The folder goes with the last holder.
        const QString folderPath = folder.absoluteFilePath();
        // Assigning an empty value gives up the hold on the folder, which must then disappear with
        // the file in it. The file was closed above, since an open one cannot be removed on every
        // platform. The second folder must remain.
        a = {};
        QVERIFY(!QFileInfo::exists(folderPath));
        QVERIFY(QFileInfo::exists(b.path));
    }

    void longTrackingNumbersStillMakeAFile_data()
    {
        QTest::addColumn<QString>("track");
        // The limit is in bytes and not in characters, hence the three scripts: in UTF-8 the Latin
        // row takes 400 bytes, the CJK row 600 at three bytes each and the Arabic row 600 at two.
        QTest::newRow("400 Latin") << QString(400, 'A');
        QTest::newRow("CJK") << QString(200, QChar(0x6F22));
        QTest::newRow("Arabic") << QString(300, QChar(0x0641));
    }

    // The name must be shortened without losing its prefix or its ending, and then work as a real
    // file. The last check shows that writeTemp takes a name of this length as it is and does not
    // cut it again.
    void longTrackingNumbersStillMakeAFile()
    {
        QFETCH(QString, track);
        const QString name =
            RepairPdf::fileName(PrintTicketData::fromJson({{"repair", QVariantMap{{"track", track}}}}), "thermal");
        QVERIFY(name.toUtf8().size() <= FileExport::kMaxNameBytes);
        QVERIFY(name.startsWith("morvelta_"));
        QVERIFY(name.endsWith(".pdf"));
        const FileExport::TempFile f = FileExport::writeTemp("%PDF-1.4", name);
        QVERIFY(QFileInfo::exists(f.path));
        QCOMPARE(QFileInfo(f.path).fileName(), name);
    }

    void writeFailureIsThrown()
    {
        // A temporary folder under a regular file cannot be created.
        QTemporaryDir tmp;
        const QString blocker = tmp.filePath("file");
        QFile block(blocker);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        // The data folder is a setting shared by the whole process, so the old one is kept here
        // and put back before the result is checked. A failed QVERIFY leaves the method at once,
        // and later writes would then still go to the unusable folder.
        const QString old = AppStorage::dataDir();
        AppStorage::setDataDir(blocker + "/data");
        bool threw = false;
        try {
            FileExport::writeTemp("x", "a.pdf");
        } catch (const std::runtime_error &) {
            threw = true;
        }
        AppStorage::setDataDir(old);
        QVERIFY(threw);
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestTicketPdf)
#include "tst_ticket_pdf.moc"

// The repair form's widgets without a screen: the unlock pattern (reading, grid, strokes and
// the drawing input's drag rule), the warranty chips, dialog and claim options, the photo
// shrink, picking through the file panel and the upload, and the photo card's rules.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/bidi.h"
#include "core/utils/photo_shrink.h"
#include "core/widgets/toast.h"
#include "features/repairs/widgets/pattern_lock.h"
#include "features/repairs/widgets/repair_photo.h"
#include "features/repairs/widgets/warranty.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {
// Centre of a dot in a 200 px grid, the size the stroke and input tests use. Cells are 66.7 px
// wide, so dot 0 lies at (33.3, 33.3), dot 4 at (100, 100) and dot 8 at (166.7, 166.7).
QPointF at(int dot, double size = 200) { return PatternGrid::centre(dot, size); }

// A large photo with a location tag in its metadata.
QByteArray bigPhoto(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor("#336699"));
    p.fillRect(QRect(0, 0, w / 2, h / 2), QColor("#C8F169"));
    // The painter has to let go of the image before it is tagged and saved below.
    p.end();
    // Image text goes into the PNG as a text chunk, so the shrink test can look for the same key
    // in the JPEG and find it gone.
    img.setText("GPS", "52.52,13.40");
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// A session profile as the service would send it. Empty perms and fieldShow deny nothing: the card
// test expects a cashier with both empty to be able to edit, so a row lists just the switches it
// turns off.
QVariantMap intakeWidgetsProfile(const QString &role, QVariantMap perms = {}, QVariantMap fieldShow = {})
{
    return {{"user", QVariantMap{{"id", 7}, {"name", "U"}, {"role", role}}},
            {"store", QVariantMap{{"s_code", 1001}, {"currency", "USD"}}},
            {"permissions", perms},
            {"field_show", fieldShow},
            {"warranty", QVariantMap{{"on", true}, {"days", 30}}}};
}
} // namespace

// One local service and one toast overlay serve the whole run. Qt Test calls each _data slot
// before the test of the same name and runs that test once per row, with init() before every row.
// Tests that depend on permissions save their own session profile first.
class TestIntakeWidgets : public QObject
{
    Q_OBJECT
    TestService service;
    // Stands in for the overlay item that a window would provide, as no screen is loaded here.
    // Being a member, it lives as long as the test object.
    QObject toastOverlay;

private slots:
    // The order matters: the environment is prepared before storage opens, and the service has to
    // be running before its base address is handed to AppConfig.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    // Drops scripted replies and recorded requests, so that count() and last() see nothing but the
    // calls of the current test or row.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        Toast::I().reset();
    }

    // --- pattern ---------------------------------------------------------------------------

    void parsePattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("dots");
        QTest::newRow("L shape") << "0,3,6,7,8" << QList<int>{0, 3, 6, 7, 8};
        QTest::newRow("blanks round numbers") << " 0 , 4 ,8 " << QList<int>{0, 4, 8};
        // Entries are judged one by one: 9 and -1 lie outside 0 to 8, while x and 1.5 are not
        // whole numbers. Each is skipped without spoiling the rest, which leaves 2 and 4.
        QTest::newRow("junk and out of range") << " 2, 9,x,-1, 4 ,1.5" << QList<int>{2, 4};
        QTest::newRow("letters") << "abc" << QList<int>{};
        // Parsing does not remove duplicates, unlike drawing, where a dot that is already taken is
        // not added again.
        QTest::newRow("a repeat stays") << "1,1,2" << QList<int>{1, 1, 2};
        QTest::newRow("empty") << "" << QList<int>{};
    }
    void parsePattern()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, dots);
        // The leading :: is needed, because inside this class the plain name means the test slot
        // and not the function under test.
        QCOMPARE(::parsePattern(text), dots);
        // The read-only view has to agree with the parser, repeats included: "1,1,2" counts as
        // three dots.
        PatternView view;
        view.setValue(text);
        QCOMPARE(view.dotCount(), int(dots.size()));
    }

    // One table for the grid and the strokes: the points of a drag (first = start) and the
    // text it reports.
    void strokes_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QString>("reported");
        QTest::newRow("0 straight to 8 takes 4") << QList<QPointF>{at(0), at(8)} << "0,4,8";
        QTest::newRow("0 to 2 takes 1") << QList<QPointF>{at(0), at(2)} << "0,1,2";
        QTest::newRow("2 to 6 takes 4") << QList<QPointF>{at(2), at(6)} << "2,4,6";
        // The straight line from 0 to 8 passes over 4, but 4 already started the pattern, so it is
        // not inserted again.
        QTest::newRow("4, 0, 8: no second 4") << QList<QPointF>{at(4), at(0), at(8)} << "4,0,8";
        QTest::newRow("neighbour adds nothing between") << QList<QPointF>{at(0), at(1)} << "0,1";
        // Dot 0 is at row 0, column 0 and dot 5 at row 1, column 2. Their midpoint falls between
        // two dots, so nothing is filled in.
        QTest::newRow("knight's move 0 to 5") << QList<QPointF>{at(0), at(5)} << "0,5";
        QTest::newRow("revisit adds nothing") << QList<QPointF>{at(0), at(1), at(0), at(3)} << "0,1,3";
        // Both points lie on cell borders, about 47 px from the nearest centres. Being inside a
        // cell is not enough; the finger must come close to a dot.
        QTest::newRow("no dot touched") << QList<QPointF>{QPointF(66.6, 66.6), QPointF(133.3, 66.6)} << "";
        // This row and the next pin the hit radius between 22.6 and 22.7 px on a 200 px grid,
        // which fits 0.34 of a 66.67 px cell (22.67).
        QTest::newRow("22.6 px from a centre hits") << QList<QPointF>{at(4) + QPointF(22.6, 0)} << "4";
        QTest::newRow("22.7 px does not") << QList<QPointF>{at(4) + QPointF(22.7, 0)} << "";
        QTest::newRow("outside the grid") << QList<QPointF>{QPointF(-1, 10), QPointF(210, 100)} << "";
    }
    void strokes()
    {
        QFETCH(QList<QPointF>, points);
        // The size must match the default of at(), or the points would miss the dots they are
        // meant for.
        PatternStroke stroke(200);
        stroke.setDots({3, 4, 5}); // an earlier pattern goes as soon as a drag starts
        stroke.start(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            stroke.move(points.at(i));
        // The finger position is the raw last point, not snapped to a dot and not held inside the
        // grid: the last row expects (210, 100) back.
        QCOMPARE(stroke.finger(), std::optional<QPointF>(points.last()));
        QTEST(stroke.end(), "reported");
        // Ending the stroke also forgets the finger, so no loose line is left to draw towards it.
        QVERIFY(!stroke.finger());
    }

    // A middle exists only when both the row and the column average to whole numbers. 1 and 7
    // share column 1 with rows 0 and 2, which gives 4; 0 and 4 average to row 0.5, so the answer
    // is -1.
    void middles()
    {
        QCOMPARE(PatternGrid::middle(6, 8), 7);
        QCOMPARE(PatternGrid::middle(1, 7), 4);
        QCOMPARE(PatternGrid::middle(0, 4), -1);
        QCOMPARE(PatternGrid::centre(0, 200), QPointF(200.0 / 6, 200.0 / 6)); // top left, never mirrored
    }

    // The input reports once at the drag's end; a plain click is no drag; clear reports "".
    void inputDragRule()
    {
        QQuickWindow window;
        window.resize(240, 240);
        PatternInput input;
        input.setParentItem(window.contentItem());
        input.setSize(QSizeF(200, 200));
        input.setValue("6,7,8");
        input.setValue("0,1"); // read once: the grid keeps its first value
        QCOMPARE(input.drawn(), QString("6,7,8"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy edited(&input, &PatternInput::edited);

        // Press and release without movement must leave the stored pattern alone, so a stray click
        // cannot wipe it.
        QTest::mouseClick(&window, Qt::LeftButton, {}, at(0).toPoint());
        QCOMPARE(edited.count(), 0);
        QCOMPARE(input.drawn(), QString("6,7,8"));

        // Two pixels past the platform's drag threshold, so the move counts as a drag. With a
        // threshold of 10 the pointer ends 12 px from the centre of dot 0, still within its hit
        // radius.
        const int step = QGuiApplication::styleHints()->startDragDistance() + 2;
        QTest::mousePress(&window, Qt::LeftButton, {}, at(0).toPoint());
        QTest::mouseMove(&window, (at(0) + QPointF(step, 0)).toPoint());
        QVERIFY(input.dragging());
        QTest::mouseMove(&window, at(4).toPoint());
        QTest::mouseMove(&window, at(8).toPoint());
        QCOMPARE(edited.count(), 0); // nothing during a drag
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at(8).toPoint());
        QCOMPARE(edited.count(), 1);
        // The old 6,7,8 is gone and the new drag stands alone, so a drag replaces the pattern and
        // does not extend it.
        QCOMPARE(edited.last().first().toString(), QString("0,4,8"));

        input.clear();
        QCOMPARE(edited.last().first().toString(), QString());
        QVERIFY(!input.hasDots());
    }

    // --- warranty --------------------------------------------------------------------------

    void warrantyChips_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("lastLabel");
        QTest::newRow("0 is None") << 0 << 0 << "Other";
        // The selected column is an index into the seven chips: six fixed lengths at 0 to 5, then
        // Other at 6.
        QTest::newRow("365 is 1 year") << 365 << 5 << "Other";
        // A length without a chip of its own selects the last chip, which then shows the value in
        // place of "Other".
        QTest::newRow("45 selects Other") << 45 << 6 << "45 days";
    }
    void warrantyChips()
    {
        QFETCH(int, days);
        QFETCH(int, selected);
        const QList<WarrantyChip> chips = WarrantyRules::chipList(days);
        QCOMPARE(chips.size(), 7);
        QStringList labels;
        for (qsizetype i = 0; i < chips.size(); ++i) {
            labels.append(chips.at(i).label);
            QCOMPARE(chips.at(i).selected, i == selected);
        }
        QCOMPARE(labels.mid(0, 6), (QStringList{"None", "7 days", "30 days", "90 days", "6 months", "1 year"}));
        QTEST(labels.last(), "lastLabel");
        // The plain label has no special word for zero; "None" belongs to the chip alone.
        QCOMPARE(warrantyLabel(0), QString("0 days"));
    }

    void warrantyDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("saved");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("5000 held to 3650") << "5000" << 3650;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٤٥") << 45;
        // The number is too large for a 32-bit int, yet it must end at the upper limit and not
        // wrap round or fall back to 0.
        QTest::newRow("very long") << "99999999999" << 3650;
        QTest::newRow("not a number") << "abc" << 0;
    }
    void warrantyDialog()
    {
        QFETCH(QString, typed);
        QTEST(WarrantyRules::dialogValue(typed), "saved");
        // The dialog opens with the current value only if that is a custom one. 30 has its own
        // chip, so the field starts empty.
        QCOMPARE(WarrantyRules::dialogStart(45), QString("45"));
        QCOMPARE(WarrantyRules::dialogStart(30), QString());
    }

    void claimOptions()
    {
        // The first id is a string and the second a number; both must be read as integers, since
        // the chosen claim is matched by id.
        const QList<WarrantyHit> items{
            WarrantyHit::fromJson({{"id", "31"}, {"track", "R-31"}, {"device", "iPhone 12"}, {"problem", "Screen"}, {"end_txt", "Jun 1"}}),
            WarrantyHit::fromJson({{"id", 32}, {"track", "R-32"}, {"device", "Tab"}, {"end_txt", "Jul 2"}})};
        QList<WarrantyClaimOption> opts = WarrantyRules::claimOptionList(items, std::nullopt);
        // Two hits give three options, because the "another device" entry is added at the end.
        QCOMPARE(opts.size(), 3);
        QCOMPARE(opts.at(0).id, qint64(31));
        QCOMPARE(Bidi::plain(opts.at(0).title), QString::fromUtf8("#R-31 · iPhone 12"));
        QCOMPARE(opts.at(0).subtitle, QString::fromUtf8("Screen — until Jun 1"));
        // The second hit has no problem text, so its subtitle starts straight at the separator.
        QCOMPARE(opts.at(1).subtitle, QString::fromUtf8(" — until Jul 2"));
        QVERIFY(opts.last().selected); // no claim: "another device"
        QVERIFY(opts.last().none);
        opts = WarrantyRules::claimOptionList(items, 31);
        QVERIFY(opts.at(0).selected);
        QVERIFY(!opts.last().selected);
    }

    // --- photo -----------------------------------------------------------------------------

    void shrinkDropsMetadataAndSize()
    {
        const QByteArray big = bigPhoto(4000, 3000);
        const QByteArray small = PhotoShrink::jpeg(big, 1280, 75);
        QVERIFY(!small.isEmpty());
        // The longer side is brought to 1280 and the other follows: 1280 / 4000 = 0.32, and 3000 ×
        // 0.32 = 960.
        QCOMPARE(PhotoShrink::sizeOf(small), QSize(1280, 960));
        QBuffer b;
        b.setData(small);
        QImageReader reader(&b);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QVERIFY(reader.text("GPS").isEmpty());
        // A small one keeps its size; a text file is no image.
        QCOMPARE(PhotoShrink::sizeOf(PhotoShrink::jpeg(bigPhoto(300, 200), 1280, 75)), QSize(300, 200));
        QVERIFY(PhotoShrink::jpeg("not an image", 1280, 75).isEmpty());
    }

    // A picture claiming more pixels than the allocation limit allows is refused, not decoded.
    void shrinkRefusesABomb()
    {
        // A binary PGM header that claims 60000 × 60000 pixels, 3.6 billion in all, followed by
        // just 1 KB of data.
        QByteArray header = "P5\n60000 60000\n255\n";
        header.append(QByteArray(1024, '\0'));
        QVERIFY(PhotoShrink::jpeg(header, 1280, 75).isEmpty());
    }

    void pickAndUpload()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("big.png");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bigPhoto(3000, 4000));
        // Closing flushes the file, so the picker reads the whole photo.
        f.close();
        QString answer = file;
        // The channel captures answer by reference, so changing the variable later changes what
        // the file panel returns.
        FakeChannel panels(Channels::FilePanels, [&answer](const QString &, const QVariant &) { return QVariant(answer); });

        const std::optional<QByteArray> picked = awaitTask(pickRepairPhoto());
        QVERIFY(picked.has_value());
        // A portrait photo is limited by its height: 4000 becomes 1280 and 3000 becomes 960. The
        // picker has already shrunk it before any upload.
        QCOMPARE(PhotoShrink::sizeOf(*picked), QSize(960, 1280));

        service.on("repairs_photo", TestReply::ok({{"photo_url", "http://x/p.jpg"}}));
        QCOMPARE(awaitTask(uploadRepairPhoto(77, *picked)), std::optional<QString>("http://x/p.jpg"));
        const RecordedRequest sent = service.last("repairs_photo");
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data"));
        // The blank line ends the headers of the multipart section, so 77 is checked as the
        // field's value and not merely as text somewhere in the body.
        QVERIFY(sent.body.contains("name=\"repair_id\"\r\n\r\n77"));
        QVERIFY(sent.body.contains("name=\"photo\""));
        // The upload sends the picked bytes unchanged, with no second round of compression.
        QVERIFY(sent.body.contains(*picked));

        // A reply without photo_url still counts; a failure shows and gives nothing.
        service.on("repairs_photo", TestReply::ok());
        // An empty string means uploaded without a known address, while no value means failed.
        // Callers have to keep the two apart.
        QCOMPARE(awaitTask(uploadRepairPhoto(77, *picked)), std::optional<QString>(""));
        service.on("repairs_photo", TestReply::refusal("not_allowed"));
        QVERIFY(!awaitTask(uploadRepairPhoto(77, *picked)).has_value());
        QCOMPARE(Toast::I().kind(), QString("error"));

        // Cancelling sends nothing.
        answer.clear();
        const int before = service.count("repairs_photo");
        QVERIFY(!awaitTask(pickRepairPhoto()).has_value());
        QCOMPARE(service.count("repairs_photo"), before);
    }

    // The rows together show that the card is visible when the ticket can be edited or already has
    // a photo. Editing falls away if can_edit is false, the photo field is off or repairs_edit is
    // denied.
    void cardVisibility_data()
    {
        QTest::addColumn<QVariantMap>("ticket");
        QTest::addColumn<QVariantMap>("perms");
        QTest::addColumn<QVariantMap>("fieldShow");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("canEdit");
        const QVariantMap photo{{"r_id", 5}, {"photo_url", "http://x/p.jpg"}};
        const QVariantMap none{{"r_id", 5}};
        QTest::newRow("read-only with photo") << QVariantMap{{"r_id", 5}, {"photo_url", "u"}, {"can_edit", false}} << QVariantMap{}
                                              << QVariantMap{} << true << false;
        QTest::newRow("read-only without photo") << QVariantMap{{"r_id", 5}, {"can_edit", false}} << QVariantMap{} << QVariantMap{}
                                                 << false << false;
        QTest::newRow("can_edit missing counts as editable") << none << QVariantMap{} << QVariantMap{} << true << true;
        QTest::newRow("photo field off, no photo") << none << QVariantMap{} << QVariantMap{{"photo", false}} << false << false;
        // Switching the field off stops changes but does not hide a photo that is already there.
        QTest::newRow("photo field off, photo") << photo << QVariantMap{} << QVariantMap{{"photo", false}} << true << false;
        QTest::newRow("no edit permission") << none << QVariantMap{{"repairs_edit", false}} << QVariantMap{} << false << false;
    }
    void cardVisibility()
    {
        QFETCH(QVariantMap, ticket);
        QFETCH(QVariantMap, perms);
        QFETCH(QVariantMap, fieldShow);
        // The two rules below take only the ticket and read permissions and field switches from
        // the session, so the save must finish first.
        awaitTask(SessionService::I().save(intakeWidgetsProfile("cashier", perms, fieldShow)));
        QTEST(RepairPhotoCardState::visibleFor(RepairTicket::fromJson(ticket)), "visible");
        QTEST(RepairPhotoCardState::canEditTicket(RepairTicket::fromJson(ticket)), "canEdit");
    }
};

QTEST_MAIN(TestIntakeWidgets)
#include "tst_intake_widgets.moc"

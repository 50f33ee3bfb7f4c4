// Stock items: the stock sheet's bounds and bodies per booking condition, the booking mode
// kept on the device and the suppliers shared per session; the part form's bodies, replies
// and refusals, the edit that keeps an item's specs; movement rows; the parts list's
// filters, figures, scan per role and newest-answer rule; the stock card's actions.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/bidi.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/parts/buy_fields.h"
#include "features/parts/part_form.h"
#include "features/parts/part_log.h"
#include "features/parts/part_tile.h"
#include "features/parts/parts_controller.h"
#include "features/parts/stock_sheet.h"
#include "domain/catalog/store_card.h"
#include "support/await.h"
#include "support/screen_fixture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Builds the raw record, not a Part, so it can serve both as a server reply and as input for
// Part::fromJson(). Keys in extra replace the defaults. Several tests count on the unit cost of 10
// and the threshold of 5, for example the stock value in listFiltersAndFigures().
QVariantMap stockPart(qint64 id, const QString &name, qint64 qty, const QVariantMap &extra = {})
{
    QVariantMap p{{"part_id", id}, {"part_name", name}, {"quantity", qty}, {"unit_cost", 10}, {"low_stock_threshold", 5}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Stands in for the camera in scanPerRole(). The code is taken by value so that the coroutine
// holds its own copy; a reference could dangle once the caller has returned.
QCoro::Task<QString> give(QString code)
{
    co_return code;
}

// One category with two fields. editKeepsSpecs() relies on the id 12 behind the label "Colour", as
// the form sends a spec under its field's id.
const QVariantList kCategories{QVariantMap{
    {"cat_id", 1},
    {"cat_name", "Phone"},
    {"fields", QVariantList{QVariantMap{{"field_id", 11}, {"field_label", "Storage"}},
                            QVariantMap{{"field_id", 12}, {"field_label", "Colour"}}}}}};

// Looks the text up in the current language, so the checks compare against the translation in use
// and not against fixed English words.
QString ui(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

class TestStock : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    QObject toastOverlay;

    void signIn(const QString &role, const QVariantMap &perms)
    {
        ScreenFixture::signIn(ScreenFixture::profile(role, perms));
    }

    // Scripts the two lookups that the part form makes. The delay holds back the categories alone,
    // which is enough to keep the form's metadata in the loading state.
    void scriptMeta(int delayMs = 0)
    {
        TestReply cats = TestReply::ok({{"data", kCategories}});
        service.on("lookup_spec_categories", cats.after(delayMs));
        service.on("products_meta", TestReply::ok({{"sections", QVariantList{}}}));
    }

private slots:
    // Runs once before the first test. The short debounce and the zero clear delay keep follow-up
    // work from trailing into a later test.
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Toast::I().attachOverlay(&toastOverlay);
        SessionService::I().setClearDelay(0);
    }

    // Brings back the state that outlives a test: data shared per session, the profile, the toast
    // and the booking mode stored on the device. Without the last line a mode chosen in one test
    // would add booking keys to the bodies of the next. The admin gets the purchases right, which
    // the booking mode depends on.
    void init()
    {
        fx.reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        signIn("admin", {{"inventory", true}, {"purchases", true}, {"finance", true}});
        Toast::I().reset();
        awaitTask(AppStorage::setBuyMode("none"));
    }

    // Qt Test runs this after a failed test too, so neither a presenter nor shared data is left
    // for the next one.
    void cleanup()
    {
        SheetHost::I().setPresenter(nullptr);
        Scoped::clear();
    }

    // --- stock sheet ---

    void stepperBounds_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<qint64>("max");
        QTest::newRow("use 3") << "use" << qint64(3) << qint64(3);
        QTest::newRow("use more than the cap") << "use" << qint64(250000) << qint64(99999);
        QTest::newRow("use none left") << "use" << qint64(0) << qint64(1);
        QTest::newRow("use negative") << "use" << qint64(-4) << qint64(1);
        QTest::newRow("restock") << "restock" << qint64(3) << qint64(99999);
    }

    // Starts at the lower bound, tries to go below it, then raises further than a small bound
    // allows and checks that count, buttons and resulting stock agree.
    void stepperBounds()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, stock);
        QFETCH(qint64, max);
        StockSheetState s;
        s.setMode(mode);
        s.setPart(Part::fromJson(stockPart(7, "Screen", stock)));
        QCOMPARE(s.max(), max);
        QCOMPARE(s.count(), qint64(1));
        QVERIFY(!s.canLower());
        s.lower();
        QCOMPARE(s.count(), qint64(1));
        // Two more raises than a small bound needs, without stepping up to 99999. A bound of 3
        // gets 5 raises and stops at 3; a bound of 99999 gets 7 raises and ends at 8; a bound of 1
        // gets 3 and stays at 1.
        const qint64 raises = qMin<qint64>(max, 5) + 2;
        for (qint64 i = 0; i < raises; ++i)
            s.raise();
        QCOMPARE(s.count(), qMin<qint64>(max, 1 + raises));
        QCOMPARE(s.canRaise(), s.count() < max);
        // The resulting stock is not held at zero: using 1 of 0 gives -1, and 1 of -4 gives -5.
        QCOMPARE(s.after(), mode == "use" ? stock - s.count() : stock + s.count());
        if (mode == "use" && stock == 3) {
            QCOMPARE(s.count(), qint64(3));
            QCOMPARE(s.after(), qint64(0));
        }
    }

    // Booking keys go out only for a restock by a user with "purchases" and a mode other than none.
    void stockBody_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("purchases");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QVariant>("supplier");
        QTest::addColumn<QVariantMap>("booking");
        QTest::newRow("use ignores booking") << "use" << true << "cash" << "12" << QVariant(3) << QVariantMap{};
        QTest::newRow("restock without permission") << "restock" << false << "cash" << "12" << QVariant(3) << QVariantMap{};
        QTest::newRow("restock none") << "restock" << true << "none" << "12" << QVariant(3) << QVariantMap{};
        // A stored mode that is not among the known ones counts as none, so no booking keys are
        // sent although the user has the permission.
        QTest::newRow("unknown stored mode reads none") << "restock" << true << "barter" << "12" << QVariant() << QVariantMap{};
        // The cost is typed with a decimal comma and has to go out as the number 12.5.
        QTest::newRow("cash with supplier")
            << "restock" << true << "cash" << "12,5" << QVariant(3)
            << QVariantMap{{"buy_mode", "cash"}, {"buy_cost", 12.5}, {"buy_supplier", 3}};
        // An empty cost is sent as 0, while a supplier that was not chosen leaves its key out of
        // the body altogether.
        QTest::newRow("account, empty cost, no supplier")
            << "restock" << true << "account" << "" << QVariant() << QVariantMap{{"buy_mode", "account"}, {"buy_cost", 0.0}};
    }

    // Types into the sheet the way a user would, saves, and compares the complete body, so a
    // booking key that slips in where it does not belong fails the row.
    void stockBody()
    {
        QFETCH(QString, mode);
        QFETCH(bool, purchases);
        QFETCH(QString, stored);
        QFETCH(QString, cost);
        QFETCH(QVariant, supplier);
        QFETCH(QVariantMap, booking);
        signIn("staff", {{"inventory", true}, {"purchases", purchases}});
        // Has to be stored before the state below is created, because a new state takes its
        // booking mode from the device.
        awaitTask(AppStorage::setBuyMode(stored));
        service.on("parts_stock", TestReply::ok({{"purchase_no", booking.isEmpty() ? "" : "P-0007"}}));
        StockSheetState s;
        s.setMode(mode);
        s.setPart(Part::fromJson(stockPart(7, "Screen", 9, {{"unit_cost", 4}})));
        // The cost field is prefilled with the part's unit cost as plain text, "4" and not "4.0".
        QCOMPARE(s.property("buyCost").toString(), QStringLiteral("4"));
        s.setProperty("buyCost", cost);
        s.setBuySupplier(supplier);
        s.setProperty("note", "  for #12  ");
        // One raise from the initial 1 gives the quantity of 2 in the expected body; the note is
        // expected without its outer spaces.
        s.raise();
        QVERIFY(awaitTask(s.saveTask()));
        const QVariantMap sent = service.last("parts_stock").json();
        QVariantMap expected{{"part_id", 7}, {"mode", mode}, {"qty", 2}, {"note", "for #12"}};
        for (auto it = booking.begin(); it != booking.end(); ++it)
            expected.insert(it.key(), it.value());
        // Both maps go through JSON first, so numbers compare by value: an int 7 on one side and a
        // qint64 or double 7 on the other would make the variants differ.
        QCOMPARE(QJsonDocument::fromVariant(sent), QJsonDocument::fromVariant(expected));
        const QString done = ui(mode == "use" ? "parts.deducted" : "parts.restocked");
        // Direction marks are stripped before comparing. A booked restock adds the purchase number
        // after the usual text, "… · …"; an empty number in the reply adds nothing.
        QCOMPARE(Bidi::plain(Toast::I().message()), booking.isEmpty() ? done
                                                         : done + " · " + AppTranslations::I().trParams("buy.done", {{"no", "P-0007"}}));
    }

    // After a refusal the entered count of 2 is still there and saving() is false again, so the
    // user can repeat the save without typing anew.
    void failedStockChangeKeepsTheSheet()
    {
        service.on("parts_stock", TestReply::refusal("db_down", 500));
        StockSheetState s;
        s.setMode("restock");
        s.setPart(Part::fromJson(stockPart(7, "Screen", 1)));
        s.raise();
        QVERIFY(!awaitTask(s.saveTask()));
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QCOMPARE(s.count(), qint64(2));
        QVERIFY(!s.saving());
    }

    void modeChoiceIsRememberedAndSuppliersShared()
    {
        // One id comes as text and one as a number; both have to end up as integers, as the check
        // for qint64(4) shows.
        service.on("suppliers_list", TestReply::ok({{"data", QVariantList{QVariantMap{{"id", "4"}, {"name", "Gulf"}},
                                                                          QVariantMap{{"id", 9}, {"name", "Direct"}}}}}));
        {
            BuyFieldsState block;
            QSignalSpy chosen(&block, &BuyFieldsState::modeChosen);
            block.chooseMode("transfer");
            QCOMPARE(chosen.size(), 1);
            // Three entries for two suppliers: the first stands for no supplier, so the served
            // ones start at index 1. Choosing index 0 sends a null value, which is what keeps
            // buy_supplier out of the request.
            QTRY_COMPARE(block.supplierItems().size(), 3);
            QCOMPARE(block.supplierItems().at(1).value<BuyChoice>().value, qint64(4));
            QSignalSpy supplier(&block, &BuyFieldsState::supplierChosen);
            block.chooseSupplier(0);
            QVERIFY(supplier.last().at(0).isNull());
        }
        // The choice is written to the device in the background, hence the wait. After that the
        // stock sheet and the part form, both newly created, start with the same mode.
        QTRY_COMPARE(AppStorage::buyMode(), QStringLiteral("transfer"));
        QCOMPARE(StockSheetState().buyMode(), QStringLiteral("transfer"));
        QCOMPARE(PartFormState().buyMode(), QStringLiteral("transfer"));
        // A failed load keeps the shared list; the end of the session empties it.
        service.on("suppliers_list", TestReply::refusal("db_down", 500));
        {
            BuyFieldsState block;
            // A second block has the three entries at once, before its own request is answered,
            // because the list is shared and not held by the block. The round trip then lets the
            // refusal arrive, and the list must survive it.
            QCOMPARE(block.supplierItems().size(), 3);
            fx.roundTrip();
            QCOMPARE(block.supplierItems().size(), 3);
        }
        Scoped::clear();
        QVERIFY(BuyFields::suppliers().isEmpty());
        // The mode "transfer" saved above has not been reset on the device, but a user without the
        // purchases permission gets none.
        signIn("staff", {{"inventory", true}});
        QCOMPARE(BuyFields::lastMode(), QStringLiteral("none"));
    }

    // --- part form ---

    void newItemBody_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QVariantMap>("extra");
        QTest::newRow("plain") << "0" << "cash" << "" << "" << QVariantMap{{"quantity", 0}};
        QTest::newRow("empty quantity") << "" << "cash" << "7" << "" << QVariantMap{{"quantity", 0}};
        // Also covers input that is no number: the threshold "x" falls back to 5, and "12.50" goes
        // out as the number 12.5.
        QTest::newRow("booked") << "4" << "card" << "x" << "12.50"
                                << QVariantMap{{"quantity", 4}, {"buy_mode", "card"}, {"buy_supplier", 2}};
        QTest::newRow("not booked") << "4" << "none" << "3" << "" << QVariantMap{{"quantity", 4}};
    }

    // Checks requestBody() directly, without sending anything. Text fields are trimmed and the
    // selections that were not touched go out with their defaults.
    void newItemBody()
    {
        QFETCH(QString, qty);
        QFETCH(QString, mode);
        QFETCH(QString, threshold);
        QFETCH(QString, original);
        QFETCH(QVariantMap, extra);
        scriptMeta();
        PartFormState f;
        f.setBarcodeInput("  629 ");
        f.setProperty("name", " Screen ");
        // A space as thousands separator and a comma as decimal sign are both accepted, which
        // makes this 1200.5.
        f.setProperty("price", "1 200,5");
        f.setProperty("cost", "80");
        f.setProperty("qty", qty);
        f.setProperty("th", threshold);
        f.setProperty("original", original);
        f.setProperty("cat", " Screens ");
        f.setBuyMode(mode);
        f.setBuySupplier(2);
        // Whether a booking can be made depends on the quantity alone, so it is true for the "not
        // booked" row as well, where the mode is none.
        QCOMPARE(f.canBook(), qty.toInt() > 0);
        // The fields are sent even when empty. A threshold that is missing or not above 0 becomes
        // 5, while an empty original price stays an empty text and does not turn into 0, so the
        // two cases can be told apart.
        QVariantMap expected{{"part_name", "Screen"},
                             {"part_category", "Screens"},
                             {"unit_cost", 80.0},
                             {"unit_price", 1200.5},
                             {"low_stock_threshold", threshold.toInt() > 0 ? threshold.toInt() : 5},
                             {"part_barcode", "629"},
                             {"part_sku", ""},
                             {"part_kind", "both"},
                             {"part_image", ""},
                             {"part_condition", "new"},
                             {"show_public", 0},
                             {"section", 0},
                             {"original_price", original.isEmpty() ? QVariant(QString("")) : QVariant(12.5)},
                             {"spec_category", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            expected.insert(it.key(), it.value());
        QCOMPARE(QJsonDocument::fromVariant(f.requestBody()), QJsonDocument::fromVariant(expected));
    }

    // The server may answer with the whole record or with just the id and barcode. In the first
    // case the served name wins over the typed one, in the second the part is put together from
    // the form.
    void addReplies_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with data") << QVariantMap{{"part_id", 31}, {"part_barcode", "X1"}, {"data", QVariantMap{{"part_id", 31}, {"part_name", "Served"}}}}
                                   << "Served" << ui("parts.added");
        QTest::newRow("without data, booked") << QVariantMap{{"part_id", 32}, {"part_barcode", "X2"}, {"purchase_no", "P-9"}}
                                              << "Typed" << ui("parts.added") + " · " + AppTranslations::I().trParams("buy.done", {{"no", "P-9"}});
    }

    void addReplies()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QString, name);
        QFETCH(QString, toast);
        scriptMeta();
        service.on("parts_add", TestReply::ok(answer));
        PartFormState f;
        f.setProperty("name", "Typed");
        f.setProperty("qty", "3");
        const std::optional<Part> r = awaitTask(f.saveTask());
        QVERIFY(r);
        QCOMPARE(r->id, answer.value("part_id").toLongLong());
        QCOMPARE(r->name, name);
        // Without a record in the reply the barcode comes from the reply's top level, and the
        // quantity is 0: the 3 typed into the form is not taken over as stock.
        if (!answer.contains("data")) {
            QCOMPARE(r->barcode, answer.value("part_barcode").toString());
            QCOMPARE(r->quantity, qint64(0));
        }
        QCOMPARE(Bidi::plain(Toast::I().message()), toast);
    }

    void amountsBeyondTheLargestAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("cost") << "cost";
        QTest::newRow("price") << "price";
    }
    // Tries an amount with 20 digits, which must stop the save before a request is made, and then
    // one of 999999999999.99 in the same form, which must go through.
    void amountsBeyondTheLargestAreRefused()
    {
        QFETCH(QString, field);
        scriptMeta();
        service.on("parts_add", TestReply::ok({{"part_id", 40}}));
        PartFormState f;
        f.setProperty("name", "Screen");
        // setProperty() returns false for a name the class does not declare, so a misspelt field
        // fails here and does not pass silently as a dynamic property.
        QVERIFY(f.setProperty(field.toLatin1(), "99999999999999999999"));
        QVERIFY(!awaitTask(f.saveTask()));
        QCOMPARE(service.count("parts_add"), 0);
        QCOMPARE(Toast::I().message(), moneyError("99999999999999999999"));
        QVERIFY(!f.saving());
        QVERIFY(f.setProperty(field.toLatin1(), "999999999999.99"));
        QVERIFY(awaitTask(f.saveTask()));
        // Looks at the raw text of the body, as parsing it back would hide an amount written with
        // an exponent or fewer digits.
        QVERIFY(service.last("parts_add").body.contains("999999999999.99"));
    }

    // Goes through three kinds of refusal with one form: a missing name, caught before sending, a
    // barcode already in use, shown at its field, and a server failure, shown as a toast. What was
    // typed stays in each case.
    void refusalsKeepTheForm()
    {
        scriptMeta();
        PartFormState f;
        // Spaces alone count as an empty name.
        f.setProperty("name", "   ");
        QVERIFY(!awaitTask(f.saveTask()));
        QCOMPARE(f.nameError(), ui("val.required"));
        QCOMPARE(service.count("parts_add"), 0);

        f.setProperty("name", "Screen");
        service.on("parts_add", TestReply::refusal("barcode_taken", 409));
        QVERIFY(!awaitTask(f.saveTask()));
        QCOMPARE(f.barcodeError(), ui("parts.barcode_taken"));
        // An entry of 0 means that no toast was shown since the reset in init(): the taken barcode
        // is reported at the field and nowhere else.
        QCOMPARE(Toast::I().entry(), 0);
        QVERIFY(!f.saving());
        QCOMPARE(f.property("name").toString(), QStringLiteral("Screen"));

        // The next attempt clears the error first; another failure is a toast.
        TestReply slow = TestReply::refusal("db_down", 500);
        // The delay keeps the request open long enough to look at the form in between. saveTask()
        // runs up to its first wait as soon as it is called, so the old error must already be gone
        // before the answer arrives.
        service.on("parts_add", slow.after(200));
        auto pending = f.saveTask();
        QVERIFY(f.barcodeError().isEmpty());
        QVERIFY(!awaitTask(std::move(pending)));
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QVERIFY(f.barcodeError().isEmpty());
    }

    // Holds the upload open for 300 ms and tries to save meanwhile. The save has to be turned down
    // without a request, since the item would otherwise be stored without the path of its new
    // photo.
    void saveWaitsForAPhotoUpload()
    {
        scriptMeta();
        TestReply upload = TestReply::ok({{"path", "products/p1.jpg"}, {"url", "http://x/p1.jpg"}});
        service.on("upload_image", upload.after(300));
        PartFormState f;
        f.setProperty("name", "Screen");
        // Started but not awaited: the coroutine has run up to its request by the time the call
        // returns, so uploading() is true and the local file is there for the preview.
        auto up = f.uploadTask(QByteArray("\xff\xd8\xff", 3));
        QVERIFY(f.uploading());
        QVERIFY(!f.photoFile().isEmpty());
        QVERIFY(!awaitTask(f.saveTask()));
        QCOMPARE(service.count("parts_add"), 0);
        awaitTask(std::move(up));
        QVERIFY(service.last("upload_image").body.contains("products"));
        // The reply's two values go different ways: the path is saved with the item, the address
        // is what the form shows.
        QCOMPARE(f.requestBody().value("part_image").toString(), QStringLiteral("products/p1.jpg"));
        QCOMPARE(f.imageUrl(), QStringLiteral("http://x/p1.jpg"));

        // A failed upload puts the previous photo back.
        service.on("upload_image", TestReply::refusal("too_big", 413));
        // The local preview disappears and the body still names products/p1.jpg, the photo from
        // the upload that succeeded.
        awaitTask(f.uploadTask(QByteArray("\xff\xd8\xff", 3)));
        QVERIFY(f.photoFile().isEmpty());
        QCOMPARE(f.requestBody().value("part_image").toString(), QStringLiteral("products/p1.jpg"));
    }

    // An edit saved before the metadata arrived still sends the item's specs.
    void editKeepsSpecs()
    {
        // The categories come 300 ms late, so the save below begins while the form cannot yet
        // match a spec to its field. It has to wait for them and not send the item without specs.
        scriptMeta(300);
        service.on("parts_edit", TestReply::ok({}));
        // The spec "Colour" matches field 12 of category 1, whereas "Gone" has no field there. The
        // record also lacks a usable threshold.
        const QVariantMap item = stockPart(5, "iPhone 13 screen", 4,
                                      {{"part_barcode", "629"}, {"part_spec_category_id", 1}, {"low_stock_threshold", ""},
                                       {"specs", QVariantList{QVariantMap{{"label", "Colour"}, {"value", "Black"}},
                                                              QVariantMap{{"label", "Gone"}, {"value", "x"}}}},
                                       {"extra_key", "kept"}});
        PartFormState f;
        f.setInitial(Part::fromJson(item));
        f.start();
        QCOMPARE(f.meta(), QStringLiteral("loading"));
        f.setProperty("th", "");
        const std::optional<Part> r = awaitTask(f.saveTask());
        QVERIFY(r);
        const QVariantMap sent = service.last("parts_edit").json();
        QCOMPARE(sent.value("part_id").toLongLong(), qint64(5));
        QCOMPARE(sent.value("spec_category").toLongLong(), qint64(1));
        // The spec is found by its label and sent under the id of the field, "field_12".
        QCOMPARE(sent.value("field_12").toString(), QStringLiteral("Black"));
        QCOMPARE(sent.value("low_stock_threshold").toLongLong(), qint64(5));
        // An edit leaves the stock alone: the quantity is changed through the stock sheet, and
        // sending it here could overwrite a movement made in the meantime.
        QVERIFY(!sent.contains("quantity"));
        QCOMPARE(r->quantity, qint64(4)); // not a field of the form: kept
        // The returned part keeps both of its old values, also the one whose label no field has
        // any more.
        QCOMPARE(r->specText(), QStringLiteral("Black x"));
        QCOMPARE(r->barcode, QStringLiteral("629"));
        QCOMPARE(Toast::I().message(), ui("common.saved"));
    }

    // With the categories missing the form cannot tell which field a spec belongs to, so the save
    // is refused and parts_edit is never called. After a successful retry the same form can be
    // saved.
    void editWithFailedMetadataOffersRetry()
    {
        service.on("lookup_spec_categories", TestReply::refusal("db_down", 500));
        service.on("products_meta", TestReply::ok({{"sections", QVariantList{}}}));
        PartFormState f;
        f.setInitial(Part::fromJson(stockPart(5, "Screen", 4, {{"part_spec_category_id", 1}})));
        QVERIFY(!awaitTask(f.saveTask()));
        QCOMPARE(f.meta(), QStringLiteral("failed"));
        QCOMPARE(service.count("parts_edit"), 0);
        scriptMeta();
        service.on("parts_edit", TestReply::ok({{"part_barcode", "NEW"}}));
        f.retryMeta();
        QTRY_COMPARE(f.meta(), QStringLiteral("ready"));
        const std::optional<Part> r = awaitTask(f.saveTask());
        QVERIFY(r);
        // The barcode in the reply replaces the one the form had.
        QCOMPARE(r->barcode, QStringLiteral("NEW"));
    }

    void showPartFormAndLabelAfterSave()
    {
        scriptMeta();
        service.on("parts_add", TestReply::ok({{"part_id", 40}, {"part_barcode", "B40"}}));
        // The answers are used up in order: nothing for the first form, as if it had been
        // cancelled, a saved part for the second, and nothing for the label sheet at the end. An
        // extra sheet in between would shift them.
        SheetHost::I().setScriptedAnswers({QVariant(), QVariantMap{{"part_id", 40}}, QVariant()});
        QVERIFY(!awaitTask(showPartForm("C1")));
        const std::optional<Part> got = awaitTask(showPartForm("C2", {}, LabelSettings::fromJson({{"paper", "a4"}})));
        QVERIFY(got);
        // The requests are recorded across both calls, so index 1 is the second form, the one that
        // was given label settings to pass on.
        const QList<SheetRequest> asked = SheetHost::I().scriptedRequests();
        QCOMPARE(asked.at(1).name, QStringLiteral("PartFormSheet"));
        QCOMPARE(asked.at(1).args.value("barcode").toString(), QStringLiteral("C2"));
        QCOMPARE(asked.at(1).args.value("labelSettings").value<LabelSettings>().paper, QStringLiteral("a4"));

        // "Save and print label": the label sheet opens a moment after the save.
        PartFormState f;
        f.setProperty("labelSettings", QVariantMap{{"paper", "a4"}});
        f.setProperty("name", "Label me");
        // Started before the save, so the measured time includes it. That is fine for a lower
        // bound: the label sheet may come later than the delay but never sooner.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(awaitTask(f.saveTask(true)));
        // Still the two requests from above: the save is done but the label sheet has not been
        // asked for yet.
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 2);
        QTRY_COMPARE(SheetHost::I().scriptedRequests().size(), 3);
        QVERIFY(clock.elapsed() >= PartFormState::kLabelDelayMs);
        const SheetRequest label = SheetHost::I().scriptedRequests().at(2);
        QCOMPARE(label.name, QStringLiteral("LabelSheet"));
        QCOMPARE(label.args.value("labelSettings").value<LabelSettings>().paper, QStringLiteral("a4"));
        // The reply had no record, so the name on the label is the one typed into the form.
        QCOMPARE(label.args.value("parts").toList().value(0).toMap().value("part_name").toString(), QStringLiteral("Label me"));
    }

    // --- movement log ---

    void logRows()
    {
        // Three rows for the three signs of a change. The second has no reason and a repair id of
        // 0; the third gives its repair id as text.
        service.on("parts_log", TestReply::ok({{"data", QVariantList{
            QVariantMap{{"change_qty", 3}, {"reason", "purchase"}, {"note", "box"}, {"log_created", "2026-02-01 09:00:00"}, {"u_name", "Ann"}},
            QVariantMap{{"change_qty", 0}, {"u_name", "Bo"}, {"log_created", "2026-02-01 09:00:00"}, {"repair_id", 0}},
            QVariantMap{{"change_qty", -3}, {"reason", "used_in_repair"}, {"u_name", "Cy"}, {"repair_id", "88"}, {"log_created", "2026-02-01 09:00:00"}}}}}));
        PartLogController c;
        // Setting the part starts the load by itself; there is no separate call for the first one.
        c.setPart(Part::fromJson(stockPart(5, "Screen", 2)));
        QTRY_VERIFY(c.loaded());
        QCOMPARE(service.last("parts_log").query.value("limit").toString(), QStringLiteral("100"));
        QCOMPARE(service.last("parts_log").query.value("part_id").toString(), QStringLiteral("5"));
        const QList<PartLogRow> rows = c.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(Bidi::plain(rows[0].change), QStringLiteral("+3"));
        QVERIFY(rows[0].positive);
        QCOMPARE(rows[0].reason, ui("parts.reason_purchase"));
        // Zero is written without a sign and does not count as positive. The missing reason reads
        // as an adjustment, and the repair id 0 must not show up as "#0".
        QCOMPARE(Bidi::plain(rows[1].change), QStringLiteral("0"));
        QVERIFY(!rows[1].positive);
        QCOMPARE(rows[1].reason, ui("parts.reason_adjustment"));
        QVERIFY(!rows[1].meta.contains("#"));
        QCOMPARE(Bidi::plain(rows[2].change), QStringLiteral("-3"));
        // The line of details ends with the user and then the repair number; the time before them
        // depends on the formatting and is left out of the check.
        QVERIFY(Bidi::plain(rows[2].meta).endsWith(" · Cy · #88"));
        QCOMPARE(rows[2].repairId, qint64(88));

        // A failed reload keeps the rows; a route argument that is no map asks by limit alone.
        service.on("parts_log", TestReply::refusal("db_down", 500));
        c.load();
        QTRY_VERIFY(c.errorValue().isValid());
        QCOMPARE(c.rows().size(), 3);
        PartLogController other;
        other.setPart({});
        QTRY_VERIFY(other.errorValue().isValid());
        QVERIFY(!service.last("parts_log").query.contains("part_id"));
    }

    // --- parts list ---

    void listFiltersAndFigures()
    {
        // Each part differs in the one thing a later search looks for: name, barcode, SKU or
        // category. Two carry a low-stock flag in different forms, "1" and true.
        service.on("parts_list", TestReply::ok({{"data", QVariantList{
            stockPart(1, "iPhone Screen", 4, {{"low_stock", "1"}, {"part_category", "Screens"}}),
            stockPart(2, "Battery", -2, {{"part_barcode", "ABC123"}}),
            stockPart(3, "Cable", 20, {{"part_sku", "CB-9"}, {"low_stock", "0"}}),
            stockPart(4, "Glass", 0, {{"low_stock", true}, {"part_category", "screens"}})}},
            {"label", QVariantMap{{"paper", "a4"}}}}));
        PartsController c;
        awaitTask(c.loadTask());
        QCOMPARE(c.total(), 4);
        // Counts the served flags and does not compare quantities with thresholds itself: the
        // battery has -2 with a threshold of 5 but no flag, and is not counted.
        QCOMPARE(c.lowCount(), qint64(2));
        // A negative quantity lowers the value: 40 - 20 + 200 + 0 = 220.
        QCOMPARE(c.stockValue(), 10.0 * (4 - 2 + 20 + 0));
        QCOMPARE(c.labelSettings().paper, QStringLiteral("a4"));
        // Reads the ids from the model that a view would show, so the filter is checked where it
        // takes effect, along with the order of the rows.
        auto ids = [&c] {
            QList<qint64> out;
            for (int i = 0; i < c.model()->count(); ++i)
                out.append(c.model()->get(i).value("part_id").toLongLong());
            return out;
        };
        QCOMPARE(ids(), (QList<qint64>{1, 2, 3, 4}));
        // Trimmed and without regard to case. The first part matches by name and category, the
        // fourth only by its category "screens".
        c.setSearchText("  SCREEN ");
        QCOMPARE(c.search(), QStringLiteral("SCREEN"));
        QCOMPARE(ids(), (QList<qint64>{1, 4}));
        // Part of a barcode is enough for the search, unlike for a scan, which needs the whole
        // code.
        c.setSearchText("abc1");
        QCOMPARE(ids(), (QList<qint64>{2}));
        c.setSearchText("cb-9");
        QCOMPARE(ids(), (QList<qint64>{3}));
        // Spaces alone mean no search, so the full list returns.
        c.setSearchText("   ");
        QCOMPARE(ids(), (QList<qint64>{1, 2, 3, 4}));
        c.setLowOnly(true);
        QCOMPARE(ids(), (QList<qint64>{1, 4}));
        // Search and low-stock filter apply together: of the flagged parts 1 and 4, only the
        // fourth is called "Glass".
        c.setSearchText("glass");
        QCOMPARE(ids(), (QList<qint64>{4}));
    }

    void scanPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("formOpens");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("toastKind");
        QTest::newRow("barcode in other case") << "admin" << " abc123 " << false << "abc123" << "";
        QTest::newRow("sku") << "technician" << "cb-9" << false << "cb-9" << "";
        // The text search would find this part by name, but a scan compares barcode and SKU only.
        // For a user who may edit, an unknown code opens the form for a new item.
        QTest::newRow("name is no match") << "admin" << "Battery" << true << "Battery" << "info";
        // A technician may not add items, so an unknown code ends in an error toast, and the
        // search is left empty.
        QTest::newRow("technician unknown") << "technician" << "ZZZ" << false << "" << "error";
    }

    // A scan has three outcomes: the part is found and searched for, the form opens for a new
    // item, or an error is shown.
    void scanPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, code);
        QFETCH(bool, formOpens);
        QFETCH(QString, search);
        QFETCH(QString, toastKind);
        signIn(role, {{"inventory", true}});
        service.on("parts_list", TestReply::ok({{"data", QVariantList{stockPart(2, "Battery", 3, {{"part_barcode", "ABC123"}}),
                                                                      stockPart(3, "Cable", 20, {{"part_sku", "CB-9"}})}}}));
        SheetHost::I().setScriptedAnswers({QVariantMap{{"part_id", 77}}});
        PartsController c;
        awaitTask(c.loadTask());
        // Switched on beforehand, because a part that was found could be hidden by this filter. A
        // hit has to switch it off, while the other outcomes leave it on.
        c.setLowOnly(true);
        const int loads = service.count("parts_list");
        c.scanner = [code] { return give(code); };
        awaitTask(c.scanTask());
        QCOMPARE(SheetHost::I().scriptedRequests().size(), formOpens ? 1 : 0);
        if (formOpens) {
            QCOMPARE(SheetHost::I().scriptedRequests().at(0).args.value("barcode").toString(), code);
            // After the form has returned a saved part the list is loaded exactly once more.
            QCOMPARE(service.count("parts_list"), loads + 1);
        }
        QCOMPARE(c.search(), search);
        // The rows have no column for a hit; it follows from the form staying closed and no toast
        // being shown.
        const bool found = !formOpens && toastKind.isEmpty();
        QCOMPARE(c.lowOnly(), !found);
        QCOMPARE(Toast::I().kind(), toastKind);
        if (toastKind == "error")
            QCOMPARE(Toast::I().message(), ui("parts.scan_not_found"));
    }

    // Overlapping loads: the newest one's answer stays, whatever order they come back in.
    void newestLoadWins()
    {
        PartsController c;
        service.once("parts_list", TestReply::ok({{"data", QVariantList{stockPart(1, "Old", 9)}}}).after(300));
        service.once("parts_list", TestReply::ok({{"data", QVariantList{stockPart(1, "New", 8)}}}));
        auto first = c.loadTask();
        auto second = c.loadTask();
        // Awaited in the reverse order of starting, and the first one is awaited too: checking
        // before the late answer is in would prove nothing.
        awaitTask(std::move(second));
        awaitTask(std::move(first));
        QCOMPARE(c.rows().value(0).name, QStringLiteral("New"));
        QVERIFY(!c.loading());
    }

    void failedReloadKeepsRows()
    {
        service.on("parts_list", TestReply::ok({{"data", QVariantList{stockPart(1, "A", 1)}}}));
        PartsController c;
        // True before a load was started, so a view shows progress and not an empty list when it
        // opens.
        QVERIFY(c.loading());
        awaitTask(c.loadTask());
        service.on("parts_list", TestReply::refusal("db_down", 500));
        // The error is reported beside the rows of the last good load; they are not cleared.
        awaitTask(c.loadTask());
        QVERIFY(c.hasError());
        QCOMPARE(c.total(), 1);
        QVERIFY(!c.loading());
    }

    // --- stock card ---

    void cardLooks_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QString>("lowLine");
        QTest::addColumn<bool>("canUse");
        QTest::newRow("out") << stockPart(1, "A", 0, {{"low_stock", 1}}) << "red" << 0.0 << ui("parts.out") << false;
        // Red with the text for "out" belongs to a quantity of exactly 0. Below zero with the flag
        // set, the card is amber and names the threshold, 5 from stockPart(). Nothing can be taken
        // in either case.
        QTest::newRow("negative low") << stockPart(1, "A", -2, {{"low_stock", "1"}}) << "amber" << 0.0
                                      << AppTranslations::I().trParams("parts.low_at", {{"n", "5"}}) << false;
        QTest::newRow("plenty") << stockPart(1, "A", 30) << "green" << 1.0 << "" << true;
        // Green although 5 is below the threshold of 10: the tone follows the record's low_stock
        // flag, which is not set here.
        QTest::newRow("half") << stockPart(1, "A", 5, {{"low_stock_threshold", 10}}) << "green" << 5.0 / 30 << "" << true;
        QTest::newRow("no threshold") << stockPart(1, "A", 1, {{"low_stock_threshold", 0}}) << "green" << 1.0 << "" << true;
    }

    void cardLooks()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, tone);
        QFETCH(double, fill);
        QFETCH(QString, lowLine);
        QFETCH(bool, canUse);
        PartTileState t;
        t.setPart(Part::fromJson(record));
        QCOMPARE(t.tone(), tone);
        // A fixed tolerance, because the expected fill may be 0, where a relative comparison is of
        // no use.
        QVERIFY(qAbs(t.fill() - fill) < 1e-9);
        QCOMPARE(t.lowLine(), lowLine);
        QCOMPARE(t.canUse(), canUse);
    }

    // Deleting is left to the admin; other staff get the rest of the menu, and a technician gets
    // no menu at all.
    void cardMenuAndActionsPerRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("admin") << "admin" << QStringList{"edit", "label", "public", "log", "delete"};
        QTest::newRow("staff") << "staff" << QStringList{"edit", "label", "public", "log"};
        QTest::newRow("technician") << "technician" << QStringList{};
    }

    // Calls the actions directly, without going through the menu, so the technician's row shows
    // that the actions themselves refuse and are not merely hidden.
    void cardMenuAndActionsPerRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, menu);
        signIn(role, {{"inventory", true}});
        PartTileState t;
        t.setPart(Part::fromJson(stockPart(6, "Screen", 3, {{"part_show_public", "1"}})));
        QCOMPARE(t.canEdit(), !menu.isEmpty());
        QStringList values;
        if (t.canEdit())
            for (const QVariant &e : t.menu())
                values.append(e.value<PartMenuEntry>().value);
        QCOMPARE(values, menu);
        // The part is public, so the third entry offers to hide it.
        if (t.canEdit())
            QCOMPARE(t.menu().at(2).value<PartMenuEntry>().label, ui("prod.hide_store"));
        QSignalSpy changed(&t, &PartTileState::changed);
        // One answer for the stock sheet and one for the question before deleting.
        SheetHost::I().setScriptedAnswers({true, true});
        service.on("products_public", TestReply::ok());
        service.on("parts_delete", TestReply::ok());
        t.stock("use");
        t.act("public");
        t.act("delete");
        // One signal per action that went through: three for the admin, two for staff, whose
        // delete is refused, and none for the technician.
        QTRY_COMPARE(changed.size(), menu.isEmpty() ? 0 : menu.contains("delete") ? 3 : 2);
        // For the technician the expected 0 signals are met at once, so this wait gives a request
        // sent by mistake time to arrive before the counts are read.
        fx.roundTrip();
        QCOMPARE(service.count("products_public"), menu.isEmpty() ? 0 : 1);
        QCOMPARE(service.count("parts_delete"), menu.contains("delete") ? 1 : 0);
        if (!menu.isEmpty())
            QCOMPARE(service.last("products_public").json().value("on").toInt(), 0);
    }

    // The record has no part_show_public, so the part counts as hidden and the request asks for 1,
    // the opposite of the menu test above. On a refusal the task reports false and shows the
    // error.
    void cardPublicFailureChangesNothing()
    {
        service.on("products_public", TestReply::refusal("db_down", 500));
        PartTileState t;
        t.setPart(Part::fromJson(stockPart(6, "Screen", 3)));
        QVERIFY(!awaitTask(t.togglePublicTask()));
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QCOMPARE(service.last("products_public").json().value("on").toInt(), 1);
    }
};

QTEST_MAIN(TestStock)
#include "tst_stock.moc"

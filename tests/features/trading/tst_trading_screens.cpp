// Traded devices on screen against the demo service, as the owner and as a technician: the
// stock grid with its tabs and search, buying a device with a photo, specs and a store section,
// its detail (wide and narrow), selling it with the profit in its currencies, editing it, its
// invoice, and deleting another; English and Arabic screenshots in the test output.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/net_status.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/photo_shrink.h"
#include "core/platform/channels.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "domain/catalog/store_card.h"
#include "features/update/splash_controller.h"
#include "features/trading/trading_controller.h"
#include "features/trading/trading_detail_controller.h"
#include "features/trading/trading_form.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

namespace {
// Draws a 640 by 480 picture in memory and returns it as JPEG bytes, so the test needs no image
// file of its own. Its 4:3 shape matters later, when the expected upload size is worked out from
// it.
QByteArray jpegPhoto()
{
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor("#3B6FB6"));
    QPainter p(&img);
    p.setBrush(QColor("#C8F169"));
    p.drawEllipse(QRectF(220, 140, 200, 200));
    // Painting has to end before the image is read back for encoding.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 82);
    return bytes;
}
} // namespace

// The demo service starts once and is shared by every test and data row, while the shell is reset
// before and closed after each one. Requests from an earlier row can therefore still be on record,
// so the tests compare request counts with a value taken just before the click.
class TestTradingScreens : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A reference into the fixture, so fx must stay declared above it.
    TestService &service = fx.service;
    NavState &nav = NavState::I();
    std::unique_ptr<QmlHarness> h;

    // Searches the window afresh on each call, which lets the QTRY macros poll it while pages load
    // or close. Null means no such item is on screen, and the tests use that to prove a button is
    // absent.
    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    template<typename T>
    T *controllerIn(const QString &page) const
    {
        // The controller is found by its type among the page's children, so the page must be on
        // screen first; otherwise the result is null.
        QQuickItem *p = item(page);
        return p ? p->findChild<T *>() : nullptr;
    }
    // The button of the form's save bar.
    QQuickItem *saveButton() const
    {
        QQuickItem *bar = item("tradingSave");
        // Looked up inside the save bar only, so a button of the same name elsewhere on screen
        // can't be picked.
        return bar ? shownIn(bar, "saveButton") : nullptr;
    }
    QString shot(const QString &name)
    {
        // QVERIFY returns from the function around it with no value, which a function returning
        // QString can't do. Inside the lambda it leaves only the lambda: a failure is recorded and
        // the picture is still taken.
        [&] { QVERIFY(h->settle()); }();
        // The language in the name keeps the English and Arabic runs from sharing a file name.
        return h->grab(name + "-" + AppTranslations::I().language());
    }

    // Returns only once a first card is visible, so callers can look at the grid straight away.
    // The default size is the wide layout.
    void openShell(const QString &email, const QString &language, QSize size = {1200, 860})
    {
        h = ScreenFixture::openShell(email, language, size);
        QVERIFY(h);
        AppNav::section("/trading");
        QTRY_VERIFY(item("tradeCard"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(40));
    }

    void init()
    {
        ScreenFixture::resetShell();
    }

    void cleanup()
    {
        ScreenFixture::closeShell(h);
    }

    void ownerBuysSellsEditsAndDeletes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    // One long story in which each step needs the one before: the device bought here is then sold,
    // edited and invoiced. The list and detail controllers are fetched once and used again after
    // other pages have opened over them.
    void ownerBuysSellsEditsAndDeletes()
    {
        QFETCH(QString, language);
        openShell("owner@demo.test", language);
        TradingController *list = Scoped::find<TradingController>();
        QVERIFY(list);
        QTRY_VERIFY(!list->loading());
        QVERIFY(item("tradingBuy"));
        shot("trading-list");
        // Every column of the grid holds cards.
        const int columns = item("tradingList")->property("columns").toInt();
        QVERIFY(columns > 1);
        // Distinct left edges, rounded to whole pixels, stand for columns in use. Eight cards in
        // three columns give three edges; an empty column would give fewer than the grid reports.
        QSet<int> lefts;
        for (QQuickItem *card : h->allVisible("tradeCard"))
            lefts.insert(qRound(card->mapToScene({0, 0}).x()));
        QCOMPARE(lefts.size(), columns);

        // The sold tab, then a search across both.
        list->setStatus("sold");
        // Waiting for the request before the loading flag matters, as the flag alone could still
        // describe the previous load.
        QTRY_COMPARE(service.last("inventory_list").query.value("status").toString(), QStringLiteral("sold"));
        QTRY_VERIFY(!list->loading() && list->count() > 0);
        QTRY_VERIFY(item("tradeBadge"));
        list->submitSearch("iPhone");
        // A search must drop the status filter, or it would cover only the open tab.
        QTRY_VERIFY(!service.last("inventory_list").query.contains("status"));
        QTRY_VERIFY(!list->loading());
        QVERIFY(list->count() > 0);
        list->clearSearch();
        // Back to the available tab, since the device deleted at the end is taken from this list.
        list->setStatus("available");
        QTRY_VERIFY(!list->loading());

        // Buying: the form with its specs and store section.
        QVERIFY(h->clickItem(item("tradingBuy")));
        QTRY_VERIFY(item("tradingFormPage"));
        QTRY_VERIFY(item("tradingSpecsCard"));
        TradingFormController *form = controllerIn<TradingFormController>("tradingFormPage");
        QVERIFY(form);
        QVERIFY(!form->edit());
        // The name takes the keys as the form opens.
        QTRY_VERIFY(item("tradingName")->isAncestorOf(h->view().activeFocusItem()));
        // The spec categories are read by index below, so the metadata has to be there first.
        QTRY_VERIFY(ProductsMeta::loaded());
        form->setName("Pixel 8 Pro");
        form->setBuy("300");
        form->setPrep("20");
        form->setSell("450");
        form->setSeller("Karim");
        form->setSerial("SN-8812");
        form->setCondition("used");
        form->tapGrade("very_good");
        QTRY_VERIFY(item("tradingGrade_very_good"));
        // No category yet: "no specs" is the chosen chip.
        QVERIFY(item("tradingSpecNone")->property("selected").toBool());
        form->chooseSpecCat(form->specCats().at(0));
        QTRY_VERIFY(!item("tradingSpecNone")->property("selected").toBool());
        QTRY_VERIFY(item("specOption_11_2"));
        form->setSpecValue(11, "256 GB");
        // The value was set as text, and the matching option chip must show itself as chosen.
        QTRY_COMPARE(item("specOption_11_2")->property("selected").toBool(), true);
        form->setStoreSection(2);
        // The photo from the file chooser: a tap on the photo area, shrunk to 1400 px.
        QTemporaryDir dir;
        const QString picked = dir.filePath("device.png");
        // Enlarged to 2000 by 1500, above the 1400 limit, and saved as PNG, so the upload has to
        // be both shrunk and turned into JPEG.
        QVERIFY(QImage::fromData(jpegPhoto()).scaled(2000, 1500).save(picked));
        // Stands in for the system file chooser and answers every call with the picked path. It
        // must exist before the tap.
        FakeChannel panels(Channels::FilePanels, [picked](const QString &, const QVariant &) { return QVariant(picked); });
        QVERIFY(h->clickItem(item("tradingPhotoPick")));
        QTRY_VERIFY(!form->imageUrl().isEmpty());
        const QByteArray sent = service.last("upload_image").body;
        // The upload body has other data ahead of the picture, so the JPEG is cut out from its
        // opening bytes FF D8 FF. The longer side goes from 2000 to 1400, and 1500 shrinks in step
        // to 1050.
        QCOMPARE(PhotoShrink::sizeOf(sent.mid(sent.indexOf("\xFF\xD8\xFF"))), QSize(1400, 1050));
        QTRY_VERIFY(item("tradingProfit"));
        // Sell price less buying and preparation costs: 450 - 300 - 20 = 130.
        QCOMPARE(form->expectedProfitText(), QStringLiteral("$130"));
        shot("trading-form-buy");
        // Saved with the mouse, through the page's save bar.
        const int added = service.count("inventory_add");
        QVERIFY(h->clickItem(saveButton()));
        QTRY_COMPARE(service.count("inventory_add"), added + 1);
        QCOMPARE(service.last("inventory_add").json().value("name").toString(), QStringLiteral("Pixel 8 Pro"));
        QCOMPARE(service.last("inventory_add").json().value("buy_price").toDouble(), 300.0);

        // The new device's detail, wide.
        QTRY_COMPARE(nav.shellCurrent(), QStringLiteral("/trading/detail"));
        QTRY_VERIFY(item("tradingBody"));
        TradingDetailController *detail = controllerIn<TradingDetailController>("tradingDetailPage");
        QVERIFY(detail);
        QCOMPARE(detail->title(), QStringLiteral("Pixel 8 Pro"));
        QCOMPARE(detail->item().sectionId, 2);
        QVERIFY(detail->item().imageUrl.contains("demo_trading_upload"));
        // One tile, because a single spec was filled in on the form.
        QCOMPARE(detail->specTiles().size(), 1);
        QVERIFY(item("tradingSell") && item("tradingEdit") && item("tradingDelete"));
        // An invoice belongs to a sale, so its button stays away until the device is sold.
        QVERIFY(!item("tradingInvoice"));
        // The serial reads from the start side, as the name above it.
        QTRY_VERIFY(item("tradingSerial"));
        // The effective alignment is read because it includes mirroring: left in English, right in
        // Arabic.
        QCOMPARE(item("tradingSerial")->property("effectiveHorizontalAlignment").toInt(),
                 int(AppTranslations::I().rtl() ? Qt::AlignRight : Qt::AlignLeft));

        // Selling it: the sheet's live profit, then the profit in the sell currency.
        QVERIFY(h->clickItem(item("tradingSell")));
        QTRY_VERIFY(item("tradingSellSheet"));
        TradingSellController *sheet = item("tradingSellSheet")->findChild<TradingSellController *>();
        QVERIFY(sheet);
        // The sheet starts from the sell price entered when buying.
        QCOMPARE(sheet->price(), QStringLiteral("450"));
        sheet->setPrice("500");
        sheet->setBuyer("Noor", "0750 111 2233");
        // Follows the new price at once: 500 - 300 - 20 = 180.
        QCOMPARE(sheet->profitText(), QStringLiteral("$180"));
        QTRY_VERIFY(item("sellProfit"));
        QVERIFY(h->clickItem(item("sellConfirm")));
        // From here the sheet is gone, so its controller must not be used again.
        QTRY_VERIFY(!item("tradingSellSheet"));
        QTRY_VERIFY(detail->sold());
        QTRY_VERIFY(item("tradingInvoice"));
        QTRY_VERIFY(item("tradingBuyer"));
        QCOMPARE(detail->priceLines().last().value, QStringLiteral("$180"));
        QVERIFY(item("tradingDetailPage"));
        shot("trading-detail-wide");
        h->resize({600, 900});
        // An x of 0 shows the people block at the left edge in the narrow layout; waiting for it
        // keeps the screenshot from catching the old arrangement.
        QTRY_VERIFY(item("tradingPeople") && item("tradingPeople")->x() == 0);
        shot("trading-detail-narrow");
        h->resize({1200, 860});

        // Editing: the form with the record, back to the detail reloaded.
        QVERIFY(h->clickItem(item("tradingEdit")));
        QTRY_VERIFY(item("tradingFormPage"));
        TradingFormController *edit = controllerIn<TradingFormController>("tradingFormPage");
        QVERIFY(edit && edit->edit());
        QCOMPARE(edit->name(), QStringLiteral("Pixel 8 Pro"));
        QVERIFY(!item("tradingSpecsCard"));
        shot("trading-form-edit");
        edit->setName("Pixel 8 Pro 256");
        const int edited = service.count("inventory_edit");
        QVERIFY(h->clickItem(saveButton()));
        QTRY_COMPARE(service.count("inventory_edit"), edited + 1);
        QCOMPARE(service.last("inventory_edit").json().value("name").toString(), QStringLiteral("Pixel 8 Pro 256"));
        QTRY_VERIFY(!item("tradingFormPage"));
        // Read through the controller found before the edit, so this shows the open detail picking
        // up the new name.
        QTRY_COMPARE(detail->title(), QStringLiteral("Pixel 8 Pro 256"));
        // Editing the name must leave the sale in place.
        QVERIFY(detail->sold());

        // The owner's invoice of the sale.
        QVERIFY(h->clickItem(item("tradingInvoice")));
        QTRY_COMPARE(nav.shellCurrent(), QStringLiteral("/invoices/view"));
        QTRY_COMPARE(service.last("invoices_get").query.value("type").toString(), QStringLiteral("sale"));

        // Deleting another device: asked first, then back to the list without it.
        const QVariantMap other = list->get(1);
        // The id is kept before deleting, because the row it came from will leave the list.
        const qint64 otherId = other.value("i_id").toLongLong();
        AppNav::section("/trading/detail", otherId);
        QTRY_VERIFY(item("tradingDelete"));
        QVERIFY(h->clickItem(item("tradingDelete")));
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->clickItem(item("confirmOk")));
        QTRY_COMPARE(service.last("inventory_delete").json().value("id").toLongLong(), otherId);
        // A negative index means the id is no longer in the list.
        QTRY_VERIFY(list->indexOfId(QString::number(otherId)) < 0);
    }

    void technicianMayOnlyLook()
    {
        openShell("tech@demo.test", "en");
        QVERIFY(!item("tradingBuy"));
        TradingController *list = Scoped::find<TradingController>();
        QTRY_VERIFY(list && !list->loading() && list->count() > 0);
        list->open(list->get(0).value("i_id"));
        // The absence checks below mean something only once the body is shown; before that, every
        // button would be missing for the owner too.
        QTRY_VERIFY(item("tradingBody"));
        QVERIFY(!item("tradingEdit"));
        QVERIFY(!item("tradingDelete"));
        QVERIFY(!item("tradingSell"));
        QVERIFY(!item("tradingInvoice"));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestTradingScreens)
#include "tst_trading_screens.moc"

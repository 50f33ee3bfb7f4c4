// The sheets of the status change: their figures and results, the approval request against
// the loopback service, the message cards, and each sheet on screen in English and Arabic.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/fmt.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/repairs_controller.h"
#include "features/repairs/status/repair_status_flow.h"
#include "features/repairs/status/status_sheets.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {
// Shared by a test and the coroutine that waits for its sheet. The separate flag is needed because
// a dismissed sheet also ends with an invalid value, which looks just like one that is still open.
struct Outcome
{
    bool done = false;
    QVariant value;
};

// Task and outcome are taken by value and so live in the coroutine frame. The shared pointer keeps
// the outcome alive whichever of the test and the coroutine ends first.
QCoro::Task<void> capture(QCoro::Task<QVariant> task, std::shared_ptr<Outcome> out)
{
    // The value is stored before the flag, so whoever sees done as true can read the answer.
    out->value = co_await std::move(task);
    out->done = true;
}

// A client id of 0 stands for a ticket without a customer, and an empty phone turns off the
// approval modes that need a message.
QVariantMap statusSheetsTicket(double remaining, int clientId = 7, const QString &phone = "+961 3 123 456")
{
    return {{"r_id", 41},
            {"status", "ready"},
            {"client", QVariantMap{{"id", clientId}, {"name", "Salma Haddad"}, {"phone", phone}}},
            {"total", 150},
            {"paid", 150 - remaining},
            {"remaining", remaining},
            {"currency", "USD"}};
}

// The keys a sheet's answer adds to the status change request.
template<typename T>
QVariantMap requestKeysOf(const T &answer)
{
    // addTo writes into a map that already exists, so starting from an empty one shows exactly the
    // keys the answer contributes.
    QVariantMap body;
    answer.addTo(body);
    return body;
}

QObject *sheetOverlay()
{
    static QObject o;
    return &o;
}
} // namespace

// Tests the sheets at two levels. The first tests drive the state objects directly and compare
// figures and request keys; the others load the sheet layer in a window, open a sheet through
// SheetHost, act on items found by name and wait for the outcome. A screen test therefore calls
// loadLayer first, then open, then waits for an item and lets the layout settle before it clicks.
class TestStatusSheets : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // A reference into the fixture, so fx has to stay declared above it.
    TestService &service = fx.service;
    std::unique_ptr<FakeChannel> launcher;
    QStringList launched;
    // Null until loadLayer has run and again after cleanup, so item() and settle() may be used
    // only in between.
    std::unique_ptr<QmlHarness> m_h;
    // Holds the started tasks while their sheets are open; cleanup passes them to
    // ScreenFixture::finish.
    std::vector<QCoro::Task<void>> m_running;

    void loadLayer(const QString &language = "en")
    {
        m_h = ScreenFixture::open(ScreenFixture::host({}), {520, 900}, language);
        QVERIFY(m_h);
    }
    // Returns while the sheet is still open. The caller works on the sheet's items and then waits
    // for done, which is set by capture once the sheet has closed.
    std::shared_ptr<Outcome> open(const QString &sheet, const QVariantMap &args)
    {
        auto out = std::make_shared<Outcome>();
        m_running.push_back(capture(SheetHost::I().showSheet(sheet, args), out));
        return out;
    }
    // Gives null when no visible item has the name, so the same call serves to wait for a sheet to
    // appear and to check that a part is absent.
    QQuickItem *item(const QString &name) const { return m_h->findVisible(name); }
    // Sheets in and out, layouts done.
    void settle() { QVERIFY(m_h->settle()); }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        awaitTask(AppStorage::setWaMode("web"));
        launcher = std::make_unique<FakeChannel>(Channels::UrlLauncher, [this](const QString &method, const QVariant &a) {
            if (method != QLatin1String("launch"))
                return QVariant(false); // no messaging app here: the web link opens
            launched.append(a.toMap().value("url").toString());
            return QVariant(true);
        });
        Toast::I().attachOverlay(sheetOverlay());
    }
    void init()
    {
        fx.reset();
        launched.clear();
        Toast::I().reset();
    }
    void cleanup()
    {
        // The presenter is unset while the window still exists, and the waiting tasks are finished
        // after it is gone. This also runs after a failed check, when a sheet may still be open.
        SheetHost::I().setPresenter(nullptr);
        m_h.reset();
        ScreenFixture::finish(m_running);
        Scoped::clear();
    }

    // ---- figures and results ----

    void delivery_data()
    {
        // The expected amounts follow one path: the typed text is read as a number, rounded to
        // cents and limited to what is owed, and the rest is the debt minus that amount.
        QTest::addColumn<double>("remaining");
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("rest");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        // 500 against a debt of 80 is cut to 80, so nothing is left and the label is the plain
        // "Deliver".
        QTest::newRow("above remaining counts as remaining") << 80.0 << 7 << "500" << 80.0 << 0.0 << "Deliver" << true;
        QTest::newRow("comma decimal") << 80.0 << 7 << "1,5" << 1.5 << 78.5 << "Deliver, rest on account" << true;
        QTest::newRow("empty") << 80.0 << 7 << "" << 0.0 << 80.0 << "Deliver, rest on account" << true;
        // The space is a thousands separator: "1 200" reads as 1200, and 2000 minus 1200 leaves
        // 800.
        QTest::newRow("spaces") << 2000.0 << 7 << "1 200" << 1200.0 << 800.0 << "Deliver, rest on account" << true;
        // A rest needs a customer account to go to, so without a client the button stays disabled
        // until the amount covers everything, as in the next row.
        QTest::newRow("no client, rest left") << 80.0 << 0 << "10" << 10.0 << 70.0 << "Deliver, rest on account" << false;
        QTest::newRow("no client, paid in full") << 80.0 << 0 << "80" << 80.0 << 0.0 << "Deliver" << true;
        // The debt itself is rounded too: 0.0045 becomes 0.00, so delivery is possible even
        // without a client and with nothing typed.
        QTest::newRow("0.0045 rounds to nothing") << 0.0045 << 0 << "" << 0.0 << 0.0 << "Deliver" << true;
        QTest::newRow("not a number") << 80.0 << 7 << "." << 0.0 << 80.0 << "Deliver, rest on account" << true;
        // The comma is read as a decimal point and 10.555 becomes 10.56, so the rest is 80 minus
        // 10.56, that is 69.44.
        QTest::newRow("typed in cents") << 80.0 << 7 << "10,555" << 10.56 << 69.44 << "Deliver, rest on account" << true;
    }
    void delivery()
    {
        QFETCH(double, remaining);
        QFETCH(int, client);
        QFETCH(QString, typed);
        QFETCH(double, now);
        QFETCH(double, rest);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        DeliverySheetState s;
        s.setTicket(RepairTicket::fromJson(statusSheetsTicket(remaining, client)));
        s.setText(typed);
        QCOMPARE(s.payNow(), now);
        QCOMPARE(s.rest(), rest);
        QCOMPARE(s.mainLabel(), label);
        QCOMPARE(s.mainEnabled(), enabled);
        // The note belongs to the rest: it is there exactly when something stays unpaid, and its
        // wording depends on whether a customer can owe it.
        QCOMPARE(s.note().isEmpty(), rest <= 0);
        if (rest > 0)
            QCOMPARE(s.note().startsWith("No customer"), client == 0);
        s.setMethod("card");
        // The part payment sends the rounded amount. The full payment sends no amount at all,
        // whatever was typed, and both carry the chosen method.
        QCOMPARE(requestKeysOf(s.partResult()), (QVariantMap{{"pay_now", now}, {"pay_method", "card"}}));
        QCOMPARE(requestKeysOf(s.fullResult()), (QVariantMap{{"pay_full", 1}, {"pay_method", "card"}}));
    }

    void close_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<double>("excess");
        QTest::addColumn<double>("newTotal");
        QTest::addColumn<double>("owed");
        QTest::addColumn<QVariantMap>("save");
        // The excess is what was paid above the fee, 100 minus 30. Since it is given back, the
        // repair ends up costing the fee alone.
        QTest::newRow("refund given") << 100.0 << 2 << "30" << true << 70.0 << 30.0 << 0.0
                                      << QVariantMap{{"close_fee", 30.0}, {"close_refund", 1}, {"close_parts", 1}};
        // Same figures, but the shop keeps the 70, so the new total is the 100 already paid. The
        // fee is still reported as 30.
        QTest::newRow("shop kept it") << 100.0 << 2 << "30" << false << 70.0 << 100.0 << 0.0
                                      << QVariantMap{{"close_fee", 30.0}, {"close_refund", 0}, {"close_parts", 1}};
        // With 50 charged and 20 paid there is nothing to refund and 30 is owed. "close_parts" is
        // 0 because the repair used no parts, although the option is on by default.
        QTest::newRow("fee above paid") << 20.0 << 0 << "50" << true << 0.0 << 50.0 << 30.0
                                        << QVariantMap{{"close_fee", 50.0}, {"close_refund", 1}, {"close_parts", 0}};
        // The fee is rounded before the other figures are taken from it: 10.555 becomes 10.56, and
        // 20 minus 10.56 gives 9.44.
        QTest::newRow("fee in cents") << 20.0 << 1 << "10.555" << true << 9.44 << 10.56 << 0.0
                                      << QVariantMap{{"close_fee", 10.56}, {"close_refund", 1}, {"close_parts", 1}};
        QTest::newRow("not a number is 0") << 20.0 << 1 << "." << true << 20.0 << 0.0 << 0.0
                                           << QVariantMap{{"close_fee", 0.0}, {"close_refund", 1}, {"close_parts", 1}};
        // Fees stop at 1e12. The typed value is about twice that, so the total is the limit itself
        // and the debt is the limit less the 20 paid.
        QTest::newRow("comma, capped") << 20.0 << 1 << "2000000000000,5" << true << 0.0 << 1e12 << 1e12 - 20
                                       << QVariantMap{{"close_fee", 1e12}, {"close_refund", 1}, {"close_parts", 1}};
    }
    void close()
    {
        QFETCH(double, paid);
        QFETCH(int, parts);
        QFETCH(QString, fee);
        QFETCH(bool, refund);
        QFETCH(double, excess);
        QFETCH(double, newTotal);
        QFETCH(double, owed);
        QFETCH(QVariantMap, save);
        CloseSheetState s;
        // The old total of 120 appears in none of the expected figures: closing replaces it with a
        // total built from the fee and the paid amount.
        s.setData(RepairCloseData::fromJson({{"total", 120}, {"paid", paid}, {"status", "cancelled"}, {"parts", parts}, {"currency", "USD"}}));
        QCOMPARE(s.feeText(), QString("0"));
        // Refund and returned parts are both on before the user touches anything, and the table's
        // "close_parts" values rely on that default.
        QVERIFY(s.refund() && s.partsBack());
        s.setFeeText(fee);
        s.setRefund(refund);
        QCOMPARE(s.excess(), excess);
        QCOMPARE(s.newTotal(), newTotal);
        QCOMPARE(s.owed(), owed);
        QCOMPARE(requestKeysOf(s.saveResult()), save);
        // QVariant compares numbers of different types by value, so the map comparison above would
        // also accept true for 1. This line makes sure that an integer is sent.
        QCOMPARE(requestKeysOf(s.saveResult()).value("close_refund").typeId(), int(QMetaType::Int));
        QCOMPARE(requestKeysOf(s.skipResult()), (QVariantMap{{"close_skip", 1}}));
    }

    // A whole price is shown without decimals and a fractional one with two. Zero and negative
    // prices give an empty text, so the field starts blank instead of showing a meaningless
    // amount.
    void approvalPrice()
    {
        QCOMPARE(ApprovalSheetController::plain(120), QString("120"));
        QCOMPARE(ApprovalSheetController::plain(99.5), QString("99.50"));
        QCOMPARE(ApprovalSheetController::plain(0), QString());
        QCOMPARE(ApprovalSheetController::plain(-3), QString());
        // Spaces are removed inside the number as well as around it and the comma becomes a point,
        // so " 1 200,5 " is sent as the string "1200.5".
        QCOMPARE(ApprovalSheetController::requestBody(41, "none", " 1 200,5 "),
                 (QVariantMap{{"repair_id", 41}, {"mode", "none"}, {"price", "1200.5"}}));
        // An empty price still sends its key. A missing key would read as an invalid variant,
        // which is not equal to the empty string.
        QCOMPARE(ApprovalSheetController::requestBody(41, "link", "").value("price"), QVariant(QString("")));
    }

    void approvalRequest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QVariant>("rowTotal");
        const QString wa = "https://wa.me/9613123456?text=Price";
        const QString web = "https://web.whatsapp.com/send?phone=9613123456&text=Price";
        // The reply's total of 180 must reach the list row, while the wa.me link opens in its web
        // form because initTestCase chose web mode.
        QTest::newRow("link") << "link" << QVariantMap{{"wa", wa}, {"total", 180}} << "Send the link message from WhatsApp"
                              << QStringList{web} << QVariant(180);
        // The link is opened because the reply has one, whatever the mode; the mode decides the
        // wording of the toast. With no total in the reply, the row keeps 150.
        QTest::newRow("none, with a link anyway") << "none" << QVariantMap{{"wa", wa}}
                                                  << "Send the price message from WhatsApp" << QStringList{web}
                                                  << QVariant(150);
        // A null total counts as no total, so it must not turn the row's 150 into 0. Without a
        // link, nothing opens and the toast just says "Saved".
        QTest::newRow("no link") << "price" << QVariantMap{{"total", QVariant::fromValue(nullptr)}} << "Saved"
                                 << QStringList() << QVariant(150);
    }
    void approvalRequest()
    {
        QFETCH(QString, mode);
        QFETCH(QVariantMap, answer);
        QFETCH(QString, toast);
        QFETCH(QStringList, opened);
        QFETCH(QVariant, rowTotal);
        const QVariantMap t = statusSheetsTicket(0);
        service.on("repairs_list", TestReply::ok({{"data", QVariantList{t}},
                                                  {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", 1}}}}));
        // The 80 ms delay keeps the first request unanswered while the second tap comes in, which
        // is the moment the sheet has to ignore it.
        service.on("repairs_approval_request", TestReply::ok(answer).after(80));
        // The list is loaded before the sheet opens, so that there is a row the accepted price can
        // be written to.
        RepairsController *list = RepairsController::scoped();
        QTRY_COMPARE(list->count(), 1);

        loadLayer();
        auto out = open("ApprovalRequestSheet", {{"ticket", QVariant::fromValue(RepairTicket::fromJson(t))}});
        QTRY_VERIFY(item("approvalMode_" + mode));
        settle();
        QCOMPARE(item("priceField")->property("text").toString(), QString("150"));
        // Two quick taps send one request.
        QVERIFY(m_h->clickItem(item("approvalMode_" + mode)));
        QVERIFY(m_h->clickItem(item("approvalMode_" + mode)));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value, QVariant(true));
        QTRY_COMPARE(Toast::I().message(), toast);
        QCOMPARE(service.count("repairs_approval_request"), 1);
        QCOMPARE(service.last("repairs_approval_request").json(),
                 (QVariantMap{{"repair_id", 41}, {"mode", mode}, {"price", "150"}}));
        QCOMPARE(launched, opened);
        QCOMPARE(list->items().first().value("total").toDouble(), rowTotal.toDouble());
        // The ticket starts with 150 paid, so the remaining amount must follow the new total: 180
        // leaves 30, an unchanged 150 leaves 0.
        QCOMPARE(list->items().first().value("remaining").toDouble(), rowTotal.toDouble() - 150);
    }

    void approvalFailureKeepsTheSheet()
    {
        // The single refusal is used up by the first request, and the standing reply then accepts
        // the second.
        service.once("repairs_approval_request", TestReply::refusal("forbidden", 403));
        service.on("repairs_approval_request", TestReply::ok());
        loadLayer();
        auto out = open("ApprovalRequestSheet", {{"ticket", QVariant::fromValue(RepairTicket::fromJson(statusSheetsTicket(0, 7, "")))}});
        QTRY_VERIFY(item("approvalNoPhone"));
        settle();
        // Without a phone only "none" reacts.
        QVERIFY(m_h->clickItem(item("approvalMode_link")));
        // A tap that wrongly sent a request would show only once the service had received it, so a
        // round trip is made before counting.
        fx.roundTrip();
        QCOMPARE(service.count("repairs_approval_request"), 0);
        QVERIFY(m_h->clickItem(item("approvalMode_none")));
        QTRY_COMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(!out->done);
        // While the form is busy a tap does nothing, so the second tap has to wait until the
        // failed request has released it.
        QTRY_VERIFY(!item("approvalSheet")->property("form").value<QObject *>()->property("busy").toBool());
        QVERIFY(m_h->clickItem(item("approvalMode_none")));
        QTRY_VERIFY(out->done);
        QCOMPARE(service.count("repairs_approval_request"), 2);
    }

    void messageCards()
    {
        awaitTask(SessionService::I().save({{"user", QVariantMap{{"id", 1}, {"role", "admin"}}},
                                            {"field_show", QVariantMap{{"st_rejected", false}}}}));
        // Each entry tests one reason to leave a card out: "current" has an empty URL, "ready" is
        // the ticket's own status, "rejected" is hidden by the session above, "progress" is not an
        // object and "delivered" lacks a URL. Only "pending" and the template remain.
        const QVariantMap wa{
            {"phone", "961 3 123 456"},
            {"current", QVariantMap{{"url", ""}, {"text", "no link"}}},
            {"by_status",
             QVariantMap{{"ready", QVariantMap{{"url", "https://wa.me/1?text=r"}, {"text", "Ready text"}}},
                         {"pending", QVariantMap{{"url", "https://wa.me/1?text=p"}, {"text", "Pending text"}}},
                         {"rejected", QVariantMap{{"url", "https://wa.me/1?text=x"}, {"text", "Hidden"}}},
                         {"progress", "not an object"},
                         {"delivered", QVariantMap{{"text", "no link"}}}}},
            {"templates", QVariantList{QVariantMap{{"text", "Thanks"}, {"url", "https://wa.me/1?text=t"}}}}};
        const QVariantList cards = whatsAppCards(RepairMessages::fromJson(wa), "ready");
        QStringList titles;
        for (const QVariant &c : cards)
            titles.append(c.value<MessageCard>().title);
        // The status card is titled with the translated status name. The template has no title, so
        // its card keeps an empty one rather than being dropped.
        QCOMPARE(titles, (QStringList{"Pending", ""}));
        // The heading flag on the first template card is what separates the templates from the
        // status messages.
        QVERIFY(cards.last().value<MessageCard>().heading);
        QCOMPARE(cards.first().value<MessageCard>().status, QString("pending"));
        // The session outlives this test, so it is saved again without the rule that hides
        // "rejected".
        awaitTask(SessionService::I().save({{"user", QVariantMap{{"id", 1}, {"role", "admin"}}}}));
    }

    void messageSheetTapAndLongPress()
    {
        const QVariantMap wa{{"phone", "961 3 123 456"},
                             {"current", QVariantMap{{"url", "https://shop.test/m/1"}, {"text", "Your phone is ready"}}}};
        loadLayer();
        auto out = std::make_shared<Outcome>();
        // The lambda captures nothing and takes its data as parameters. Parameters are copied into
        // the coroutine frame, while captures would belong to a temporary closure that is gone
        // before the sheet closes.
        m_running.push_back([](QVariantMap wa, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
            co_await showWhatsAppSheet(RepairMessages::fromJson(wa), "ready");
            out->done = true;
        }(wa, out));
        QTRY_VERIFY(item("messageCard_0"));
        settle();
        QQuickItem *card = item("messageCard_0");
        const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        // Press and release are sent separately, with the wait for "Copied" between them keeping
        // the button down. The release after a long press must not count as a tap, so the sheet
        // has to stay open.
        QTest::mousePress(&m_h->view(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_COMPARE(Toast::I().message(), QString("Copied")); // held long enough
        QTest::mouseRelease(&m_h->view(), Qt::LeftButton, Qt::NoModifier, centre);
        QVERIFY(!out->done);
        // The empty chat opens with the phone reduced to its digits and no text. Unlike a tap on a
        // card, it leaves the sheet open.
        QVERIFY(m_h->clickItem(item("emptyChat")));
        QTRY_COMPARE(launched, QStringList{"https://web.whatsapp.com/send?phone=9613123456"});
        QVERIFY(!out->done);
        QVERIFY(m_h->clickItem(item("messageCard_0")));
        QTRY_VERIFY(out->done);
        QTRY_COMPARE(launched.size(), 2);
        QCOMPARE(launched.last(), QString("https://shop.test/m/1"));
    }

    // ---- on screen ----

    void statusSheetOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void statusSheetOnScreen()
    {
        QFETCH(QString, language);
        awaitTask(AppStorage::setWaAfterStatus(true));
        loadLayer(language);
        auto out = open("StatusSheet", {{"current", "progress"}, {"clientName", "Salma Haddad"}});
        QTRY_VERIFY(item("statusOption_cancelled"));
        settle();
        // Both options contain a check mark item, so its visibility is what tells the current
        // status from the others.
        QVERIFY(item("statusOption_progress")->findChild<QQuickItem *>("statusCheck")->isVisible());
        QVERIFY(!item("statusOption_ready")->findChild<QQuickItem *>("statusCheck")->isVisible());
        QCOMPARE(item("statusOption_ready")->opacity(), 1.0);
        m_h->grab("status_sheet_" + language);
        // The switch is stored at once and shows off the next time.
        QVERIFY(item("waSwitch")->property("checked").toBool());
        QVERIFY(m_h->clickItem(item("waAfterRow")));
        // The stored value is checked while the sheet is still open, before a status is chosen, so
        // the switch does not depend on how the sheet ends.
        QTRY_VERIFY(!AppStorage::waAfterStatus());
        QVERIFY(m_h->clickItem(item("statusOption_ready")));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toString(), QString("ready"));
        // Until then the old switch could still be found by name, and the check below would read
        // the wrong sheet.
        settle(); // the first sheet has left
        auto again = open("StatusSheet", {{"current", "ready"}});
        QTRY_VERIFY(item("waSwitch"));
        QVERIFY(!item("waSwitch")->property("checked").toBool());
        // This time no client name was passed, so its line is left out.
        QVERIFY(!item("statusClient"));
        // The request to dismiss is found through an item inside the sheet. The outcome is then
        // done with an invalid value, the same as a user closing it without a choice.
        SheetHost::I().dismiss(SheetHost::I().requestOf(item("waSwitch")));
        QTRY_VERIFY(again->done);
        QVERIFY(!again->value.isValid());
        awaitTask(AppStorage::setWaAfterStatus(true));
    }

    void deliverySheetOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void deliverySheetOnScreen()
    {
        QFETCH(QString, language);
        loadLayer(language);
        auto out = open("DeliverySheet", {{"ticket", QVariant::fromValue(RepairTicket::fromJson(statusSheetsTicket(80)))}});
        QTRY_VERIFY(item("payNowField"));
        settle();
        // The field has the focus as soon as the sheet is open, so the text below is typed without
        // a click first.
        QVERIFY(item("payNowField")->findChild<QQuickItem *>("amountInput")->hasActiveFocus());
        // The second character is an Arabic-Indic zero. The field turns it into a Latin digit and
        // keeps the comma as typed; the comma is read as a decimal point only in the result, 30.5.
        m_h->typeText("3٠,5");
        QTRY_COMPARE(item("payNowField")->property("text").toString(), QString("30,5"));
        // 30.5 of the 80 owed leaves 49.5, so the note about the rest has to be visible.
        QVERIFY(item("deliveryNote"));
        QVERIFY(m_h->clickItem(item("payChip_transfer")));
        settle();
        m_h->grab("delivery_sheet_" + language);
        QVERIFY(m_h->clickItem(item("deliverMain")));
        QTRY_VERIFY(out->done);
        QCOMPARE(requestKeysOf(out->value.value<StatusDelivery>()), (QVariantMap{{"pay_now", 30.5}, {"pay_method", "transfer"}}));
    }

    void closeSheetOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void closeSheetOnScreen()
    {
        QFETCH(QString, language);
        loadLayer(language);
        const QVariantMap data{{"total", 120}, {"paid", 100}, {"status", "cancelled"}, {"parts", 2}, {"currency", "USD"}};
        auto out = open("CloseSheet", {{"closeData", QVariant::fromValue(RepairCloseData::fromJson(data))}});
        QTRY_VERIFY(item("feeField"));
        settle();
        // Unlike the delivery sheet, this one does not take the focus when it opens, so the field
        // is clicked before typing.
        QVERIFY(!item("feeField")->findChild<QQuickItem *>("amountInput")->hasActiveFocus());
        QVERIFY(m_h->clickItem(item("feeField")));
        m_h->typeText("30");
        // The field starts with "0", and the typed "30" has to replace it instead of giving "030"
        // or "300".
        QTRY_COMPARE(item("feeField")->property("text").toString(), QString("30"));
        QVERIFY(item("refundBox"));
        QVERIFY(m_h->clickItem(item("refundNo")));
        // The parts option starts switched on, so one click turns it off and "close_parts" is sent
        // as 0 although the repair has 2 parts.
        QVERIFY(m_h->clickItem(item("partsBack")));
        settle();
        // The shop kept the 70 above the fee: the total stays what was paid, nothing is owed.
        QCOMPARE(item("closeNewTotal")->property("value").toString(), Fmt::money(100.0, "USD"));
        QCOMPARE(item("closeOwed")->property("value").toString(), Fmt::money(0.0, "USD"));
        m_h->grab("close_sheet_" + language);
        QVERIFY(m_h->clickItem(item("closeSave")));
        QTRY_VERIFY(out->done);
        QCOMPARE(requestKeysOf(out->value.value<StatusClose>()), (QVariantMap{{"close_fee", 30.0}, {"close_refund", 0}, {"close_parts", 0}}));
    }

    void approvalSheetOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void approvalSheetOnScreen()
    {
        QFETCH(QString, language);
        loadLayer(language);
        QVariantMap t = statusSheetsTicket(0);
        // A fractional total shows the two-decimal form in the price field, 99.5 as "99.50".
        t.insert("total", 99.5);
        auto out = open("ApprovalRequestSheet", {{"ticket", QVariant::fromValue(RepairTicket::fromJson(t))}});
        QTRY_VERIFY(item("priceField"));
        settle();
        QCOMPARE(item("priceField")->property("text").toString(), QString("99.50"));
        QVERIFY(!item("approvalNoPhone"));
        m_h->grab("approval_sheet_" + language);
        // Escape closes the sheet without an answer: the task finishes, but its value is invalid,
        // so the caller can tell this from a recorded request.
        QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        QTRY_VERIFY(out->done);
        QVERIFY(!out->value.isValid());
    }

    void messageSheetOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void messageSheetOnScreen()
    {
        QFETCH(QString, language);
        loadLayer(language);
        const QVariantMap wa{
            {"phone", "9613123456"},
            {"current", QVariantMap{{"url", "https://wa.me/1?text=c"},
                                    {"text", "Hello Salma, your phone is being repaired. We will tell you when it is ready."}}},
            {"by_status", QVariantMap{{"ready", QVariantMap{{"url", "https://wa.me/1?text=r"}, {"text", "Your phone is ready."}}},
                                      {"delivered", QVariantMap{{"url", "https://wa.me/1?text=d"}, {"text", "Thank you!"}}}}},
            {"templates", QVariantList{QVariantMap{{"title", "Opening hours"}, {"text", "We are open 9 to 7."},
                                                   {"url", "https://wa.me/1?text=t"}}}}};
        // The cards are built first and passed to the sheet ready made, so this test shows the
        // layout without going through showWhatsAppSheet.
        const QVariantMap args{{"phone", wa.value("phone")}, {"cards", whatsAppCards(RepairMessages::fromJson(wa), "progress")}};
        auto out = open("CustomerMessageSheet", args);
        QTRY_VERIFY(item("emptyChat"));
        settle();
        QVERIFY(item("templatesHeading"));
        // The phone was given without a plus sign; the sheet adds it for display.
        QCOMPARE(item("messagePhone")->property("text").toString().contains("+9613123456"), true);
        m_h->grab("message_sheet_" + language);
        QTest::keyClick(&m_h->view(), Qt::Key_Escape);
        QTRY_VERIFY(out->done);
    }
};

QTEST_MAIN(TestStatusSheets)
#include "tst_status_sheets.moc"

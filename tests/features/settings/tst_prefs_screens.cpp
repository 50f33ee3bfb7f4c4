// The repair-form, print and sales settings pages in the shell against the demo service, as
// a person uses them: screenshots of every page (each print tab too) in English and Arabic;
// a field switched off reaching the profile and the repair form's lookups; a list entry
// added and deleted; a template written with its tokens and reaching a ticket's messages; a
// preset found by the repair form's search; a print change reaching the next ticket print
// and the scan lookup; selling switched off taking the Sales permission away.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/shell/shell_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/screen_fixture.h"
#include "support/shell_screen.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

namespace {
// The demo's owner, or its technician (who may not change the lists).
QVariantMap prefsScreensAccount(bool owner)
{
    // Both accounts carry the same four flags, so only the role and the token tell them apart. The
    // missing controls in listsForStaff therefore follow from the role, not from a switched-off
    // "lists" flag.
    QVariantMap p = ScreenFixture::profile(owner ? "admin" : "technician",
                                           {{"settings", true}, {"lists", true}, {"templates", true}, {"fault_presets", true}});
    p.insert("token", owner ? "demo-token:1" : "demo-tech:3");
    return p;
}

// Asks the service directly, past the open page, and blocks until the reply is there. The tests
// use it to see what another screen would be told after a save. These requests are counted by the
// service too, so a count on the same endpoint must be read first.
QVariantMap get(const QString &endpoint, const QVariantMap &query = {})
{
    return awaitTask(ApiClient::I().get(endpoint, query));
}

// The newest demo ticket (it has a customer).
qint64 firstTicket()
{
    // An empty list does not crash here: value(0) gives an invalid QVariant, which turns into an
    // empty map and then id 0.
    return get("repairs_list").value("data").toList().value(0).toMap().value("r_id").toLongLong();
}
} // namespace

// Each test opens one settings page, finds its items by object name, acts on them, then checks the
// request that was posted and what other endpoints answer afterwards. QObject has to stay the
// first base class, because moc requires it under multiple inheritance.
class TestPrefsScreens : public QObject, public ShellScreen
{
    Q_OBJECT

    ScreenFixture fx;
    // Bound to a member of fx, so it has to be declared after it: members are initialised in
    // declaration order.
    TestService &service = fx.service;

    // The same endpoint serves a page's load (GET) and its save (POST), so the loads are left out
    // and index 0 is the first save. Callers use at(), which must not go past the end, so they
    // first wait for a visible result of the save, such as the toast or a new row.
    QList<RecordedRequest> posts(const QString &endpoint) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requestsTo(endpoint))
            if (r.method == "POST")
                out.append(r);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // Without animations an item is in its final place sooner, which the clicks and
        // screenshots depend on.
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    // The order matters. The session is reset before the sign-in, which it would otherwise undo.
    // The toast is emptied because several tests wait for "Saved", and one left over from the test
    // before would end that wait at once. The warning log is cleared last, so only warnings from
    // the test itself count.
    void init()
    {
        fx.reset();
        DemoData::install(service, 6);
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn(prefsScreensAccount(true));
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        // Closing comes before the log is read, so warnings raised while the shell is torn down
        // fail the test as well.
        close();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void screens_data()
    {
        // Ten rows for each language, 20 in all. "ready" is the item that shows the page has
        // loaded, and an empty "tab" leaves the page on the tab it opens with. "name" and the
        // language make up the screenshot's name, so that pair must be unique or one picture would
        // replace another.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<QString>("name");
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("fields %s", lang) << lang << "/settings/fields" << "" << QSize(1000, 1300) << "field:st_awaiting" << "fields";
            QTest::addRow("lists %s", lang) << lang << "/settings/lists" << "" << QSize(1000, 700) << "chip:Screen" << "lists";
            QTest::addRow("templates %s", lang) << lang << "/settings/templates" << "" << QSize(1000, 700) << "template:0" << "templates";
            QTest::addRow("presets %s", lang) << lang << "/settings/presets" << "" << QSize(1000, 900) << "preset:3" << "presets";
            for (const char *tab : {"regular", "thermal", "label", "scan"})
                QTest::addRow("print %s %s", tab, lang) << lang << "/settings/print" << tab << QSize(1000, 2300) << "paperCard" << QString("print-%1").arg(tab);
            QTest::addRow("sales %s", lang) << lang << "/settings/sales" << "" << QSize(1000, 800) << "salesSave" << "sales";
            // The same route as the print rows above but in a 420 wide window, with a name of its
            // own so that it does not collide with theirs.
            QTest::addRow("narrow print %s", lang) << lang << "/settings/print" << "" << QSize(420, 2600) << "paperCard" << "print-narrow";
        }
    }
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(QString, route);
        QFETCH(QString, tab);
        QFETCH(QSize, size);
        QFETCH(QString, ready);
        QFETCH(QString, name);
        open(size, language, route);
        QTRY_VERIFY2(item(ready), qPrintable(ready));
        if (!tab.isEmpty()) {
            QQuickItem *tabs = item("printTabs");
            QVERIFY(tabs);
            // The pill's number is the tab's position in this list: "label" is at 2, so pill_2 is
            // clicked. The list must keep the order of the pills on the page.
            QVERIFY(h->clickItem(shownIn(tabs, QStringLiteral("pill_%1").arg(QStringList{"regular", "thermal", "label", "scan"}.indexOf(tab)))));
            // The scan tab has an editor of its own; the three others share the profile editor.
            QTRY_VERIFY(item(tab == "scan" ? "scanEditor" : "profileEditor"));
        }
        QVERIFY(h->settle());
        h->grab(QStringLiteral("prefs-%1-%2").arg(name, language));
    }

    // A status switched off: saved, in the refreshed profile, in the repair form's lookups.
    void fields()
    {
        open({1000, 1300}, "en", "/settings/fields");
        QTRY_VERIFY(item("field:st_awaiting"));
        QVERIFY(h->settle());
        QQuickItem *save = item("saveButton");
        // hasAction follows whether there is something to save: false on load, true after the tap,
        // false again once saved. The same button pointer is used throughout.
        QVERIFY(!save->property("hasAction").toBool());
        // The first section's heading exists but is hidden, so it is fetched with findChild and
        // its visible flag is compared. The second section does show its heading.
        QCOMPARE(item("fieldsSection:0")->findChild<QQuickItem *>("sectionHeading")->isVisible(), false);
        QVERIFY(shownIn(item("fieldsSection:1"), "sectionHeading"));
        QVERIFY(SessionService::I().showField("st_awaiting"));

        QVERIFY(h->clickItem(item("field:st_awaiting")));
        QTRY_VERIFY(save->property("hasAction").toBool());
        QVERIFY(h->clickItem(save));
        QTRY_COMPARE(Toast::I().message(), QString("Saved"));
        QTRY_VERIFY(!save->property("hasAction").toBool());
        // The field must be sent as an explicit false. A key left out would give an invalid
        // QVariant, which does not equal QVariant(false).
        QCOMPARE(posts("settings_fields").at(0).json().value("fields").toMap().value("st_awaiting"), QVariant(false));
        // Checked without a wait: once the save button has lost its action, the session must
        // already hold the refreshed profile.
        QVERIFY(!SessionService::I().showField("st_awaiting"));
        // The repair form's lookups were never loaded: none were asked for.
        QCOMPARE(service.count("lookup_repair_form"), 0);
        // This is the first request to the lookup endpoint in this test, so it has to stay below
        // the count of 0.
        QCOMPARE(get("lookup_repair_form").value("field_show").toMap().value("st_awaiting"), QVariant(false));
    }

    void lists()
    {
        open({1000, 800}, "en", "/settings/lists");
        QTRY_VERIFY(item("chip:Screen"));
        QVERIFY(h->clickItem(shownIn(item("listsTabs"), "pill_1")));
        QTRY_VERIFY(item("chip:Charger"));
        type("listsAddField", "Stylus");
        QVERIFY(h->clickItem(item("listsAddButton")));
        QTRY_VERIFY(item("chip:Stylus"));
        // The field is emptied after a successful add, ready for the next entry.
        QCOMPARE(item("listsAddField")->property("text").toString(), QString());
        // The whole body is compared, so an extra key would fail too. The second pill's list goes
        // by the name "accessory".
        QCOMPARE(posts("store_lists").at(0).json(), (QVariantMap{{"action", "add"}, {"list", "accessory"}, {"name", "Stylus"}}));
        // The repair form offers it.
        QStringList offered;
        for (const QVariant &a : get("lookup_repair_form").value("accessories").toList())
            offered.append(a.toMap().value("name").toString());
        QVERIFY(offered.contains("Stylus"));

        QVERIFY(h->clickItem(shownIn(item("chip:Stylus"), "chipClose")));
        // Waiting for the chip to go also gives the delete request time to arrive before the
        // second post is read.
        QTRY_VERIFY(!item("chip:Stylus"));
        QCOMPARE(posts("store_lists").at(1).json().value("action").toString(), QString("delete"));
        QVERIFY(!item("listsAdminOnly"));
    }

    void listsForStaff()
    {
        // Replaces the owner signed in by init(). It has to happen before open(), so that the page
        // is built for the technician.
        ScreenFixture::signIn(prefsScreensAccount(false));
        open({1000, 700}, "en", "/settings/lists");
        // The checks below are mostly for things that are absent, and they would pass on a page
        // that is still empty. Waiting for a chip first makes them count.
        QTRY_VERIFY(item("chip:Screen"));
        QVERIFY(!item("listsAddRow"));
        QVERIFY(!shownIn(item("chip:Screen"), "chipClose"));
        QVERIFY(item("listsAdminOnly"));
    }

    // Tokens go to the end before the text ever had the caret, then to the caret and over
    // a selection; the saved template reaches a ticket's prepared messages.
    void templates()
    {
        open({1000, 1000}, "en", "/settings/templates");
        QTRY_VERIFY(item("template:0"));
        QVERIFY(h->clickItem(item("templatesAdd")));
        QTRY_VERIFY(item("templateFormSheet"));
        QVERIFY(h->settle());
        type("templateName", "Ready");
        QQuickItem *body = item("templateText");
        // The caret and the selection belong to the inner text item, which the field hands out
        // through its "editor" property.
        auto *editor = body->property("editor").value<QQuickItem *>();
        QVERIFY(h->clickItem(item("token:{client}")));
        QTRY_COMPARE(body->property("text").toString(), QString("{client}"));
        type("templateText", ", it is ready");
        QCOMPARE(body->property("text").toString(), QString("{client}, it is ready"));
        // With the caret at 0 the token goes in front of the text. "{track}" has 7 characters, so
        // the caret must end at 7, right behind it.
        editor->setProperty("cursorPosition", 0);
        QVERIFY(h->clickItem(item("token:{track}")));
        QCOMPARE(body->property("text").toString(), QString("{track}{client}, it is ready"));
        QCOMPARE(editor->property("cursorPosition").toInt(), 7);
        // "{track}" and "{client}" take 7 + 8 = 15 characters, and ", it" takes 4 more, so the
        // selection runs from 15 up to but not including 19. The token replaces exactly that,
        // leaving " is ready".
        QVERIFY(QMetaObject::invokeMethod(editor, "select", Q_ARG(int, 15), Q_ARG(int, 19))); // ", it"
        QVERIFY(h->clickItem(item("token:{device}")));
        QCOMPARE(body->property("text").toString(), QString("{track}{client}{device} is ready"));
        h->grab("prefs-template-form-en");

        QVERIFY(h->clickItem(item("templateSave")));
        QTRY_VERIFY(!item("templateFormSheet"));
        QTRY_VERIFY(item("template:1"));
        QCOMPARE(posts("templates").at(0).json(),
                 (QVariantMap{{"action", "add"}, {"title", "Ready"}, {"body", "{track}{client}{device} is ready"}}));

        // Among a ticket's customer messages, filled with its data.
        const QVariantMap detail = get("repairs_detail", {{"id", firstTicket()}});
        const QVariantMap ticket = detail.value("repair").toMap();
        const QVariantList prepared = detail.value("whatsapp").toMap().value("templates").toList();
        // The demo's own template plus the new one, which comes second.
        QCOMPARE(prepared.size(), 2);
        QCOMPARE(prepared.at(1).toMap().value("title").toString(), QString("Ready"));
        // The template has no spaces between its three tokens, so the expected text joins track,
        // client name and device title directly.
        QCOMPARE(prepared.at(1).toMap().value("text").toString(),
                 ticket.value("track").toString() + ticket.value("client").toMap().value("name").toString()
                     + ticket.value("device_title").toString() + " is ready");
    }

    void presets()
    {
        open({1000, 1000}, "en", "/settings/presets");
        QTRY_VERIFY(item("preset:3"));
        // A preset's own currency.
        QCOMPARE(shownIn(item("preset:3"), "presetAmount")->property("text").toString(), QString::fromUtf8("€90"));
        type("presetName", "Screen glass");
        // A decimal comma is accepted: "12,5" is posted as the number 12.5 and shown with two
        // decimals as $12.50.
        type("presetCost", "12,5");
        QVERIFY(h->clickItem(item("presetAdd")));
        QTRY_VERIFY(item("preset:4"));
        QCOMPARE(shownIn(item("preset:4"), "presetAmount")->property("text").toString(), QString("$12.50"));
        QCOMPARE(item("presetName")->property("text").toString(), QString());
        QCOMPARE(item("presetCost")->property("text").toString(), QString());
        QCOMPARE(posts("fault_presets").at(0).json().value("cost").toDouble(), 12.5);
        // The repair form's fault search finds it.
        const QVariantList found = get("lookup_fault_presets", {{"q", "glass"}}).value("data").toList();
        // Exactly one hit also shows that the search filters, as the presets from the demo data
        // are not returned.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).toMap().value("title").toString(), QString("Screen glass"));
    }

    void print()
    {
        open({1000, 2400}, "en", "/settings/print");
        QTRY_VERIFY(item("paper:a4"));
        QVERIFY(h->settle());
        // A group the client does not know is not offered.
        QVERIFY(!item("paper:env_dl"));
        QVERIFY(h->clickItem(item("paper:a4")));
        QTRY_VERIFY(item("paper:a4")->property("selected").toBool());
        QVERIFY(item("saveButton")->property("hasAction").toBool());
        // "Custom" keeps the sheet's size and shows it in its fields.
        QVERIFY(!item("customWidth"));
        // The fields start from the paper chosen just before, so A4 gives 210 and 297.
        QVERIFY(h->clickItem(item("paper:custom")));
        QTRY_VERIFY(item("customWidth"));
        QCOMPARE(item("customWidth")->property("text").toString(), QString("210"));
        QCOMPARE(item("customHeight")->property("text").toString(), QString("297"));
        // Back to A4, as the save further down is expected to send "a4" and not "custom".
        QVERIFY(h->clickItem(item("paper:a4")));
        QTRY_VERIFY(!item("customWidth"));
        // A slider moved with the keyboard stores its step.
        QQuickItem *margin = shownIn(item("slider:margin_mm"), "sliderControl");
        // Key presses go to the item with focus, so the slider needs it first. One press of the
        // right arrow adds a step of 0.5, taking the margin from 3 to 3.5 mm.
        margin->forceActiveFocus();
        QTest::keyClick(&h->view(), Qt::Key_Right);
        QTRY_COMPARE(shownIn(item("slider:margin_mm"), "sliderValue")->property("text").toString(), QString("3.5 mm"));
        QVERIFY(h->clickItem(item("copiesMore")));
        QTRY_COMPARE(item("copiesValue")->property("text").toString(), QString("2"));
        // The orientation and a field of the print follow their taps.
        QVERIFY(h->clickItem(item("orientation:landscape")));
        QTRY_VERIFY(item("orientation:landscape")->property("selected").toBool());
        QVERIFY(!item("orientation:portrait")->property("selected").toBool());
        // The field must start selected, or the tap below would switch it on and the save would
        // not carry false.
        QVERIFY(item("printField:qr")->property("selected").toBool());
        QVERIFY(h->clickItem(item("printField:qr")));
        QTRY_VERIFY(!item("printField:qr")->property("selected").toBool());

        // A title typed on the ticket tab stays there across tab switches.
        QVERIFY(h->clickItem(shownIn(item("printTabs"), "pill_1")));
        QTRY_COMPARE(item("printTitle")->property("text").toString(), QString());
        type("printTitle", "Bench ticket");
        // The other profile's title must still be empty: each profile keeps its own text, and the
        // shared field shows that of the current tab.
        QVERIFY(h->clickItem(shownIn(item("printTabs"), "pill_0")));
        QTRY_COMPARE(item("printTitle")->property("text").toString(), QString());
        QVERIFY(h->clickItem(shownIn(item("printTabs"), "pill_1")));
        QTRY_COMPARE(item("printTitle")->property("text").toString(), QString("Bench ticket"));

        QVERIFY(h->clickItem(shownIn(item("printTabs"), "pill_3")));
        QTRY_VERIFY(item("scanAction:list_client"));
        QVERIFY(h->clickItem(item("scanAction:list_client")));
        // Saved from the scan tab, yet the single request carries the edits made on the regular
        // and ticket tabs as well.
        QVERIFY(h->clickItem(item("saveButton")));
        QTRY_COMPARE(Toast::I().message(), QString("Saved"));
        const QVariantMap sent = posts("settings_print").at(0).json().value("settings").toMap();
        QCOMPARE(sent.value("regular").toMap().value("paper").toString(), QString("a4"));
        QCOMPARE(sent.value("regular").toMap().value("copies").toInt(), 2);
        QCOMPARE(sent.value("regular").toMap().value("margin_mm").toDouble(), 3.5);
        QCOMPARE(sent.value("regular").toMap().value("orientation").toString(), QString("landscape"));
        QCOMPARE(sent.value("regular").toMap().value("fields").toMap().value("qr").toBool(), false);
        QCOMPARE(sent.value("thermal").toMap().value("title_text").toString(), QString("Bench ticket"));
        QCOMPARE(sent.value("scan").toMap().value("action").toString(), QString("list_client"));
        // One load and one save make 2; a reload would make it 3.
        QCOMPARE(service.count("settings_print"), 2); // no reload after the save

        // The next ticket print follows; the scan lookup answers with the saved action.
        const QVariantMap printed = get("repairs_print", {{"id", firstTicket()}}).value("settings").toMap();
        // The width was never typed: choosing A4 stored its 210 mm along with the paper's key.
        QCOMPARE(printed.value("regular").toMap().value("width_mm").toDouble(), 210.0);
        QCOMPARE(printed.value("thermal").toMap().value("title_text").toString(), QString("Bench ticket"));
        const QVariantMap ticket = get("repairs_detail", {{"id", firstTicket()}}).value("repair").toMap();
        // With "list_client" saved, scanning a ticket's code answers with the client's name to
        // search for, not just with the action.
        const QVariantMap scanned = get("repairs_lookup_track", {{"code", ticket.value("track")}});
        QCOMPARE(scanned.value("action").toString(), QString("list_client"));
        QCOMPARE(scanned.value("search").toString(), ticket.value("client").toMap().value("name").toString());
    }

    void sales()
    {
        open({1000, 800}, "en", "/settings/sales");
        QTRY_VERIFY(item("salesSave"));
        // The starting state is checked first, so that the tap on roll_58 is known to be a real
        // change.
        QVERIFY(item("salesPaper:roll_80")->property("selected").toBool());
        QCOMPARE(item("salesFooter")->property("text").toString(), QString("Thank you for your visit"));
        QVERIFY(h->clickItem(item("salesEnabled")));
        QVERIFY(h->clickItem(item("salesPaper:roll_58")));
        QVERIFY(h->clickItem(item("salesSave")));
        QTRY_COMPARE(Toast::I().message(), QString("Saved"));
        const QVariantMap body = posts("sales_settings").at(0).json();
        // The switch is sent as a number, 0 for off, while the paper sits one level down in
        // "receipt".
        QCOMPARE(body.value("enabled").toInt(), 0);
        QCOMPARE(body.value("receipt").toMap().value("paper").toString(), QString("roll_58"));
        // The Sales section goes with the permission.
        QVERIFY(!SessionService::I().can("sales"));
    }
};

// The moc include below has to follow the class, because a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same file.
QTEST_MAIN(TestPrefsScreens)
#include "tst_prefs_screens.moc"

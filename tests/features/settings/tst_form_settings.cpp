// The repair form's settings against the loopback service: the field page's sections, the
// reading of switches and the save (profile refresh, lookups reloaded only when they exist);
// the value lists' add and delete with the reload; token insertion and the template bodies;
// preset amounts and rows.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/repairs/repair_lookups.h"
#include "features/settings/fields_settings_controller.h"
#include "features/settings/lists_settings_controller.h"
#include "features/settings/presets_settings_controller.h"
#include "features/settings/templates_settings_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The row keys of each section, "heading|key1,key2" ("-" for a section without heading).
QStringList formSettingsShape(const QVariantList &sections)
{
    // Flattens each section to one string so a whole page can be compared with QCOMPARE. A hidden
    // heading gives "-", while a heading that is shown but empty gives nothing before the bar, so
    // "-|pass" and "|pass" are different results.
    QStringList out;
    for (const QVariant &s : sections) {
        const FieldSection m = s.value<FieldSection>();
        QStringList keys;
        for (const QVariant &r : m.rows)
            keys.append(r.value<FieldSwitchRow>().key);
        out.append((m.showHeading ? m.heading : QString("-")) + '|' + keys.join(','));
    }
    return out;
}

// The sample answer shared by fieldRows, fieldSwitchesAndBody and fieldSave. Its values mix JSON
// true and false with 1, "1" and "true" to test how strictly a switch is read. "plate" stands in a
// group but not in `fields`, and only two keys have labels, so the fallbacks are exercised too.
QVariantMap fieldsReply()
{
    return {{"fields", QVariantMap{{"pass", true}, {"serial", 1}, {"notes", "1"}, {"photo", "true"}, {"st_awaiting", false},
                                   {"st_rejected", true}}},
            {"labels", QVariantMap{{"pass", "Password"}, {"st_awaiting", "Awaiting approval"}}},
            {"groups", QVariantMap{{"form", QVariantList{"pass", "serial", "notes", "photo", "plate"}},
                                   {"statuses", QVariantList{"st_awaiting", "st_rejected"}}}},
            {"group_labels", QVariantMap{{"form", "Form"}, {"statuses", "Statuses"}}}};
}
} // namespace

// The tests share one loopback service and the application's singletons. Each test scripts its own
// answers and then checks exact request counts and positions, which works only because init()
// empties the recorded requests and the session state first.
class TestFormSettings : public QObject
{
    Q_OBJECT

    TestService service;
    // Handed to Toast as its overlay in initTestCase(), since these tests build no window. As a
    // member it lives through all the tests.
    QObject toastOverlay;

private slots:
    // Runs once. The language is fixed to English because later checks compare literal texts such
    // as "Saved" and "This field is required". The service is started before its base address is
    // read and given to AppConfig.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    // Order matters: the service has to go quiet before its scripts and requests are cleared, or a
    // late request from the previous test could be counted in this one. Signing in comes after the
    // session reset, which would otherwise undo it.
    void init()
    {
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        // Drops scoped objects left by an earlier test. fieldSave depends on this, as it expects
        // to find no RepairLookups at first.
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn("admin", {{"settings", true}});
        Toast::I().reset();
        // templateFlows scripts the answers of sheets; each test starts with no presenter set.
        SheetHost::I().setPresenter(nullptr);
    }

    // --- fields ---

    void fieldSections_data()
    {
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<QStringList>("sections");
        // Written with "serial" first, but QVariantMap keeps its keys sorted, so the row without
        // groups expects pass, serial, st_rejected.
        const QVariantMap fields{{"serial", true}, {"pass", false}, {"st_rejected", true}};
        QTest::newRow("no groups: one unnamed section, every key")
            << QVariantMap{{"fields", fields}} << QStringList{"-|pass,serial,st_rejected"};
        // Group "a" does have the label "Inputs", yet its section is expected as "-": the first
        // section hides its heading even when it has one.
        QTest::newRow("three sections: headings from the second on")
            << QVariantMap{{"fields", fields},
                           {"groups", QVariantMap{{"a", QVariantList{"serial"}}, {"b", QVariantList{"pass"}},
                                                  {"c", QVariantList{"st_rejected"}}}},
                           {"group_labels", QVariantMap{{"a", "Inputs"}, {"b", "Secrets"}, {"c", "Statuses"}}}}
            << QStringList{"-|serial", "Secrets|pass", "Statuses|st_rejected"};
        // "vin" is not among the fields, so "a" keeps only "pass". "b" holds a text instead of a
        // list and becomes a section with no rows, "|". There are no group labels, so "c" shows an
        // empty heading, "|serial".
        QTest::newRow("listed keys the fields lack, a group that is no list, a missing heading")
            << QVariantMap{{"fields", fields},
                           {"groups", QVariantMap{{"a", QVariantList{"vin", "pass"}}, {"b", "serial"}, {"c", QVariantList{"serial"}}}}}
            << QStringList{"-|pass", "|", "|serial"};
    }
    void fieldSections()
    {
        QFETCH(QVariantMap, reply);
        QFETCH(QStringList, sections);
        // sectionsOf() is a static function of the reply, so the grouping is tested without a
        // controller or a request.
        QCOMPARE(formSettingsShape(FieldsSettingsController::sectionsOf(reply)), sections);
    }

    void fieldRows()
    {
        // Sections follow the sorted group keys: "form" is at 0 and "statuses" at 1. Rows keep the
        // order of the group's list, so "pass" is the first row.
        const QVariantList sections = FieldsSettingsController::sectionsOf(fieldsReply());
        const FieldSwitchRow first = sections.at(0).value<FieldSection>().rows.at(0).value<FieldSwitchRow>();
        QCOMPARE(first.label, QString("Password"));
        // An input key has no status. Only a key such as "st_awaiting" gives one, which is the key
        // without its "st_" prefix.
        QCOMPARE(first.status, QString());
        const FieldSwitchRow status = sections.at(1).value<FieldSection>().rows.at(0).value<FieldSwitchRow>();
        QCOMPARE(status.key, QString("st_awaiting"));
        QCOMPARE(status.status, QString("awaiting"));
        // A key without a name shows the key.
        QCOMPARE(sections.at(1).value<FieldSection>().rows.at(1).value<FieldSwitchRow>().label, QString("st_rejected"));
        // Known inputs have their own icons; the vehicle keys and unknown keys share one.
        QVERIFY(FieldsSettingsController::iconOf("pass") != FieldsSettingsController::iconOf("serial"));
        QCOMPARE(FieldsSettingsController::iconOf("vin"), FieldsSettingsController::iconOf("anything"));
    }

    // Only the JSON true is on; 1, "1" and "true" read (and are saved) as off.
    void fieldSwitchesAndBody()
    {
        const FieldSwitches switches = FieldSwitches::fromJson(fieldsReply().value("fields").toMap());
        QCOMPARE(switches.values.value("pass"), true);
        // The default given to value() is true, so a key that was dropped while reading fails here
        // instead of passing as off.
        for (const char *off : {"serial", "notes", "photo", "st_awaiting"})
            QCOMPARE(switches.values.value(off, true), false);
        // The body is built from the switches as read, not from the raw reply, so a value that
        // arrived as "1" goes back as false.
        const QVariantMap body = FieldsSettingsController::saveBody(switches);
        QCOMPARE(body.keys(), QStringList{"fields"});
        // Only the keys of `fields` (not "plate", listed by a group only).
        QCOMPARE(body.value("fields").toMap().keys(),
                 (QStringList{"notes", "pass", "photo", "serial", "st_awaiting", "st_rejected"}));
    }

    // Walks one controller through four saves: without lookups, with lookups loaded, with a
    // failing profile refresh and with a refused POST. The request counts add up from step to
    // step, so a request added or removed early on shifts the later numbers.
    void fieldSave()
    {
        // Reading and saving use the same endpoint and differ only in the method. The POST answers
        // with no fields, so the values checked after the save can come only from the controller.
        service.on("settings_fields", [](const RecordedRequest &r) {
            return r.method == "GET" ? TestReply::ok(fieldsReply()) : TestReply::ok();
        });
        // The refreshed profile turns "st_awaiting" off. The showField() check after the save
        // therefore proves that the new profile was applied, not just requested.
        QVariantMap me = ScreenFixture::profile("admin", {{"settings", true}});
        me.insert("field_show", QVariantMap{{"st_awaiting", false}});
        service.on("auth_me", TestReply::ok(me));
        service.on("lookup_repair_form", TestReply::ok({{"fault_types", QVariantList{}}}));

        FieldsSettingsController c;
        c.start();
        QTRY_VERIFY(c.hasReply());
        QVERIFY(!c.dirty());
        QCOMPARE(c.switches().values.value("serial", true), false);

        // Toggling back to the loaded value still leaves Save on.
        c.toggle("serial", true);
        c.toggle("serial", false);
        QVERIFY(c.dirty());
        c.toggle("photo", true);

        // No lookups were ever loaded: the save sends no lookups request and creates none.
        awaitTask(c.saveTask());
        // A count of zero proves something only once a stray request has had time to arrive, so a
        // round trip to the service comes before the counts.
        Quiet::roundTrip(service);
        const QVariantMap sent = service.last("settings_fields").json().value("fields").toMap();
        QCOMPARE(sent.value("photo"), QVariant(true));
        // "serial" came as 1 and "notes" as "1". Both leave as a real false, "serial" after being
        // toggled on and off and "notes" without being touched.
        QCOMPARE(sent.value("serial"), QVariant(false));
        QCOMPARE(sent.value("notes"), QVariant(false));
        QCOMPARE(service.count("auth_me"), 1);
        QVERIFY(!SessionService::I().showField("st_awaiting"));
        QCOMPARE(service.count("lookup_repair_form"), 0);
        QVERIFY(!Scoped::find<RepairLookups>());
        QCOMPARE(Toast::I().message(), QString("Saved"));
        QVERIFY(!c.dirty());
        QVERIFY(!c.saving());
        // The page keeps what it sent.
        QCOMPARE(service.count("settings_fields"), 2);
        QCOMPARE(c.switches().values.value("photo"), true);

        // With the form's lookups loaded once, a save reloads them.
        RepairLookups *lookups = Scoped::put<RepairLookups>();
        (void)awaitTask(lookups->ensure());
        // This single request comes from ensure() above. It is the base for the next count, where
        // the reload makes it 2.
        QCOMPARE(service.count("lookup_repair_form"), 1);
        c.toggle("notes", true);
        awaitTask(c.saveTask());
        // Polled with QTRY, so the check does not rely on the reload being over when the save task
        // ends.
        QTRY_COMPARE(service.count("lookup_repair_form"), 2);

        // The POST taken but the profile refresh failing: its error, no lookups reload,
        // Save stays on.
        service.on("auth_me", TestReply::refusal("server_busy", 500));
        // From here auth_me fails while settings_fields still accepts the POST. The toast is reset
        // because "Saved" from the previous save could otherwise be taken for the result of this
        // one.
        c.toggle("pass", false);
        Toast::I().reset();
        awaitTask(c.saveTask());
        Quiet::roundTrip(service);
        QCOMPARE(service.count("lookup_repair_form"), 2);
        QVERIFY(c.dirty());
        QVERIFY(Toast::I().message() != QString("Saved"));
        QVERIFY(!Toast::I().message().isEmpty());

        // A refused POST: no refresh at all.
        const int refreshes = service.count("auth_me");
        // The switches are still dirty from the failed refresh, so this save needs no new toggle.
        service.on("settings_fields", TestReply::refusal("forbidden", 403));
        awaitTask(c.saveTask());
        Quiet::roundTrip(service);
        QCOMPARE(service.count("auth_me"), refreshes);
        QVERIFY(c.dirty());
    }

    // --- lists ---

    void lists()
    {
        // The service keeps the handler after this function returns, so the lists are held by
        // shared pointers that the handler copies. One id is a number and the other a text, to
        // show that both go back in the form they came in.
        auto faults = std::make_shared<QVariantList>(QVariantList{QVariantMap{{"id", 7}, {"name", "Screen"}}});
        auto accessories = std::make_shared<QVariantList>(QVariantList{QVariantMap{{"id", "a-1"}, {"name", "Case"}}});
        service.on("store_lists", [faults, accessories](const RecordedRequest &r) {
            const QVariantMap b = r.json();
            // Picks the list a POST changes. A GET does not use the choice, as it answers with
            // both lists.
            QVariantList &list = b.value("list") == "fault" ? *faults : *accessories;
            // can_edit comes as the text "1" and still allows editing, unlike the field switches,
            // where only the JSON true counts.
            if (r.method == "GET")
                return TestReply::ok({{"fault_types", *faults}, {"accessories", *accessories}, {"can_edit", "1"}});
            if (b.value("action") == "add") {
                if (b.value("name") == "Case")
                    return TestReply::refusal("duplicate_name", 422);
                list.append(QVariantMap{{"id", 99}, {"name", b.value("name")}});
            } else {
                // QVariant compares numbers by value, so the stored int 7 matches the 64-bit 7
                // read from the request's JSON.
                list.removeIf([&b](const QVariant &v) { return v.toMap().value("id") == b.value("id"); });
            }
            return TestReply::ok();
        });

        ListsSettingsController c;
        QVERIFY(!c.canEdit()); // until the first answer
        c.start();
        QTRY_VERIFY(c.hasReply());
        QVERIFY(c.canEdit());
        QCOMPARE(c.tab(), QString("fault"));
        QCOMPARE(c.counts().fault, 1);
        QCOMPARE(c.counts().accessory, 1);

        // Only spaces: nothing sent, the field is left as it is.
        QVERIFY(!c.add("   "));
        // add() has already returned false; the round trip makes sure that no request was sent all
        // the same. The count of 1 is the first GET.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("store_lists"), 1);

        // Adding on the accessory tab: list "accessory", the name trimmed, then the reload.
        c.setTab("accessory");
        QCOMPARE(c.items().size(), 1);
        QVERIFY(c.add(" Charger "));
        // Busy is set before add() returns and stays set until the reload is done, so waiting for
        // it to clear is enough to check the new items.
        QVERIFY(c.busy());
        QTRY_VERIFY(!c.busy());
        const QList<RecordedRequest> posts = [this] {
            QList<RecordedRequest> out;
            for (const RecordedRequest &r : service.requestsTo("store_lists"))
                if (r.method == "POST")
                    out.append(r);
            return out;
        }();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.at(0).json(), (QVariantMap{{"action", "add"}, {"list", "accessory"}, {"name", "Charger"}}));
        QCOMPARE(service.count("store_lists"), 3); // GET, POST, GET
        QCOMPARE(c.items().size(), 2);
        QCOMPARE(c.items().at(1).value<ListEntry>().name, QString("Charger"));

        // Deleting sends the id exactly as it came: a text here, a number on the other tab.
        c.remove(0);
        QVERIFY(c.busy());
        QTRY_VERIFY(!c.busy());
        QCOMPARE(service.count("store_lists"), 5);
        // Requests so far are GET, add, GET, delete, GET, which puts the delete at index 3. The
        // next delete and its reload bring the total to 7, with that delete at index 5.
        QCOMPARE(service.requestsTo("store_lists").at(3).json(),
                 (QVariantMap{{"action", "delete"}, {"list", "accessory"}, {"id", "a-1"}}));
        QCOMPARE(c.counts().of("accessory"), 1);
        c.setTab("fault");
        c.remove(0);
        QTRY_VERIFY(!c.busy());
        QCOMPARE(service.count("store_lists"), 7);
        const QVariantMap byNumber = service.requestsTo("store_lists").at(5).json();
        // Qt reads a whole JSON number as LongLong. An id sent as a text would have the type
        // QString and fail here, even though toLongLong() would still give 7.
        QCOMPARE(byNumber.value("id").typeId(), QMetaType::LongLong);
        QCOMPARE(byNumber.value("id").toLongLong(), 7);
        QVERIFY(c.items().isEmpty());

        // A refusal: its toast, no reload.
        c.setTab("accessory");
        QVERIFY(c.add("Case"));
        QTRY_VERIFY(!c.busy());
        Quiet::roundTrip(service);
        // The seven earlier requests and the refused POST; a reload would have made nine.
        QCOMPARE(service.count("store_lists"), 8);
        QCOMPARE(Toast::I().message(), ApiException::errorText("duplicate_name"));
    }

    void listsReadOnly()
    {
        service.on("store_lists", TestReply::ok({{"fault_types", QVariantList{QVariantMap{{"id", 1}, {"name", "Screen"}}}},
                                                 {"accessories", QVariantList{}},
                                                 {"can_edit", false}}));
        ListsSettingsController c;
        c.start();
        // canEdit() is also false before the first answer, so the check means something only after
        // the reply has arrived.
        QTRY_VERIFY(c.hasReply());
        QVERIFY(!c.canEdit());
        QCOMPARE(c.counts().fault, 1);
        QCOMPARE(c.counts().accessory, 0);
    }

    // --- templates ---

    void tokenInsert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        // The token "{name}" has six characters, so the expected caret is the place of insertion
        // plus six.
        QTest::addColumn<int>("caret");
        // "Hello world" has eleven characters.
        QTest::newRow("caret after the sixth") << "Hello world" << 6 << 6 << "Hello {name}world" << 12;
        // Characters 6 to 11, "world", are replaced by the token, and the caret lands behind it at
        // 6 + 6 = 12.
        QTest::newRow("last five selected") << "Hello world" << 6 << 11 << "Hello {name}" << 12;
        // The same selection with its ends swapped: start 11 and end 6 must be put in order before
        // the text is cut.
        QTest::newRow("selection made backwards") << "Hello world" << 11 << 6 << "Hello {name}" << 12;
        QTest::newRow("caret at 0") << "Hello world" << 0 << 0 << "{name}Hello world" << 6;
        QTest::newRow("never focused: at the end") << "Hello world" << -1 << -1 << "Hello world{name}" << 17;
        // One negative side is enough to count as no position. The start of 1 is ignored and the
        // token goes to the end, leaving the caret at 2 + 6 = 8.
        QTest::newRow("one side negative") << "Hi" << 1 << -1 << "Hi{name}" << 8;
        QTest::newRow("empty text") << "" << -1 << -1 << "{name}" << 6;
        // Both positions lie beyond the two characters of "Hi" and are brought back to its length,
        // so the token is appended.
        QTest::newRow("past the end") << "Hi" << 5 << 9 << "Hi{name}" << 8;
    }
    void tokenInsert()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        const TokenInsert::Result r = TokenInsert::apply(text, start, end, "{name}");
        QCOMPARE(r.text, result);
        QCOMPARE(r.caret, caret);
    }

    void templateBodies()
    {
        const MessageTemplate existing = MessageTemplate::fromJson({{"tmpl_id", "t-9"}, {"tmpl_title", "Old"}, {"tmpl_body", "Old text"}});
        // Adding: no id; the texts trimmed of spaces, tabs and line breaks.
        QCOMPARE(TemplateFormController::saveBody({}, "  Ready \t", "\nYour {device} is ready. \n").value(),
                 (QVariantMap{{"action", "add"}, {"title", "Ready"}, {"body", "Your {device} is ready."}}));
        // Editing: the id as received.
        QCOMPARE(TemplateFormController::saveBody(existing, "New", "Text").value(),
                 (QVariantMap{{"action", "edit"}, {"id", "t-9"}, {"title", "New"}, {"body", "Text"}}));
        // A title or a text that is blank after trimming gives no body at all, which is how the
        // form knows not to send anything.
        QVERIFY(!TemplateFormController::saveBody({}, "   ", "Text"));
        QVERIFY(!TemplateFormController::saveBody({}, "Name", " \n "));
    }

    void templateFlows()
    {
        auto stored = std::make_shared<QVariantList>(
            QVariantList{QVariantMap{{"tmpl_id", 4}, {"tmpl_title", "Pick-up"}, {"tmpl_body", "Come by, {client}"}}});
        // A POST is accepted but changes nothing in the stored list. The reloads below are
        // therefore proved by counting requests, and row 0 is still there for the second removal.
        service.on("templates", [stored](const RecordedRequest &r) {
            if (r.method == "GET")
                return TestReply::ok({{"data", *stored}, {"placeholders", QVariantMap{{"{client}", "Client"}, {"{track}", 5}}}});
            return TestReply::ok();
        });
        TemplatesSettingsController page;
        page.start();
        QTRY_VERIFY(page.hasReply());
        QCOMPARE(page.templates().size(), 1);

        // A blank name: the required message under the text, nothing sent.
        TemplateFormController form;
        form.setTokens(page.tokens());
        // The tokens follow the sorted placeholder keys, and the label that came as the number 5
        // is turned into text.
        QCOMPARE(page.tokens(), (QList<TemplateToken>{{"{client}", "Client"}, {"{track}", "5"}}));
        QCOMPARE(form.chips().size(), 2);
        QVERIFY(form.isNew());
        QVERIFY(!awaitTask(form.saveTask("  ", "Text")));
        QCOMPARE(form.bodyError(), QString("This field is required"));
        Quiet::roundTrip(service);
        QCOMPARE(service.count("templates"), 1);

        // Saved: the toast and the signal the sheet closes on.
        QSignalSpy saved(&form, &TemplateFormController::saved);
        QVERIFY(awaitTask(form.saveTask("Ready", "Ready, {client}")));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(Toast::I().message(), QString("Saved"));

        // The page opens the sheet with the template and the tokens, and reloads only when
        // the sheet closed with true.
        auto sheets = SheetHost::I().setScriptedAnswers({QVariant(), true});
        // Takes the first scripted answer, an empty QVariant, which stands for a dismissed sheet.
        awaitTask(page.formTask(page.templateList().at(0)));
        Quiet::roundTrip(service);
        // The page's first GET and the form's own POST make two.
        QCOMPARE(service.count("templates"), 2); // dismissed: no reload
        // An empty argument opens the sheet for a new template. The scripted answer is true, so
        // the page reloads although this sheet sent nothing itself.
        awaitTask(page.formTask({}));
        QTRY_COMPARE(service.count("templates"), 3);
        QCOMPARE(sheets->requests.at(0).name, QString("TemplateFormSheet"));
        QCOMPARE(sheets->requests.at(0).args.value("templ").value<MessageTemplate>().id.toInt(), 4);
        QCOMPARE(sheets->requests.at(0).args.value("chips").toList().size(), 2);

        // Deleting asks first; yes sends the id, then reloads.
        SheetHost::I().setScriptedAnswers({false, true});
        // The first scripted answer is false: the deletion is declined and the count stays at 3.
        awaitTask(page.removeTask(0));
        Quiet::roundTrip(service);
        QCOMPARE(service.count("templates"), 3);
        awaitTask(page.removeTask(0));
        QTRY_COMPARE(service.count("templates"), 5);
        // Index 3 follows the first GET, the form's POST and the reload after the second sheet.
        // The id goes back as the number 4.
        QCOMPARE(service.requestsTo("templates").at(3).json(), (QVariantMap{{"action", "delete"}, {"id", 4}}));
    }

    // --- presets ---

    void presetAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("cost");
        // An empty amount is accepted as a cost of 0, and so is "abc" below. Only a blank title
        // stops the body from being built.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("comma decimal") << "12,5" << 12.5;
        QTest::newRow("point decimal") << "40.25" << 40.25;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٠") << 120.0;
        QTest::newRow("not a number") << "abc" << 0.0;
    }
    void presetAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(double, cost);
        const QVariantMap body = PresetsSettingsController::addBody(" Screen ", amount).value();
        QCOMPARE(body.value("action").toString(), QString("add"));
        QCOMPARE(body.value("title").toString(), QString("Screen"));
        QCOMPARE(body.value("cost").toDouble(), cost);
        // The body leaves the currency out, whatever the amount looks like.
        QVERIFY(!body.contains("currency"));
    }

    void presetRowsAndFlow()
    {
        // A cost that is no number shows 0; a preset's own currency wins over the store's.
        QCOMPARE(PresetsSettingsController::rowOf({{"title", "A"}, {"cost", "n/a"}}, "USD").amount,
                 QString("$0"));
        // An amount with a fraction is shown with two decimals, 12.5 as "€12.50", while a whole
        // one has none, as in "$0" and "$45".
        QCOMPARE(PresetsSettingsController::rowOf({{"title", "B"}, {"cost", "12.5"}, {"currency", "EUR"}}, "USD").amount,
                 QString("€12.50"));
        QVERIFY(!PresetsSettingsController::addBody("   ", "10"));

        auto stored = std::make_shared<QVariantList>();
        service.on("fault_presets", [stored](const RecordedRequest &r) {
            const QVariantMap b = r.json();
            if (r.method == "GET")
                return TestReply::ok({{"data", *stored}});
            if (b.value("action") == "add") {
                if (b.value("title") == "Dup")
                    return TestReply::refusal("duplicate_name", 422);
                // Ids start at 30 plus the current size, so the first preset gets 30, the id
                // expected in the delete request below.
                stored->append(QVariantMap{{"preset_id", 30 + stored->size()}, {"title", b.value("title")}, {"cost", b.value("cost")}});
            } else {
                stored->removeIf([&b](const QVariant &v) { return v.toMap().value("preset_id") == b.value("id"); });
            }
            return TestReply::ok();
        });
        PresetsSettingsController c;
        c.start();
        QTRY_VERIFY(c.hasReply());
        QVERIFY(c.rows().isEmpty());
        QSignalSpy added(&c, &PresetsSettingsController::added);

        QVERIFY(awaitTask(c.addTask("Battery", "45")));
        QCOMPARE(added.size(), 1);
        // Checked without polling, so addTask() must not finish before the reload has filled the
        // rows.
        QCOMPARE(c.rows().size(), 1);
        QCOMPARE(c.rows().at(0).value<PresetRow>().title, QString("Battery"));
        QCOMPARE(c.rows().at(0).value<PresetRow>().amount, QString("$45"));
        QVERIFY(!c.busy());

        // A refusal keeps the fields (no signal) and does not reload.
        QVERIFY(!awaitTask(c.addTask("Dup", "1")));
        QCOMPARE(added.size(), 1);
        // GET, add, reload and the refused add. A reload after the refusal would make five.
        QCOMPARE(service.count("fault_presets"), 4);

        // Delete: at once, the id as received, then the reload.
        awaitTask(c.removeTask(0));
        QTRY_COMPARE(service.count("fault_presets"), 6);
        // The delete is the fifth request, index 4, and its reload is the sixth.
        QCOMPARE(service.requestsTo("fault_presets").at(4).json(), (QVariantMap{{"action", "delete"}, {"id", 30}}));
        QTRY_VERIFY(c.rows().isEmpty());
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output has to be included
// after it; without that include the program does not link.
QTEST_MAIN(TestFormSettings)
#include "tst_form_settings.moc"

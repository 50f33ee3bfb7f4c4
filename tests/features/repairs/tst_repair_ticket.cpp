// The repair ticket decoded from the map the service sends, with its own rules.
#include "core/i18n/app_translations.h"
#include "domain/repairs/repair_ticket.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace {
using Reader = std::function<QVariant(const RepairTicket &)>;

// Maps the reader name in a data row to a function that pulls one member out of a decoded ticket.
// Wrapping each result in a QVariant lets numbers, flags, texts and lists share the single
// readers() test. A row that checks a member not listed here needs an entry added first.
const QHash<QString, Reader> &readerTable()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The lambdas capture nothing and work only on the ticket passed to them.
    static const QHash<QString, Reader> r{
        {"id", [](const RepairTicket &t) { return QVariant(t.id); }},
        {"track", [](const RepairTicket &t) { return QVariant(t.track); }},
        {"status", [](const RepairTicket &t) { return QVariant(t.status()); }},
        {"isOverdue", [](const RepairTicket &t) { return QVariant(t.overdue); }},
        {"canEdit", [](const RepairTicket &t) { return QVariant(t.canEdit); }},
        {"clientName", [](const RepairTicket &t) { return QVariant(t.client.name); }},
        {"clientPhone", [](const RepairTicket &t) { return QVariant(t.client.phone); }},
        {"clientId", [](const RepairTicket &t) { return QVariant(t.client.id); }},
        {"hasTechnician", [](const RepairTicket &t) { return QVariant(t.hasTechnician()); }},
        {"technicianName", [](const RepairTicket &t) { return QVariant(t.technician.name); }},
        {"deviceTitle", [](const RepairTicket &t) { return QVariant(t.deviceTitle()); }},
        {"modelId", [](const RepairTicket &t) { return QVariant(t.modelId); }},
        {"extras", [](const RepairTicket &t) { return QVariant(t.extras); }},
        {"hasMileage", [](const RepairTicket &t) { return QVariant(t.hasMileage); }},
        {"total", [](const RepairTicket &t) { return QVariant(t.total); }},
        {"remaining", [](const RepairTicket &t) { return QVariant(t.remaining); }},
        {"hasRemaining", [](const RepairTicket &t) { return QVariant(t.hasRemaining()); }},
        {"hasWarranty", [](const RepairTicket &t) { return QVariant(t.hasWarranty()); }},
        {"warrantyDaysOf", [](const RepairTicket &t) { return QVariant(t.warranty.days); }},
        {"warrantyFromDelivery", [](const RepairTicket &t) { return QVariant(t.warranty.fromDelivery()); }},
        {"warrantyLeft", [](const RepairTicket &t) { return QVariant(t.warranty.left); }},
        {"isWarrantyRepair", [](const RepairTicket &t) { return QVariant(t.isWarrantyRepair()); }},
        {"approval", [](const RepairTicket &t) { return QVariant(t.approval); }},
    };
    return r;
}

// Turns fixture text into the same kind of QVariantMap that RepairTicket::fromJson takes, so JSON
// nulls, texts and numbers keep their distinct types on the way in.
QVariantMap decode(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A typing error in a fixture stops the whole run. Otherwise it would become an empty map, and
    // rows that expect a default, such as a pending status, would pass without testing their
    // input.
    if (err.error != QJsonParseError::NoError)
        qFatal("bad fixture %s: %s", json.constData(), qPrintable(err.errorString()));
    // A top-level JSON array passes the parse check but gives an empty map here, so each fixture
    // has to be an object.
    return doc.toVariant().toMap();
}
} // namespace

// Qt Test runs the private slots by name, and a slot ending in _data fills the table for the slot
// with the same name without that ending. Renaming one of a pair means renaming both.
class TestRepairTicket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        // The status name checks compare English texts, so the language is fixed before the first
        // test runs.
        AppTranslations::I().setLanguage("en");
    }

    void readers_data()
    {
        // Column names and types must match the QFETCH lines in readers(). The expected value is a
        // QVariant so that its type can vary from row to row.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("expected");

        // Identity and state.
        QTest::newRow("id from a text of digits") << QByteArray(R"({"r_id":"42"})") << "id" << QVariant(42);
        QTest::newRow("id from a real") << QByteArray(R"({"r_id":42.0})") << "id" << QVariant(42);
        // QString compares a null and an empty text as equal, so the rows expecting QString()
        // accept either one.
        QTest::newRow("no track") << QByteArray(R"({})") << "track" << QVariant(QString());
        QTest::newRow("status missing is pending") << QByteArray(R"({})") << "status" << QVariant("pending");
        QTest::newRow("status null is pending") << QByteArray(R"({"status":null})") << "status" << QVariant("pending");
        QTest::newRow("status empty is pending") << QByteArray(R"({"status":""})") << "status" << QVariant("pending");
        QTest::newRow("status kept") << QByteArray(R"({"status":"ready"})") << "status" << QVariant("ready");
        QTest::newRow("overdue true") << QByteArray(R"({"is_overdue":true})") << "isOverdue" << QVariant(true);
        QTest::newRow("overdue as 1") << QByteArray(R"({"is_overdue":1})") << "isOverdue" << QVariant(true);
        // A plain QVariant::toBool() would turn the text "yes" into true. The flag is set by true
        // or 1, and this text leaves it off.
        QTest::newRow("overdue as yes") << QByteArray(R"({"is_overdue":"yes"})") << "isOverdue" << QVariant(false);
        QTest::newRow("overdue missing") << QByteArray(R"({})") << "isOverdue" << QVariant(false);
        // The default is the opposite of the overdue flag: a ticket is editable unless the service
        // sends a real JSON false. The rows below pin that 0, the text "false" and null do not
        // lock it, though toBool() would give false for all three.
        QTest::newRow("can_edit absent") << QByteArray(R"({})") << "canEdit" << QVariant(true);
        QTest::newRow("can_edit false") << QByteArray(R"({"can_edit":false})") << "canEdit" << QVariant(false);
        QTest::newRow("can_edit 0 stays editable") << QByteArray(R"({"can_edit":0})") << "canEdit" << QVariant(true);
        QTest::newRow("can_edit text false stays editable")
            << QByteArray(R"({"can_edit":"false"})") << "canEdit" << QVariant(true);
        QTest::newRow("can_edit null stays editable") << QByteArray(R"({"can_edit":null})") << "canEdit" << QVariant(true);

        // Customer and staff.
        QTest::newRow("client map name") << QByteArray(R"({"client":{"id":"7","name":"Rana","phone":"0770"}})")
                                         << "clientName" << QVariant("Rana");
        QTest::newRow("client map phone") << QByteArray(R"({"client":{"name":"Rana","phone":"0770"}})")
                                          << "clientPhone" << QVariant("0770");
        QTest::newRow("client id as text") << QByteArray(R"({"client":{"id":"7"}})") << "clientId" << QVariant(7);
        // The client is read only from a map. Null, a bare text or a list gives empty fields
        // rather than an error, and neither the text "Rana" nor the map inside a list is picked
        // up.
        QTest::newRow("client null: no name") << QByteArray(R"({"client":null})") << "clientName" << QVariant(QString());
        QTest::newRow("client null: no phone") << QByteArray(R"({"client":null})") << "clientPhone" << QVariant(QString());
        QTest::newRow("client as text: no name") << QByteArray(R"({"client":"Rana"})") << "clientName" << QVariant(QString());
        QTest::newRow("client as list: no phone")
            << QByteArray(R"({"client":[{"phone":"1"}]})") << "clientPhone" << QVariant(QString());
        QTest::newRow("client missing") << QByteArray(R"({})") << "clientName" << QVariant(QString());
        // An empty map counts the same as null, so the presence of the technician key alone does
        // not make a ticket assigned.
        QTest::newRow("technician empty: unassigned") << QByteArray(R"({"technician":{}})") << "hasTechnician" << QVariant(false);
        QTest::newRow("technician null: unassigned") << QByteArray(R"({"technician":null})") << "hasTechnician" << QVariant(false);
        QTest::newRow("technician assigned") << QByteArray(R"({"technician":{"id":3,"name":"Sami"}})")
                                             << "hasTechnician" << QVariant(true);
        QTest::newRow("technician name") << QByteArray(R"({"technician":{"id":3,"name":"Sami"}})")
                                         << "technicianName" << QVariant("Sami");

        // Device.
        QTest::newRow("device title empty") << QByteArray(R"({"device_title":""})") << "deviceTitle" << QVariant("—");
        QTest::newRow("device title missing") << QByteArray(R"({})") << "deviceTitle" << QVariant("—");
        QTest::newRow("device title kept") << QByteArray(R"({"device_title":"iPhone 12 · Apple"})")
                                           << "deviceTitle" << QVariant("iPhone 12 · Apple");
        // Zero stands for no model, so a null does not need a separate flag.
        QTest::newRow("model null") << QByteArray(R"({"model_id":null})") << "modelId" << QVariant(0);
        QTest::newRow("model set") << QByteArray(R"({"model_id":17})") << "modelId" << QVariant(17);
        QTest::newRow("extras list") << QByteArray(R"({"extras_list":["Charger","Case"]})") << "extras"
                                     << QVariant(QStringList{"Charger", "Case"});
        // Entries are filtered one by one and keep their order: of the five here, null, the map
        // and the empty text are dropped, "SIM" stays and the number 3 becomes the text "3".
        QTest::newRow("extras odd entries skipped")
            << QByteArray(R"({"extras_list":["SIM",null,{"x":1},"",3]})") << "extras" << QVariant(QStringList{"SIM", "3"});
        QTest::newRow("extras not a list") << QByteArray(R"({"extras_list":"Charger"})") << "extras"
                                           << QVariant(QStringList{});
        // Zero is a genuine reading, so the value alone cannot say whether a mileage was sent.
        // hasMileage is false for an absent or null key and true for 0.
        QTest::newRow("mileage absent") << QByteArray(R"({})") << "hasMileage" << QVariant(false);
        QTest::newRow("mileage null") << QByteArray(R"({"mileage":null})") << "hasMileage" << QVariant(false);
        QTest::newRow("mileage zero is a value") << QByteArray(R"({"mileage":0})") << "hasMileage" << QVariant(true);

        // Money.
        QTest::newRow("total as text") << QByteArray(R"({"total":"1250.5"})") << "total" << QVariant(1250.5);
        // Written as 0.0 rather than 0 so that the variant holds a double and readers() compares
        // it as one.
        QTest::newRow("total missing") << QByteArray(R"({})") << "total" << QVariant(0.0);
        // An amount is due only when it is above zero: 0 and -5 give false, while 0.01 gives true,
        // so any tolerance for rounding has to stay below one hundredth.
        QTest::newRow("remaining 0 hidden") << QByteArray(R"({"remaining":0})") << "hasRemaining" << QVariant(false);
        QTest::newRow("remaining negative hidden") << QByteArray(R"({"remaining":-5})") << "hasRemaining" << QVariant(false);
        QTest::newRow("remaining 0.01 shown") << QByteArray(R"({"remaining":0.01})") << "hasRemaining" << QVariant(true);
        QTest::newRow("remaining as text") << QByteArray(R"({"remaining":"12.5"})") << "remaining" << QVariant(12.5);
        QTest::newRow("remaining missing hidden") << QByteArray(R"({})") << "hasRemaining" << QVariant(false);

        // Warranty and approval.
        QTest::newRow("warranty empty: none") << QByteArray(R"({"warranty":{}})") << "hasWarranty" << QVariant(false);
        QTest::newRow("warranty as number: none") << QByteArray(R"({"warranty":30})") << "hasWarranty" << QVariant(false);
        QTest::newRow("warranty 30 days") << QByteArray(R"({"warranty":{"days":30,"end":null}})") << "hasWarranty"
                                          << QVariant(true);
        QTest::newRow("warranty days") << QByteArray(R"({"warranty":{"days":30,"end":null}})") << "warrantyDaysOf"
                                       << QVariant(30);
        // A length in days with a null end means the period has yet to start at delivery. Once an
        // end date is present, as in the next row, the same 30 days no longer count from delivery.
        QTest::newRow("warranty from delivery") << QByteArray(R"({"warranty":{"days":30,"end":null}})")
                                                << "warrantyFromDelivery" << QVariant(true);
        QTest::newRow("warranty with an end") << QByteArray(R"({"warranty":{"days":30,"end":"2024-06-01","left":12}})")
                                              << "warrantyFromDelivery" << QVariant(false);
        // The days left come from the map and are not worked out from the end date, so the
        // expected 12 holds on whatever day the test runs.
        QTest::newRow("warranty days left") << QByteArray(R"({"warranty":{"days":30,"end":"2024-06-01","left":12}})")
                                            << "warrantyLeft" << QVariant(12);
        // An empty warranty has no end date either, so a missing end is not enough: there must
        // also be a warranty.
        QTest::newRow("no warranty is not from delivery") << QByteArray(R"({"warranty":{}})")
                                                          << "warrantyFromDelivery" << QVariant(false);
        QTest::newRow("warranty repair") << QByteArray(R"({"warranty_of":12})") << "isWarrantyRepair" << QVariant(true);
        QTest::newRow("not a warranty repair") << QByteArray(R"({"warranty_of":0})") << "isWarrantyRepair"
                                               << QVariant(false);
        QTest::newRow("approval not asked") << QByteArray(R"({"approval":null})") << "approval" << QVariant(QString());
        QTest::newRow("approval requested") << QByteArray(R"({"approval":"requested"})") << "approval"
                                            << QVariant("requested");
    }

    void readers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reader);
        QFETCH(QVariant, expected);
        // value() on a missing key returns an empty std::function, and calling that throws.
        // Checking first ends the row with the unknown reader name as the message.
        QVERIFY2(readerTable().contains(reader), qPrintable(reader));
        const QVariant got = readerTable().value(reader)(RepairTicket::fromJson(decode(json)));
        // Doubles go through the QCOMPARE overload that allows a tiny relative difference, as for
        // 1250.5 read from text. Other types must match as variants, and Qt 6 does not equate a
        // text with a number there, so an id left as "42" would fail against 42.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), expected.toDouble());
        else
            QCOMPARE(got, expected);
    }

    // A patch announced for a ticket changes it only where a key it knows decodes differently.
    void holdsAPatch_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("holds");
        QTest::newRow("same values") << QVariantMap{{"status", "ready"}, {"total", 120}} << true;
        // The comparison is made after decoding, so the text "120" equals the stored 120.
        QTest::newRow("same value as text") << QVariantMap{{"total", "120"}} << true;
        // QVariant::fromValue(nullptr) is what Qt produces for a JSON null, so these rows look
        // like a patch parsed from the service. Null for something the ticket lacks changes
        // nothing.
        QTest::newRow("null for a key it lacks") << QVariantMap{{"warranty_of", QVariant::fromValue(nullptr)}} << true;
        QTest::newRow("null for an unknown key") << QVariantMap{{"foo", QVariant::fromValue(nullptr)}} << true;
        QTest::newRow("another status") << QVariantMap{{"status", "delivered"}} << false;
        // The ticket has a due date, so here null clears it and counts as a change.
        QTest::newRow("null for a key it has") << QVariantMap{{"due_at", QVariant::fromValue(nullptr)}} << false;
        QTest::newRow("a new key") << QVariantMap{{"approval", "requested"}} << false;
        // A value under an unknown key is reported as not held, although applying it leaves the
        // ticket equal. This is the one row where the two checks in holdsAPatch() differ.
        QTest::newRow("an unknown key") << QVariantMap{{"foo", 1}} << false;
        // The name is the same and only the id differs, 8 against 7, so the client is not compared
        // by name alone.
        QTest::newRow("another client") << QVariantMap{{"client", QVariantMap{{"id", 8}, {"name", "Rana"}}}} << false;
    }
    void holdsAPatch()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, holds);
        // The base ticket has a due date but no approval or warranty_of, and the rows rely on
        // exactly that.
        const RepairTicket t = RepairTicket::fromJson(
            decode(R"({"r_id":7,"status":"ready","total":120,"due_at":"2024-05-03 18:30","client":{"id":7,"name":"Rana"}})"));
        QCOMPARE(t.holds(fields), holds);
        // A held patch must leave the ticket equal and any other must alter it, except for foo,
        // which has no field to alter. With status "delivered" both sides are false; with foo set
        // to 1, holds is false but the tickets still match.
        QCOMPARE(t.withFields(fields) == t, holds || fields.contains("foo"));
    }

    // The row fields of a ticket decode to the same ticket; what it lacks is null.
    void rowFieldsDecodeBack()
    {
        // The id, total and client id are sent as text and the overdue flag as 1, so the row is
        // built from converted values rather than copied from tidy input.
        const RepairTicket t = RepairTicket::fromJson(decode(
            R"({"r_id":"7","track":"A-1","status":"ready","total":"12.5","paid":2,"is_overdue":1,"client":{"id":"3","name":"Rana","phone":"0770"}})"));
        const QVariantMap row = t.rowFields(RepairTicket::listKeys());
        // value() also returns a null variant for a missing key, so the isNull checks below cannot
        // prove presence. This loop does that for every list key.
        for (const QString &key : RepairTicket::listKeys())
            QVERIFY2(row.contains(key), qPrintable(key));
        QVERIFY(row.value("technician").isNull());
        QVERIFY(row.value("due_at").isNull());
        QVERIFY(row.value("status_label").isNull());
        QCOMPARE(row.value("client").toMap().value("name").toString(), QString("Rana"));
        const RepairTicket back = RepairTicket::fromJson(row);
        // The nulls written for missing fields must not read as changes, which ties the row format
        // to the null rule tested in holdsAPatch().
        QVERIFY(t.holds(row));
        QCOMPARE(back.id, t.id);
        QCOMPARE(back.total, 12.5);
        QCOMPARE(back.overdue, true);
        QCOMPARE(back.client.phone, QString("0770"));
        QVERIFY(!back.hasTechnician());
        QCOMPARE(back.status(), QString("ready"));
    }

    void statusNamesFollowTheLanguage()
    {
        // The order is checked as well as the content, so adding, removing or moving a status
        // means updating this list.
        QCOMPARE(RepairTicket::statusKeys(),
                 QStringList({"pending", "progress", "awaiting", "ready", "rejected", "unrepairable", "delivered",
                              "cancelled"}));
        QCOMPARE(RepairTicket::statusName("awaiting"), QString("Awaiting customer approval"));
        QCOMPARE(RepairTicket::statusName("unrepairable"), QString("Not repairable"));
        // The status of a ticket without one is named as pending.
        QCOMPARE(RepairTicket::statusName(RepairTicket().status()), QString("Pending"));
    }
};

// Supplies main() and runs the slots above. The .moc include has to stay below the class, because
// a Q_OBJECT class declared in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestRepairTicket)
#include "tst_repair_ticket.moc"

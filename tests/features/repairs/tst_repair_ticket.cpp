// The repair ticket readers: the ticket map as the service sends it, with its own rules.
#include "core/i18n/app_translations.h"
#include "domain/repairs/repair_ticket.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace {
using Reader = std::function<QVariant(const QVariantMap &)>;

const QHash<QString, Reader> &readerTable()
{
    static const QHash<QString, Reader> r{
        {"id", [](const QVariantMap &t) { return QVariant(RepairTicket::id(t)); }},
        {"track", [](const QVariantMap &t) { return QVariant(RepairTicket::track(t)); }},
        {"status", [](const QVariantMap &t) { return QVariant(RepairTicket::status(t)); }},
        {"isOverdue", [](const QVariantMap &t) { return QVariant(RepairTicket::isOverdue(t)); }},
        {"canEdit", [](const QVariantMap &t) { return QVariant(RepairTicket::canEdit(t)); }},
        {"clientName", [](const QVariantMap &t) { return QVariant(RepairTicket::clientName(t)); }},
        {"clientPhone", [](const QVariantMap &t) { return QVariant(RepairTicket::clientPhone(t)); }},
        {"clientId", [](const QVariantMap &t) { return QVariant(RepairTicket::clientId(t)); }},
        {"hasTechnician", [](const QVariantMap &t) { return QVariant(RepairTicket::hasTechnician(t)); }},
        {"technicianName", [](const QVariantMap &t) { return QVariant(RepairTicket::technicianName(t)); }},
        {"deviceTitle", [](const QVariantMap &t) { return QVariant(RepairTicket::deviceTitle(t)); }},
        {"modelId", [](const QVariantMap &t) { return QVariant(RepairTicket::modelId(t)); }},
        {"extras", [](const QVariantMap &t) { return QVariant(RepairTicket::extras(t)); }},
        {"hasMileage", [](const QVariantMap &t) { return QVariant(RepairTicket::hasMileage(t)); }},
        {"total", [](const QVariantMap &t) { return QVariant(RepairTicket::total(t)); }},
        {"remaining", [](const QVariantMap &t) { return QVariant(RepairTicket::remaining(t)); }},
        {"hasRemaining", [](const QVariantMap &t) { return QVariant(RepairTicket::hasRemaining(t)); }},
        {"hasWarranty", [](const QVariantMap &t) { return QVariant(RepairTicket::hasWarranty(t)); }},
        {"warrantyDaysOf", [](const QVariantMap &t) { return QVariant(RepairTicket::warrantyDaysOf(t)); }},
        {"warrantyFromDelivery", [](const QVariantMap &t) { return QVariant(RepairTicket::warrantyFromDelivery(t)); }},
        {"warrantyLeft", [](const QVariantMap &t) { return QVariant(RepairTicket::warrantyLeft(t)); }},
        {"isWarrantyRepair", [](const QVariantMap &t) { return QVariant(RepairTicket::isWarrantyRepair(t)); }},
        {"approval", [](const QVariantMap &t) { return QVariant(RepairTicket::approval(t)); }},
    };
    return r;
}

QVariantMap decode(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        qFatal("bad fixture %s: %s", json.constData(), qPrintable(err.errorString()));
    return doc.toVariant().toMap();
}
} // namespace

class TestRepairTicket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        AppTranslations::I().setLanguage("en");
    }

    void readers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("expected");

        // Identity and state.
        QTest::newRow("id from a text of digits") << QByteArray(R"({"r_id":"42"})") << "id" << QVariant(42);
        QTest::newRow("id from a real") << QByteArray(R"({"r_id":42.0})") << "id" << QVariant(42);
        QTest::newRow("no track") << QByteArray(R"({})") << "track" << QVariant(QString());
        QTest::newRow("status missing is pending") << QByteArray(R"({})") << "status" << QVariant("pending");
        QTest::newRow("status null is pending") << QByteArray(R"({"status":null})") << "status" << QVariant("pending");
        QTest::newRow("status empty is pending") << QByteArray(R"({"status":""})") << "status" << QVariant("pending");
        QTest::newRow("status kept") << QByteArray(R"({"status":"ready"})") << "status" << QVariant("ready");
        QTest::newRow("overdue true") << QByteArray(R"({"is_overdue":true})") << "isOverdue" << QVariant(true);
        QTest::newRow("overdue as 1") << QByteArray(R"({"is_overdue":1})") << "isOverdue" << QVariant(true);
        QTest::newRow("overdue as yes") << QByteArray(R"({"is_overdue":"yes"})") << "isOverdue" << QVariant(false);
        QTest::newRow("overdue missing") << QByteArray(R"({})") << "isOverdue" << QVariant(false);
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
        QTest::newRow("client null: no name") << QByteArray(R"({"client":null})") << "clientName" << QVariant(QString());
        QTest::newRow("client null: no phone") << QByteArray(R"({"client":null})") << "clientPhone" << QVariant(QString());
        QTest::newRow("client as text: no name") << QByteArray(R"({"client":"Rana"})") << "clientName" << QVariant(QString());
        QTest::newRow("client as list: no phone")
            << QByteArray(R"({"client":[{"phone":"1"}]})") << "clientPhone" << QVariant(QString());
        QTest::newRow("client missing") << QByteArray(R"({})") << "clientName" << QVariant(QString());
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
        QTest::newRow("model null") << QByteArray(R"({"model_id":null})") << "modelId" << QVariant(0);
        QTest::newRow("model set") << QByteArray(R"({"model_id":17})") << "modelId" << QVariant(17);
        QTest::newRow("extras list") << QByteArray(R"({"extras_list":["Charger","Case"]})") << "extras"
                                     << QVariant(QStringList{"Charger", "Case"});
        QTest::newRow("extras odd entries skipped")
            << QByteArray(R"({"extras_list":["SIM",null,{"x":1},"",3]})") << "extras" << QVariant(QStringList{"SIM", "3"});
        QTest::newRow("extras not a list") << QByteArray(R"({"extras_list":"Charger"})") << "extras"
                                           << QVariant(QStringList{});
        QTest::newRow("mileage absent") << QByteArray(R"({})") << "hasMileage" << QVariant(false);
        QTest::newRow("mileage null") << QByteArray(R"({"mileage":null})") << "hasMileage" << QVariant(false);
        QTest::newRow("mileage zero is a value") << QByteArray(R"({"mileage":0})") << "hasMileage" << QVariant(true);

        // Money.
        QTest::newRow("total as text") << QByteArray(R"({"total":"1250.5"})") << "total" << QVariant(1250.5);
        QTest::newRow("total missing") << QByteArray(R"({})") << "total" << QVariant(0.0);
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
        QTest::newRow("warranty from delivery") << QByteArray(R"({"warranty":{"days":30,"end":null}})")
                                                << "warrantyFromDelivery" << QVariant(true);
        QTest::newRow("warranty with an end") << QByteArray(R"({"warranty":{"days":30,"end":"2024-06-01","left":12}})")
                                              << "warrantyFromDelivery" << QVariant(false);
        QTest::newRow("warranty days left") << QByteArray(R"({"warranty":{"days":30,"end":"2024-06-01","left":12}})")
                                            << "warrantyLeft" << QVariant(12);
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
        QVERIFY2(readerTable().contains(reader), qPrintable(reader));
        const QVariant got = readerTable().value(reader)(decode(json));
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), expected.toDouble());
        else
            QCOMPARE(got, expected);
    }

    void statusNamesFollowTheLanguage()
    {
        QCOMPARE(RepairTicket::statusKeys(),
                 QStringList({"pending", "progress", "awaiting", "ready", "rejected", "unrepairable", "delivered",
                              "cancelled"}));
        QCOMPARE(RepairTicket::statusName("awaiting"), QString("Awaiting customer approval"));
        QCOMPARE(RepairTicket::statusName("unrepairable"), QString("Not repairable"));
        // The status of a ticket without one is named as pending.
        QCOMPARE(RepairTicket::statusName(RepairTicket::status({})), QString("Pending"));
    }
};

QTEST_MAIN(TestRepairTicket)
#include "tst_repair_ticket.moc"

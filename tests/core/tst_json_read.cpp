// The tolerant record readers.
#include "core/utils/json_read.h"

#include "core/api/api_cache.h"
#include "core/api/json_decode.h"
#include "core/utils/amounts.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The number and flag readers are driven by tables, each value stored under the key "k"; the other
// tests read whole records. decode() below goes through QJsonDocument and gives plain maps, so the
// tests about the order of amounts use JsonDecode::object or ApiCache::decode instead, which can
// hold an Amounts.
class TestJsonRead : public QObject
{
    Q_OBJECT

    // Records as the service client decodes them.
    static QVariantMap decode(const char *json) { return QJsonDocument::fromJson(json).object().toVariantMap(); }

private slots:
    // Qt Test runs intv() once for each row here. Text must be a whole number, blanks around it
    // allowed, while a double is cut toward zero: 7.9 gives 7 but "7.9" gives 0.
    void intv_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("int") << QVariant(7) << qint64(7);
        QTest::newRow("text") << QVariant("7") << qint64(7);
        QTest::newRow("text with blanks") << QVariant(" 42 ") << qint64(42);
        QTest::newRow("negative text") << QVariant("-3") << qint64(-3);
        QTest::newRow("double truncates") << QVariant(7.9) << qint64(7);
        QTest::newRow("negative double truncates toward zero") << QVariant(-7.9) << qint64(-7);
        QTest::newRow("decimal text is not an integer") << QVariant("7.9") << qint64(0);
        QTest::newRow("12.5 text") << QVariant("12.5") << qint64(0);
        QTest::newRow("word") << QVariant("seven") << qint64(0);
        QTest::newRow("empty text") << QVariant("") << qint64(0);
        // QVariant's own conversion would turn true into 1; the reader doesn't count a flag as a
        // number.
        QTest::newRow("bool") << QVariant(true) << qint64(0);
        QTest::newRow("null") << QVariant::fromValue(nullptr) << qint64(0);
        // An invalid variant stands for a key left out of the map, unlike the null above, which is
        // present.
        QTest::newRow("missing") << QVariant() << qint64(0);
        QTest::newRow("list") << QVariant(QVariantList{1}) << qint64(0);
        // 2^32 + 1: cut to 32 bits it would read as 1.
        QTest::newRow("id above 2^32") << QVariant(qint64(4294967297)) << qint64(4294967297);
        QTest::newRow("id above 2^32 as text") << QVariant("4294967297") << qint64(4294967297);
        QTest::newRow("id above 2^32 as double") << QVariant(4294967297.0) << qint64(4294967297);
        // 2^53 + 1: a detour through double would return 9007199254740992.
        QTest::newRow("id above 2^53 keeps every digit") << QVariant(qint64(9007199254740993)) << qint64(9007199254740993);
        // The qint64 maximum is about 9.2e18. Casting a double beyond it is undefined in C++, so
        // the reader has to check the range before it converts.
        QTest::newRow("huge double clamps") << QVariant(1e20) << std::numeric_limits<qint64>::max();
        QTest::newRow("huge negative double clamps") << QVariant(-1e20) << std::numeric_limits<qint64>::min();
        // QString::toLongLong gives 0 when a number doesn't fit, so text needs its own clamping to
        // end at the maximum.
        QTest::newRow("huge text clamps") << QVariant("99999999999999999999") << std::numeric_limits<qint64>::max();
    }
    void intv()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        QVariantMap m;
        if (value.isValid())
            m.insert("k", value);
        QCOMPARE(JsonRead::intv(m, "k"), expected);
    }

    void dbl_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("double") << QVariant(12.5) << 12.5;
        QTest::newRow("int") << QVariant(3) << 3.0;
        QTest::newRow("text") << QVariant("12.5") << 12.5;
        QTest::newRow("negative text") << QVariant("-0.25") << -0.25;
        // A decimal comma makes the whole text unreadable: the result is 0, not 12.
        QTest::newRow("word") << QVariant("12,5") << 0.0;
        QTest::newRow("missing") << QVariant() << 0.0;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << 0.0;
        QTest::newRow("nan text") << QVariant("nan") << 0.0;
        QTest::newRow("bool") << QVariant(true) << 0.0;
    }
    void dbl()
    {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        QVariantMap m;
        if (value.isValid())
            m.insert("k", value);
        QCOMPARE(JsonRead::dbl(m, "k"), expected);
    }

    // Only true, the number 1 and the exact texts "1" and "true" count as true. QVariant::toBool
    // would also say true for 2, "TRUE", "yes" and " 1", so it can't replace the reader.
    void boolv_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("1.0") << QVariant(1.0) << true;
        QTest::newRow("\"1\"") << QVariant("1") << true;
        QTest::newRow("\"true\"") << QVariant("true") << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("\"0\"") << QVariant("0") << false;
        QTest::newRow("\"TRUE\"") << QVariant("TRUE") << false;
        QTest::newRow("\"yes\"") << QVariant("yes") << false;
        QTest::newRow("\" 1\"") << QVariant(" 1") << false;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
        QTest::newRow("missing") << QVariant() << false;
    }
    void boolv()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QVariantMap m;
        if (value.isValid())
            m.insert("k", value);
        QCOMPARE(JsonRead::boolv(m, "k"), expected);
    }

    void str()
    {
        const QVariantMap m = decode(R"({"name":"Ali","id":15,"price":12.5,"whole":3.0,"flag":true,"none":null})");
        QCOMPARE(JsonRead::str(m, "name"), QString("Ali"));
        QCOMPARE(JsonRead::str(m, "id"), QString("15"));
        QCOMPARE(JsonRead::str(m, "price"), QString("12.5"));
        // A whole double reads without its fraction, so a number looks the same whether it was
        // sent as 3 or 3.0.
        QCOMPARE(JsonRead::str(m, "whole"), QString("3"));
        QCOMPARE(JsonRead::str(m, "flag"), QString("true"));
        QCOMPARE(JsonRead::str(m, "none"), QString());
        // Null counts as missing and takes the fallback.
        QCOMPARE(JsonRead::str(m, "none", "—"), QString("—"));
        QCOMPARE(JsonRead::str(m, "missing", "x"), QString("x"));
        // An empty text is a value, not a missing one.
        QCOMPARE(JsonRead::str(QVariantMap{{"e", ""}}, "e", "x"), QString());
    }

    void decodedAnswersKeepLargeIds()
    {
        const QVariantMap m = decode(R"({"r_id":4294967297,"big":"9007199254740993","cents":-5000000000})");
        QCOMPARE(JsonRead::intv(m, "r_id"), qint64(4294967297));
        // A number written through QString::number's default double format would read 4.29497e+09.
        QCOMPARE(JsonRead::str(m, "r_id"), QString("4294967297"));
        QCOMPARE(JsonRead::intv(m, "big"), qint64(9007199254740993));
        QCOMPARE(JsonRead::intv(m, "cents"), qint64(-5000000000));
    }

    void mapsAndLists()
    {
        const QVariantMap m = decode(R"({"store":{"name":"Fix"},"text":"x","items":[{"id":1},2,"a",null,{"id":3},[4]],"nolist":{"a":1}})");
        QCOMPARE(JsonRead::mapv(m, "store").value("name").toString(), QString("Fix"));
        QVERIFY(JsonRead::mapv(m, "text").isEmpty());
        QVERIFY(JsonRead::mapv(m, "missing").isEmpty());
        const auto items = JsonRead::listv(m, "items");
        // Entries that aren't maps are dropped, not replaced by empty ones, so positions shift:
        // the record with id 3 is at index 4 in the text and at index 1 here.
        QCOMPARE(items.size(), 2);
        QCOMPARE(JsonRead::intv(items.at(0), "id"), 1);
        QCOMPARE(JsonRead::intv(items.at(1), "id"), 3);
        // A map where a list is expected gives no rows; it isn't wrapped as a single one.
        QVERIFY(JsonRead::listv(m, "nolist").isEmpty());
        QVERIFY(JsonRead::listv(m, "missing").isEmpty());
        // Hash-shaped maps read the same.
        QVariantHash h{{"a", 1}};
        QCOMPARE(JsonRead::mapv(QVariantMap{{"h", h}}, "h").value("a").toInt(), 1);
    }

    // Amount maps as the service client decodes them keep the service's order, also through
    // the offline cache's copy written as JSON and read again; generic readers see the plain
    // map, without any extra key.
    void amountsInTheServiceOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("typed");
        QTest::newRow("dollars first") << QByteArray(R"({"b":{"USD":12.5,"IQD":1000}})") << QStringList{"USD", "IQD"} << true;
        QTest::newRow("already sorted") << QByteArray(R"({"b":{"IQD":1000,"USD":12.5}})") << QStringList{"IQD", "USD"} << true;
        QTest::newRow("three") << QByteArray(R"({"b":{"USD":1,"EUR":2.5,"IQD":3}})") << QStringList{"USD", "EUR", "IQD"} << true;
        // The "b" at the top repeats the second row's amounts because the cache check at the end
        // reads "b" from the top level; without it that check would compare two empty values.
        QTest::newRow("second row of a list")
            << QByteArray(R"({"l":[{"b":{"USD":1,"IQD":2}},{"b":{"USD":3,"IQD":4}}],"b":{"USD":3,"IQD":4}})")
            << QStringList{"USD", "IQD"} << true;
        // When typed is false the decoder keeps a plain map, so the expected codes are in key
        // order, not in the order of the text.
        QTest::newRow("a text amount: no amount map") << QByteArray(R"({"b":{"USD":"1","IQD":2}})") << QStringList{"IQD", "USD"}
                                                      << false;
        QTest::newRow("other keys") << QByteArray(R"({"b":{"Usd":1,"IQD":2}})") << QStringList{"IQD", "Usd"} << false;
        QTest::newRow("one currency") << QByteArray(R"({"b":{"USD":1}})") << QStringList{"USD"} << false;
    }
    void amountsInTheServiceOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, codes);
        QFETCH(bool, typed);
        const std::optional<QVariantMap> decoded = JsonDecode::object(json);
        QVERIFY(decoded);
        QVariantMap holder = *decoded;
        const QList<QVariantMap> rows = JsonRead::listv(*decoded, "l");
        // Only the row with a list gets here, and it has two entries, so index 1 exists. The
        // second one is read to check that the order holds past the first row.
        if (!rows.isEmpty())
            holder = rows.at(1);
        const Amounts b = JsonRead::amounts(holder, "b");
        QCOMPARE(b.codes(), codes);
        QCOMPARE(holder.value("b").metaType() == QMetaType::fromType<Amounts>(), typed);
        const QVariantMap plain = JsonRead::mapv(holder, "b");
        QStringList sorted = codes;
        sorted.sort();
        QCOMPARE(plain.keys(), sorted);
        QCOMPARE(holder.value("b").toMap(), plain);
        // Ties each amount to its code: with {"USD":12.5,"IQD":1000} the first entry must be 12.5,
        // where amounts taken in key order would put 1000 beside USD.
        QCOMPARE(b.entries().first().second, JsonRead::dbl(plain, codes.first()));

        const std::optional<QVariantMap> cached = ApiCache::decode(ApiCache::encode(*decoded));
        QVERIFY(cached);
        // Equality of Amounts includes the order, so this fails if the copy comes back sorted. The
        // plain maps compared next can't show that.
        QCOMPARE(JsonRead::amounts(*cached, "b"), JsonRead::amounts(*decoded, "b"));
        QCOMPARE(JsonRead::mapv(*cached, "b"), JsonRead::mapv(*decoded, "b"));
    }

    // Codes keep the order they were given in, whatever their names; equality sees the order.
    void amountsOfCodesInTheirOrder()
    {
        // An amount may be given as text: "3.5" is stored as the number 3.5.
        const Amounts a{{"~order", 1}, {"USD", 2}, {"EUR", "3.5"}};
        const QList<std::pair<QString, double>> expected{{"~order", 1.0}, {"USD", 2.0}, {"EUR", 3.5}};
        QCOMPARE(a.entries(), expected);
        QCOMPARE(a.value("EUR"), 3.5);
        QCOMPARE(a.value("GBP"), 0.0);
        QCOMPARE(Amounts::fromVariant(QVariant::fromValue(a)), a);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY((a != Amounts{{"USD", 2}, {"~order", 1}, {"EUR", "3.5"}}));
        QVERIFY((a != Amounts{{"~order", 1}, {"USD", 2}, {"EUR", 3}}));
        // A map reads in key order.
        const QVariantMap m{{"USD", 2}, {"EUR", 1}};
        // USD was inserted first, but QVariantMap sorts its keys, so that order is already lost
        // before fromVariant sees it.
        QCOMPARE(Amounts::fromVariant(m).codes(), (QStringList{"EUR", "USD"}));
        QVERIFY(Amounts::fromVariant(QVariant()).isEmpty());
        // Every key of a decoded map is a currency, whatever its name.
        const std::optional<QVariantMap> d = JsonDecode::object(R"({"b":{"~order":["USD"],"USD":1}})");
        QVERIFY(d);
        // "~" sorts after the capital letters, which puts "~order" last. Here it stays a code like
        // any other; only copies read through ApiCache::decode take it as a note of the order.
        QCOMPARE(JsonRead::amounts(*d, "b").codes(), (QStringList{"USD", "~order"}));
    }

    // Offline copies written by the previous version noted the order beside the codes; they
    // read back as amounts in that order, with no extra currency.
    void olderCachedCopiesKeepTheirOrder()
    {
        // Each noted order is the reverse of key order, so codes that were merely sorted would
        // fail. One map sits inside a list's row, so the notes must be found at depth too.
        const QByteArray old = R"({"b":{"IQD":1000,"USD":2,"~order":["USD","IQD"]},)"
                               R"("l":[{"t":{"EUR":1,"USD":3,"~order":["USD","EUR"]}}],"n":"x"})";
        const std::optional<QVariantMap> m = ApiCache::decode(old);
        QVERIFY(m);
        QCOMPARE(JsonRead::amounts(*m, "b").codes(), (QStringList{"USD", "IQD"}));
        QCOMPARE(JsonRead::amounts(*m, "b").value("IQD"), 1000.0);
        QCOMPARE(JsonRead::amounts(JsonRead::listv(*m, "l").first(), "t").codes(), (QStringList{"USD", "EUR"}));
        QVERIFY(!JsonRead::mapv(*m, "b").contains("~order"));
        QCOMPARE(m->value("n").toString(), QString("x"));
    }

    void readersOnARecordHeldInAVariant()
    {
        const QVariant rec = decode(R"({"id":"9","paid":"1","sum":"2.5","c":{"n":"A"},"l":[{"x":1}]})");
        QCOMPARE(JsonRead::intv(rec, "id"), 9);
        QVERIFY(JsonRead::boolv(rec, "paid"));
        QCOMPARE(JsonRead::dbl(rec, "sum"), 2.5);
        QCOMPARE(JsonRead::str(rec, "id"), QString("9"));
        QCOMPARE(JsonRead::mapv(rec, "c").value("n").toString(), QString("A"));
        QCOMPARE(JsonRead::listv(rec, "l").size(), 1);
        // Not a map at all: everything empty, nothing thrown.
        const QVariant notMap("text");
        QCOMPARE(JsonRead::intv(notMap, "id"), 0);
        QCOMPARE(JsonRead::str(notMap, "id", "f"), QString("f"));
    }

    // A row a screen hands back to C++ (a template tapped, an employee chip) comes as a
    // script value: it reads as the record it shows.
    void readersOnARecordFromAScreen()
    {
        // Declared before rec so that it is destroyed after it: the script value in rec belongs to
        // this engine.
        QJSEngine engine;
        // The inner parentheses make the braces an object literal; without them JavaScript would
        // read a block. fromValue wraps the QJSValue itself, so the variant holds no map until a
        // reader converts it.
        const QVariant rec = QVariant::fromValue(engine.evaluate(
            R"(({tmpl_id: 4, tmpl_title: "Pick-up", c: {n: "A"}, l: [{x: 1}, {x: 2}]}))"));
        QCOMPARE(JsonRead::asMap(rec).value("tmpl_title").toString(), QString("Pick-up"));
        QCOMPARE(JsonRead::intv(rec, "tmpl_id"), 4);
        QCOMPARE(JsonRead::mapv(JsonRead::asMap(rec), "c").value("n").toString(), QString("A"));
        // value(1) gives an empty map when the row is missing, so a short list fails the
        // comparison instead of reading out of bounds.
        QCOMPARE(JsonRead::listv(JsonRead::asMap(rec), "l").value(1).value("x").toInt(), 2);
        QCOMPARE(JsonRead::intOf(QVariant::fromValue(engine.evaluate("12"))), 12);
    }
};

// No window is needed, but QJSEngine requires an application object, which this main creates as a
// QCoreApplication.
QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"

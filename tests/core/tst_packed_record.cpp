// A packed list record reads back as the same map with the same value types, whatever the
// service client decodes; records with other values are kept as maps.
#include "core/api/api_client.h"
#include "core/data/packed_record.h"

#include <QTest>

namespace {
// Equal values of equal types, at every depth (QVariant's == would take 1 for 1.0).
bool same(const QVariant &a, const QVariant &b)
{
    // Comparing the type ids first lets each branch below test only a's type and convert both
    // sides the same way.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // QVariantMap keeps its keys sorted, so equal key sets give equal lists. After this check
        // y.value() cannot fall back to an invalid default for a missing key.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x.at(i), y.at(i)))
                return false;
        return true;
    }
    // 0.0 == -0.0 is true in C++, so the sign bit is compared as well. NaN never equals itself, so
    // two NaN values count as different here.
    if (a.typeId() == QMetaType::Double)
        return std::signbit(a.toDouble()) == std::signbit(b.toDouble()) && a.toDouble() == b.toDouble();
    return a == b;
}
} // namespace

// Each test packs a map, asks isPacked() which form was chosen and compares map() with the source.
// The first table holds JSON that must pack, the second single values that must prevent it.
class TestPackedRecord : public QObject
{
    Q_OBJECT
private slots:
    // Service answers: what the client decodes packs, and comes back the same.
    void answersComeBackTheSame_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("ticket") << QByteArray(
            "{\"r_id\":42,\"track\":\"MV-24042\",\"is_overdue\":false,\"can_edit\":true,\"total\":125.5,\"paid\":100.0,"
            "\"client\":{\"id\":501,\"name\":\"Layla Nasser\",\"phone\":\"+1 555 1037\",\"address\":\"\"},\"technician\":{},"
            "\"notes\":null,\"extras_list\":[\"charger\",\"case\",3,[true,null]],\"device_title\":\"\"}");
        // d is the smallest signed 64-bit integer, while e is one above the largest,
        // 9223372036854775807, and so does not fit that type. b depends on the sign check in
        // same().
        QTest::newRow("whole and odd numbers") << QByteArray(
            "{\"a\":0,\"b\":-0.0,\"c\":1e300,\"d\":-9223372036854775808,\"e\":9223372036854775808,\"f\":0.1,"
            "\"g\":123456789.125,\"i\":2.0e3}");
        // Covers a surrogate pair, a zero character in the middle of a string, and a key that
        // itself contains quotes, so keys need the same escaping as values.
        QTest::newRow("texts") << QByteArray(
            "{\"ar\":\"عميل رقم ٤٢\",\"emoji\":\"\\ud83d\\udd27 fix\",\"esc\":\"a\\\"b\\\\c\\/d\\n\\t\\u0001\\u0000e\","
            "\"ctl\":\"\\u001f\",\"empty\":\"\",\"key \\\"quoted\\\"\":1,\"ключ\":\"значение\"}");
        QTest::newRow("deep") << QByteArray("{\"a\":{\"b\":{\"c\":[[{\"d\":[]}],{}]}}}");
    }
    void answersComeBackTheSame()
    {
        QFETCH(QByteArray, json);
        const auto decoded = ApiClient::decodeJson(json);
        QVERIFY(decoded);
        const PackedRecord packed(*decoded);
        QVERIFY(packed.isPacked());
        QVERIFY(same(packed.map(), *decoded));
        // A copy has to give back the same map as the record it was made from.
        const PackedRecord copy = packed;
        QVERIFY(same(copy.map(), *decoded));
    }

    // Values JSON cannot give back as they are keep the whole record as a map.
    void otherValuesKeepTheMap_data()
    {
        QTest::addColumn<QVariant>("value");
        // Written as JSON, an int 7 has the same text as a 64-bit 7, so the reader could not tell
        // which type to restore.
        QTest::newRow("int") << QVariant(int(7));
        QTest::newRow("date") << QVariant(QDate(2024, 5, 1));
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("nan") << QVariant(std::nan(""));
        QTest::newRow("infinity") << QVariant(HUGE_VAL);
        // 0xD83D is the first half of a surrogate pair and "x" is no second half, so the string
        // has no valid UTF-8 form.
        QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD83D)) + QStringLiteral("x"));
        QTest::newRow("string list") << QVariant(QStringList{"a"});
        // The date sits inside a map inside a list, so looking only at the record's top-level
        // values would miss it.
        QTest::newRow("nested date") << QVariant(QVariantList{QVariantMap{{"at", QDateTime()}}});
    }
    void otherValuesKeepTheMap()
    {
        QFETCH(QVariant, value);
        const QVariantMap record{{"id", qlonglong(3)}, {"v", value}};
        const PackedRecord packed(record);
        QVERIFY(!packed.isPacked());
        QVERIFY(same(packed.map().value("id"), record.value("id")));
        // The value is compared by type and text rather than with same(), which would reject the
        // NaN row even when the value was kept.
        QCOMPARE(packed.map().value("v").typeId(), value.typeId());
        QCOMPARE(packed.map().value("v").toString(), value.toString());
    }

    void emptyRecord()
    {
        QVERIFY(PackedRecord().map().isEmpty());
        // An empty map still counts as packed; for the default-constructed record above only the
        // empty result is checked.
        const PackedRecord packed{QVariantMap()};
        QVERIFY(packed.isPacked());
        QVERIFY(packed.map().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPackedRecord)
#include "tst_packed_record.moc"

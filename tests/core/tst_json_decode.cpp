// The answer decoder against QJsonDocument: for every text, the same values of the same types
// (integers as qlonglong, other numbers as double, null as a null variant), the same keys for
// repeated ones, and nothing where QJsonDocument refuses; an amount map as the map it reads as. Through the service client's
// decodeJson too, which hands what the decoder leaves to QJsonDocument.
#include "core/api/api_client.h"
#include "core/api/json_decode.h"
#include "core/utils/amounts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Type and value, nested, so an integer and a double of one value differ.
QString shapeOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap m = v.toMap();
        // QVariantMap iterates in key order, so the order of the keys in the text leaves no trace:
        // {"b":1,"a":2} becomes {"a":int 2,"b":int 1}.
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            // Both strings go into one arg() call, so a "%1" inside a key or a value is not taken
            // for a placeholder.
            parts.append(QStringLiteral("\"%1\":%2").arg(it.key(), shapeOf(it.value())));
        }
        return QStringLiteral("{") + parts.join(QStringLiteral(",")) + QStringLiteral("}");
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &e : v.toList())
            parts.append(shapeOf(e));
        return QStringLiteral("[") + parts.join(QStringLiteral(",")) + QStringLiteral("]");
    }
    case QMetaType::LongLong: return QStringLiteral("int ") + QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // -0.0 compares equal to 0.0, so the sign is read from the sign bit and written apart:
        // "double -0" against "double 0". 17 significant digits are enough to tell any two doubles
        // apart.
        return QStringLiteral("double ") + (std::signbit(d) ? QStringLiteral("-") : QString())
               + QString::number(std::abs(d), 'g', 17);
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString: {
        QString out = QStringLiteral("text \"");
        for (const QChar c : v.toString())
            out += c.unicode() < 0x20 || c.unicode() >= 0x7F ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'))
                                                             : QString(c);
        return out + u'"';
    }
    case QMetaType::Nullptr: return QStringLiteral("null");
    default:
        // Amounts has no constant type id to use as a case label, so it is matched here. It is
        // reduced to its plain map, which makes it equal to the reference, where the same object
        // is an ordinary map. The order of the codes is therefore not compared in this test.
        if (v.metaType() == QMetaType::fromType<Amounts>())
            return shapeOf(QVariant(v.value<Amounts>().toMap()));
        // A plain int also ends here, so it differs from a qlonglong of the same value, as does
        // any other type the cases above don't expect.
        return QStringLiteral("type %1 ").arg(v.typeId()) + v.toString();
    }
}

QString reference(const QByteArray &json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A top-level array parses without an error, yet it counts as nothing, because only objects
    // are compared.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return QStringLiteral("nothing");
    return shapeOf(doc.object().toVariantMap());
}

// An empty optional gives the same word as reference() does for a refused text; a map's shape
// starts with "{" and can't be confused with it. This overload has to stay below reference(): a
// bare QVariantMap converts equally well to QVariant and to the optional, so the call there would
// be ambiguous.
QString shapeOf(const std::optional<QVariantMap> &m) { return m ? shapeOf(QVariant(*m)) : QStringLiteral("nothing"); }
} // namespace

// The rows hold only JSON texts. What each should give is worked out by QJsonDocument during the
// run, so a new case needs one row and no expected value.
class TestJsonDecode : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQJsonDocument_data()
    {
        QTest::addColumn<QByteArray>("json");
        // U+FEFF in UTF-8. The rows using it are ordinary literals joined with +, since a raw
        // literal would keep \xEF as four characters.
        const QByteArray bom("\xEF\xBB\xBF");
        // Numbers: integral doubles become integers wherever they fit one.
        QTest::newRow("integer") << QByteArray(R"({"n":10})");
        QTest::newRow("integral with a fraction") << QByteArray(R"({"n":10.0})");
        QTest::newRow("negative zero") << QByteArray(R"({"n":-0.0})");
        QTest::newRow("negative integer zero") << QByteArray(R"({"n":-0})");
        QTest::newRow("zero with a huge exponent") << QByteArray(R"({"n":0e308})");
        QTest::newRow("exponent") << QByteArray(R"({"n":1e2})");
        QTest::newRow("negative exponent, whole") << QByteArray(R"({"n":2500e-2})");
        QTest::newRow("fraction") << QByteArray(R"({"n":1.5})");
        QTest::newRow("small fraction") << QByteArray(R"({"n":0.1})");
        QTest::newRow("tiny") << QByteArray(R"({"n":4.9e-324})");
        // 2^53 + 1 has no double of its own: a value passed through one would come back as
        // 9007199254740992.
        QTest::newRow("past 2^53") << QByteArray(R"({"n":9007199254740993})");
        QTest::newRow("past 2^53 as a double") << QByteArray(R"({"n":9007199254740993.0})");
        QTest::newRow("largest integer") << QByteArray(R"({"n":9223372036854775807})");
        QTest::newRow("smallest integer") << QByteArray(R"({"n":-9223372036854775808})");
        QTest::newRow("past the integers") << QByteArray(R"({"n":9223372036854775808})");
        // This is exactly 2^63, one more than the largest qlonglong, while -2^63 in the next row
        // is the smallest one and still fits. The two ends of the range need different
        // comparisons.
        QTest::newRow("2^63 as a double") << QByteArray(R"({"n":9.223372036854775808e18})");
        QTest::newRow("-2^63 as a double") << QByteArray(R"({"n":-9.223372036854775808e18})");
        QTest::newRow("1e18 as a double") << QByteArray(R"({"n":1e18})");
        QTest::newRow("1e19") << QByteArray(R"({"n":1e19})");
        QTest::newRow("very long integer") << QByteArray(R"({"n":123456789012345678901234567890})");
        QTest::newRow("beyond the doubles") << QByteArray(R"({"n":1e400})");
        QTest::newRow("below the doubles") << QByteArray(R"({"n":-1e400})");
        QTest::newRow("underflow to zero") << QByteArray(R"({"n":1e-400})");
        QTest::newRow("numbers in a list") << QByteArray(R"({"l":[1,1.0,-0.0,2.5,3e0]})");
        QTest::newRow("leading zero") << QByteArray(R"({"n":01})");
        QTest::newRow("bare point") << QByteArray(R"({"n":1.})");
        QTest::newRow("plus sign") << QByteArray(R"({"n":+1})");
        QTest::newRow("lone minus") << QByteArray(R"({"n":-})");
        // Texts and the byte-order mark.
        QTest::newRow("mark opening a plain text") << QByteArray("{\"s\":\"" + bom + "x\"}");
        // "\\n" reaches the parser as a backslash and an n, a JSON escape, while the mark goes in
        // as three raw bytes.
        QTest::newRow("mark after an escape") << QByteArray("{\"s\":\"\\n" + bom + "y\"}");
        QTest::newRow("mark before an escape") << QByteArray("{\"s\":\"" + bom + "y\\n\"}");
        QTest::newRow("mark inside a text") << QByteArray("{\"s\":\"a" + bom + "b\"}");
        QTest::newRow("mark alone") << QByteArray("{\"s\":\"" + bom + "\"}");
        QTest::newRow("escaped mark") << QByteArray(R"({"s":"\ufeffx"})");
        QTest::newRow("mark opening a key") << QByteArray("{\"" + bom + "a\":1}");
        QTest::newRow("mark opening an escaped key") << QByteArray("{\"" + bom + "a\\n\":1}");
        // Whether these are one key or two depends on what becomes of the leading mark; the
        // reference settles it, and with it which value is left under "a".
        QTest::newRow("repeated key, mark first") << QByteArray("{\"" + bom + "a\":1,\"a\":2}");
        QTest::newRow("repeated key, mark last") << QByteArray("{\"a\":1,\"" + bom + "a\":2}");
        QTest::newRow("repeated key, escaped mark") << QByteArray("{\"a\":1,\"\\ufeffa\":2}");
        QTest::newRow("repeated key in rows, mark")
            << QByteArray("{\"l\":[{\"a\":1,\"b\":2},{\"a\":3,\"" + bom + "b\":4},{\"" + bom + "a\":5,\"a\":6}]}");
        QTest::newRow("escapes") << QByteArray("{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u0000\"}");
        QTest::newRow("surrogate pair") << QByteArray(R"({"s":"\ud83d\ude00"})");
        QTest::newRow("lone high surrogate") << QByteArray(R"({"s":"\ud83dx"})");
        QTest::newRow("lone low surrogate") << QByteArray(R"({"s":"\ude00"})");
        QTest::newRow("arabic") << QByteArray("{\"s\":\"\xD8\xB9\xD9\x85\xD9\x8A\xD9\x84\",\"\xD9\x83\":1}");
        QTest::newRow("four-byte text") << QByteArray("{\"s\":\"\xF0\x9F\x98\x80\"}");
        // Here "\t" is a real tab byte within the JSON string, unlike the escaped "\\t" in the row
        // of escapes.
        QTest::newRow("control byte in a text") << QByteArray("{\"s\":\"a\tb\"}");
        QTest::newRow("unknown escape") << QByteArray(R"({"s":"\x"})");
        // Repeated keys and rows sharing their keys.
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"a":2})");
        QTest::newRow("repeated key apart") << QByteArray(R"({"b":1,"a":2,"b":3})");
        // The rows keep their keys, swap them, lose one, repeat one and then return to the first
        // shape, so anything carried over from the row before would show as a wrong key or value.
        QTest::newRow("rows change keys")
            << QByteArray(R"({"l":[{"a":1,"b":2},{"a":3,"b":4},{"b":5,"a":6},{"a":7},{"a":1,"a":2},{"a":3,"b":4}]})");
        QTest::newRow("empty key") << QByteArray(R"({"":1,"a":{"":null}})");
        QTest::newRow("nested") << QByteArray(R"({"a":{"b":[true,false,null,{"c":[]}]},"d":{}})");
        // Amount maps, also among rows of one shape whose values stop being amounts.
        QTest::newRow("amounts") << QByteArray(R"({"b":{"USD":12.5,"IQD":1000,"EUR":-0.0}})");
        QTest::newRow("amounts at the top") << QByteArray(R"({"USD":1,"IQD":2})");
        QTest::newRow("amounts in rows")
            << QByteArray(R"({"l":[{"b":{"USD":1,"IQD":2}},{"b":{"USD":3,"IQD":"4"}},{"b":{"USD":5,"IQD":null}},{"b":{"USD":6,"IQD":7}}]})");
        // USD comes back after IQD, so a list of amounts that only appended would hold it twice.
        QTest::newRow("amounts, a code repeated") << QByteArray(R"({"b":{"USD":1,"IQD":2,"USD":3}})");
        QTest::newRow("amounts in a list") << QByteArray(R"({"l":[{"USD":1,"IQD":2},{"IQD":3,"USD":4}]})");
        // Shapes of the whole text.
        QTest::newRow("blanks around") << QByteArray(" \r\n\t{ \"a\" : 1 } \n");
        QTest::newRow("trailing comma") << QByteArray(R"({"a":1,})");
        QTest::newRow("garbage after") << QByteArray(R"({"a":1} x)");
        QTest::newRow("two objects") << QByteArray(R"({"a":1}{"b":2})");
        QTest::newRow("array") << QByteArray(R"([1])");
        QTest::newRow("cut") << QByteArray("{\"a\":\"b");
    }

    void sameAsQJsonDocument()
    {
        QFETCH(QByteArray, json);
        const QString expected = reference(json);
        // The decoder alone gives QJsonDocument's values, or nothing (left to QJsonDocument).
        const std::optional<QVariantMap> own = JsonDecode::object(json);
        // A returned map must match even where the reference is "nothing": for {"a":1,} a result
        // of {"a":int 1} would fail here. No result is accepted for any text.
        if (own)
            QCOMPARE(shapeOf(own), expected);
        // The client's decodeJson gives them in every case where the text is one object.
        if (expected != QLatin1String("nothing"))
            QCOMPARE(shapeOf(ApiClient::decodeJson(json)), expected);
    }
};

QTEST_MAIN(TestJsonDecode)
#include "tst_json_decode.moc"

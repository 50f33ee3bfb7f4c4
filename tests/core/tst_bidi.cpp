// Parts of different direction joined for a row or label: each part keeps its own direction
// and order when the paragraph runs right to left (Arabic) or left to right.
#include "core/utils/bidi.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

class TestBidi : public QObject
{
    Q_OBJECT

    // The characters of `text` in the order they are drawn, left to right, laid out in one
    // line of a paragraph of the given direction (by default the text's own, as a Text item
    // finds it). Blanks and isolate marks are left out: the order of what is read is what counts.
    static QString drawnOrder(const QString &text, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
    {
        QTextLayout layout(text, QFont());
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        QString out;
        int last = -1;
        const qreal end = line.x() + line.naturalTextWidth();
        for (qreal x = line.x() + 0.1; x < end; x += 0.2) {
            const int i = line.xToCursor(x, QTextLine::CursorOnCharacter);
            if (i == last || i < 0 || i >= text.size())
                continue;
            last = i;
            const QChar c = text.at(i);
            if (!c.isSpace() && c.category() != QChar::Other_Format)
                out += c;
        }
        return out;
    }
    // A right-to-left word as it is drawn (its letters from the last to the first).
    static QString drawnRtl(const QString &word)
    {
        QString out;
        for (qsizetype i = word.size() - 1; i >= 0; --i)
            if (!word.at(i).isSpace())
                out += word.at(i);
        return out;
    }

private slots:
    void drawnInOrder_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("drawn");
        const QString dec = QStringLiteral("ديسمبر");
        const QString profit = QStringLiteral("الربح");
        const QString before = QStringLiteral("السابق:");
        QTest::newRow("name and Arabic date, rtl")
            << QStringList{"Omar Haddad", "8 " + dec} << Bidi::kDot << true << drawnRtl(dec) + "8·OmarHaddad";
        QTest::newRow("name and Arabic date, ltr")
            << QStringList{"Omar Haddad", "8 " + dec} << Bidi::kDot << false << "OmarHaddad·" + drawnRtl(dec) + "8";
        QTest::newRow("count and amount") << QStringList{"11", "$245"} << Bidi::kDot << true << "$245·11";
        QTest::newRow("word and dollars") << QStringList{profit, "$60"} << " " << true << "$60" + drawnRtl(profit);
        QTest::newRow("negative amount")
            << QStringList{profit, "-$25.20"} << " " << true << "-$25.20" + drawnRtl(profit);
        QTest::newRow("grouped amount")
            << QStringList{before, "$34,100"} << " " << true << "$34,100" + drawnRtl(before);
        QTest::newRow("amount after a code") << QStringList{before, "1,250 IQD"} << " " << true
                                             << "1,250IQD" + drawnRtl(before);
        QTest::newRow("percentage") << QStringList{"40.9%", profit} << Bidi::kDot << true
                                    << drawnRtl(profit) + "·40.9%";
        QTest::newRow("signed percentage") << QStringList{"-12.5%"} << Bidi::kDot << true << "-12.5%";
        QTest::newRow("Latin sentence keeps its full stop")
            << QStringList{"Back at 10:00."} << Bidi::kDot << true << "Backat10:00.";
        QTest::newRow("Arabic sentence in a ltr row")
            << QStringList{"Note", "تم التحديث."} << Bidi::kDot << false
            << "Note·" + drawnRtl(QStringLiteral("تم التحديث."));
        QTest::newRow("empty parts are left out")
            << QStringList{"", "$5", "", "Ali"} << Bidi::kDot << false << "$5·Ali";
    }
    void drawnInOrder()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, separator);
        QFETCH(bool, rtl);
        QFETCH(QString, drawn);
        // The interface's direction sets the row's, whatever its parts are.
        QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const QString joined = Bidi::join(parts, separator);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(drawnOrder(joined), drawn);
    }

    // Without the isolates the same parts are drawn out of order: the fault the join removes.
    void plainJoinIsGarbled()
    {
        const QString dec = QStringLiteral("ديسمبر");
        const QString plain = QStringLiteral("Omar Haddad · 8 ") + dec;
        QVERIFY(drawnOrder(plain, Qt::RightToLeft) != drawnRtl(dec) + "8·OmarHaddad");
    }

    void marks()
    {
        const QString joined = Bidi::join({"a", "", "b"}, " - ");
        QCOMPARE(joined, QStringLiteral("\u200E\u2068a\u2069 - \u2068b\u2069"));
        QCOMPARE(Bidi::plain(joined), QStringLiteral("a - b"));
        QCOMPARE(Bidi::isolate(QString()), QString());
        QCOMPARE(Bidi::join({}), QString());
        QCOMPARE(BidiQml::I().join({QVariant(3), QVariant("x")}), Bidi::join({"3", "x"}));
        QCOMPARE(BidiQml::I().isolate(QVariant(4.5)), Bidi::isolate("4.5"));
    }
};

QTEST_MAIN(TestBidi)
#include "tst_bidi.moc"

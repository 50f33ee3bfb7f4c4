// Form validators, password strength, digit conversion and the Latin-digits input formatter.
#include "core/i18n/app_translations.h"
#include "core/utils/digits.h"
#include "core/utils/first_where.h"
#include "core/utils/latin_digits_formatter.h"
#include "core/utils/validators.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QTest>

// Checks the text rules behind the forms, mostly as tables: each _data slot supplies rows to the
// test slot of the same name. The validators return the message to show, or an empty text for
// valid input, so the expected values are English sentences and initTestCase() fixes the language
// first. The digit conversion is tested as a plain function, then through the formatter's pure
// format() step, and last on a focused TextInput, where the cursor matters as well.
class TestValidators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        AppTranslations::I().setLanguage("en");
    }

    void validators_data()
    {
        QTest::addColumn<QString>("validator");
        // A QVariant column lets a row pass no value at all, which is a different input from an
        // empty or blank text.
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("message"); // "" = valid
        const QString req = "This field is required", email = "Enter a valid email",
                      phone = "Enter a valid phone number", pw = "At least 6 characters";
        QTest::newRow("required missing") << "required" << QVariant() << req;
        QTest::newRow("required blanks") << "required" << QVariant(" \t ") << req;
        QTest::newRow("required text") << "required" << QVariant(" a ") << "";
        QTest::newRow("email missing") << "email" << QVariant("  ") << req;
        QTest::newRow("email ok, trimmed") << "email" << QVariant(" ali@shop.iq ") << "";
        // The last part of the domain needs at least two letters: "iq" passes in the row before,
        // "i" does not.
        QTest::newRow("email short tld") << "email" << QVariant("ali@shop.i") << email;
        QTest::newRow("email no at") << "email" << QVariant("ali.shop.iq") << email;
        QTest::newRow("email blank inside") << "email" << QVariant("a li@shop.iq") << email;
        QTest::newRow("email two ats") << "email" << QVariant("a@b@shop.iq") << email;
        QTest::newRow("phone missing") << "phone" << QVariant("") << req;
        QTest::newRow("phone 7 digits mixed") << "phone" << QVariant("+(964) 77 0 12") << "";
        // Separators do not count towards the length. This text has eight characters but only six
        // digits, so it is refused.
        QTest::newRow("phone 6 digits with dashes") << "phone" << QVariant("12-34-56") << phone;
        // Nine Arabic-Indic digits are counted just as Latin ones would be.
        QTest::newRow("phone Arabic-Indic digits") << "phone" << QVariant(QString::fromUtf8("٠٧٧٠١٢٣٤٥")) << "";
        // A password is not trimmed, so six blanks are long enough, although the required
        // validator treats blanks as missing.
        QTest::newRow("password six blanks") << "password" << QVariant("      ") << "";
        QTest::newRow("password five") << "password" << QVariant("abcde") << pw;
        // A missing password gets the length message, not the "required" one that the other fields
        // give.
        QTest::newRow("password missing") << "password" << QVariant() << pw;
    }
    void validators()
    {
        QFETCH(QString, validator);
        QFETCH(QVariant, input);
        QFETCH(QString, message);
        QString got;
        // A name that matches none of the branches ends up at the password validator, so a new
        // validator needs its own branch here as well as its rows.
        if (validator == "required")
            got = V::required(input);
        else if (validator == "email")
            got = V::email(input);
        else if (validator == "phone")
            got = V::phone(input);
        else
            got = V::password(input);
        QCOMPARE(got, message);
    }

    void messagesFollowTheLanguage()
    {
        AppTranslations::I().setLanguage("de");
        const QString de = V::required("");
        // English comes back before the comparison, because a failed QCOMPARE returns at once and
        // would leave German on for the tests that follow.
        AppTranslations::I().setLanguage("en");
        // The English text is the expected value if the German table has no entry for this key.
        QCOMPARE(de, AppTranslations::I().table("de").value("val.required", "This field is required"));
    }

    void passwordStrength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("score");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("short") << "abc" << 0;
        // The rows fit one point each for reaching six characters, for reaching ten, for mixed
        // case, and for a digit together with a symbol.
        QTest::newRow("six lower") << "abcdef" << 1;
        QTest::newRow("ten lower") << "abcdefghij" << 2;
        QTest::newRow("mixed case short") << "aB" << 1;
        QTest::newRow("digit and symbol short") << "1!" << 1;
        // Eight characters earn the first length point only, and a digit without a symbol adds
        // nothing.
        QTest::newRow("digit without symbol") << "abcdef12" << 1;
        QTest::newRow("all four") << "Abcdefgh1!" << 4;
        // Six characters reached, mixed case, and a digit beside a character that is neither a
        // Latin letter nor a digit: 1 + 1 + 1 = 3.
        QTest::newRow("Arabic letter counts as other") << QString::fromUtf8("Abcdef1ب") << 3;
    }
    void passwordStrength()
    {
        QFETCH(QString, text);
        QFETCH(int, score);
        // The leading :: is needed because this slot has the same name as the free function and
        // hides it.
        QCOMPARE(::passwordStrength(text), score);
    }

    void latinDigits_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("Arabic-Indic") << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩") << "0123456789";
        QTest::newRow("Persian") << QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹") << "0123456789";
        // The Arabic thousands and decimal separators become "," and ".". The ordinary Arabic
        // comma is punctuation and stays, as the last row shows.
        QTest::newRow("separators") << QString::fromUtf8("١٬٢٥٠٫٧٥") << "1,250.75";
        QTest::newRow("mixed with text") << QString::fromUtf8("رقم ٧ and 8") << QString::fromUtf8("رقم 7 and 8");
        QTest::newRow("Latin unchanged") << "12.5, x" << "12.5, x";
        QTest::newRow("Arabic comma kept") << QString::fromUtf8("١،٢") << QString::fromUtf8("1،2");
    }
    void latinDigits()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(toLatinDigits(in), out);
    }

    void formatterKeepsSelection()
    {
        using F = LatinDigitsFormatter;
        // An empty result means there was nothing to convert, so the caller can leave the field
        // alone.
        QVERIFY(!F::format({"123", 1, 2}));
        const auto v = F::format({QString::fromUtf8("1٢3"), 1, 2});
        QVERIFY(v);
        // One character replaces one character, so the selection from 1 to 2 still covers the same
        // digit.
        QCOMPARE(*v, (F::Value{"123", 1, 2}));
    }

    void formatterOnALiveField()
    {
        QmlHarness h({300, 80});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Item {
    TextInput {
        id: field
        objectName: "field"
        width: 280; height: 40
        focus: true
        LatinDigitsFormatter { target: field }
    }
}
)"),
                 qPrintable(h.errors()));
        auto *field = h.find("field");
        QVERIFY(field);
        // Typed keys go to the item with active focus, so this has to come before typeText().
        field->forceActiveFocus();
        h.typeText(QString::fromUtf8("٥٠"));
        QCOMPARE(field->property("text").toString(), QString("50"));
        QCOMPARE(field->property("cursorPosition").toInt(), 2);
        // Typing in the middle keeps the cursor there.
        field->setProperty("cursorPosition", 1);
        h.typeText(QString::fromUtf8("۷"));
        // The new 7 goes in between 5 and 0, and the cursor ends up right after it at 2. A
        // formatter that let the cursor jump to the end would give 3.
        QCOMPARE(field->property("text").toString(), QString("570"));
        QCOMPARE(field->property("cursorPosition").toInt(), 2);
        // A pasted Arabic amount.
        field->setProperty("text", QString::fromUtf8("١٬٢٥٠٫٥"));
        // The text was set as a property, without key events, so the formatter has to react to the
        // change of text itself.
        QCOMPARE(field->property("text").toString(), QString("1,250.5"));
    }

    void firstWhere()
    {
        const QList<int> xs{1, 4, 6};
        // The first match in list order is 4, although 6 is even too. Without a match the optional
        // is empty.
        QCOMPARE(firstWhereOr(xs, [](int x) { return x % 2 == 0; }), std::optional<int>(4));
        QVERIFY(!firstWhereOr(xs, [](int x) { return x > 10; }));
    }
};

QTEST_MAIN(TestValidators)
#include "tst_validators.moc"

// The five compiled-in translation tables against the key inventory: the same keys, the
// same placeholders per key, no empty text, the consent text's tappable words, and the forms
// of counted texts.
#include "core/i18n/app_translations.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Checks the translation tables built into the program against a key list from the source tree,
// with English as the measure for placeholders and counted forms. initTestCase() reads the list
// into m_inventory once; a missing or empty list fails there, and Qt Test then skips the other
// tests. The inventory, table and form checks collect offenders in lists and assert after their
// loops, so one failure message can name several keys. countedForms() takes its language rows from
// tables_data().
class TestTranslationTables : public QObject
{
    Q_OBJECT

    QStringList m_inventory;

    static QString inventoryPath()
    {
        return TestEnv::sourceDir() + QStringLiteral("/src/core/i18n/keys.txt");
    }
    // A placeholder is an @, a letter, then letters, digits or underscores: "@n of @total" gives
    // @n and @total. Being a set, the result ignores order and repeats, so a translation may move
    // a placeholder or use it twice.
    static QSet<QString> placeholders(const QString &text)
    {
        static const QRegularExpression re(QStringLiteral("@[A-Za-z][A-Za-z0-9_]*"));
        QSet<QString> out;
        for (auto it = re.globalMatch(text); it.hasNext();)
            out.insert(it.next().captured());
        return out;
    }
    // Takes a copy, so sorting leaves the caller's list alone. Of 20 names the first 15 are shown,
    // then "… (20 in all)"; the size is read before the cut so that the total stays true.
    static QString sample(QStringList list)
    {
        list.sort();
        const qsizetype n = list.size();
        if (n > 15)
            list = list.mid(0, 15) << QStringLiteral("… (%1 in all)").arg(n);
        return list.join(QStringLiteral(", "));
    }

private slots:
    void initTestCase()
    {
        QFile f(inventoryPath());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable("key inventory missing: " + inventoryPath()));
        // Blank lines, including the empty piece after a final newline, are skipped, and trimming
        // drops a carriage return. The list has no comment syntax: whatever else stands on a line
        // is a key.
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QString key = QString::fromUtf8(line).trimmed();
            if (!key.isEmpty())
                m_inventory.append(key);
        }
        QVERIFY2(!m_inventory.isEmpty(), "key inventory is empty");
    }

    void inventoryIsWellFormed()
    {
        // A key needs at least two parts joined by dots and must start with a small letter:
        // "time.ago_d" passes, "time" and "Time.ago_d" do not.
        static const QRegularExpression keyForm(QStringLiteral("^[a-z][a-z0-9_]*(\\.[a-z0-9_]+)+$"));
        QStringList bad, dup;
        QSet<QString> seen;
        for (const QString &k : m_inventory) {
            if (!keyForm.match(k).hasMatch())
                bad.append(k);
            if (seen.contains(k))
                dup.append(k);
            seen.insert(k);
        }
        QVERIFY2(bad.isEmpty(), qPrintable("malformed keys: " + sample(bad)));
        QVERIFY2(dup.isEmpty(), qPrintable("duplicate keys: " + sample(dup)));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString &lang : AppTranslations::kLanguages)
            QTest::newRow(qPrintable(lang)) << lang;
    }
    void tables()
    {
        QFETCH(QString, lang);
        // Checked on its own so that a table left out of the build gets a clear message instead of
        // a long list of lacking keys.
        QVERIFY2(QFile::exists(QStringLiteral(":/i18n/%1.json").arg(lang)),
                 qPrintable(QStringLiteral("table %1.json is not compiled in").arg(lang)));
        const QHash<QString, QString> table = AppTranslations::I().table(lang);
        // In the English row the table is compared with itself, so its placeholder check cannot
        // fail there.
        const QHash<QString, QString> en = AppTranslations::I().table(QStringLiteral("en"));
        const QSet<QString> inventory(m_inventory.cbegin(), m_inventory.cend());

        QStringList missing, extra, empty, placeholderDiff;
        for (const QString &k : m_inventory) {
            if (!table.contains(k)) {
                missing.append(k);
                // Without this a missing key would also be reported as empty, because value()
                // returns an empty string for it.
                continue;
            }
            const QString text = table.value(k);
            if (text.trimmed().isEmpty())
                empty.append(k);
            if (placeholders(text) != placeholders(en.value(k)))
                placeholderDiff.append(k);
        }
        // The loop above sees only inventory keys; this one goes the other way to find keys that
        // only the table has.
        for (auto it = table.constBegin(); it != table.constEnd(); ++it)
            if (!inventory.contains(it.key()))
                extra.append(it.key());

        QVERIFY2(missing.isEmpty(), qPrintable(lang + " lacks: " + sample(missing)));
        QVERIFY2(extra.isEmpty(), qPrintable(lang + " has keys outside the inventory: " + sample(extra)));
        QVERIFY2(empty.isEmpty(), qPrintable(lang + " has empty texts: " + sample(empty)));
        QVERIFY2(placeholderDiff.isEmpty(), qPrintable(lang + " placeholders differ from English: " + sample(placeholderDiff)));

        // These two markers stand in braces, so placeholders() does not see them and the
        // comparison with English would not notice their loss.
        const QString consent = table.value(QStringLiteral("legal.consent"));
        QVERIFY2(consent.contains(QStringLiteral("{terms}")) && consent.contains(QStringLiteral("{privacy}")),
                 qPrintable(lang + " legal.consent: " + consent));
    }

    // A counted text has exactly the forms of its language's plural rule in every table; a form
    // may leave the count out ("two days ago" as one word in Arabic) but no other placeholder.
    void countedForms_data() { tables_data(); }
    void countedForms()
    {
        QFETCH(QString, lang);
        const AppTranslations &t = AppTranslations::I();
        const QStringList categories = AppTranslations::pluralCategories(lang);
        QStringList counted, wrongForms, wrongPlaceholders;
        for (const QString &key : m_inventory) {
            const QHash<QString, QString> en = t.forms(QStringLiteral("en"), key);
            const QHash<QString, QString> own = t.forms(lang, key);
            // English decides whether a key is counted. If it has no forms there, another language
            // must have none either, and nothing is left to compare.
            if (en.isEmpty()) {
                if (!own.isEmpty())
                    wrongForms.append(key + " (not counted in English)");
                continue;
            }
            counted.append(key);
            // A hash returns its keys in no fixed order, so both lists are sorted before they are
            // compared.
            QStringList have = own.keys();
            have.sort();
            QStringList want = categories;
            want.sort();
            if (have != want)
                wrongForms.append(key + " [" + own.keys().join(u',') + "]");
            // fixed is what each form must keep, and all is the most it may use. If the English
            // "other" form were "@n items for @name", a form with only @name would pass, while one
            // with only @n would fail.
            QSet<QString> fixed = placeholders(en.value(QStringLiteral("other")));
            fixed.remove(QStringLiteral("@n"));
            fixed.remove(QStringLiteral("@d"));
            fixed.remove(QStringLiteral("@m"));
            const QSet<QString> all = placeholders(en.value(QStringLiteral("other")));
            for (auto it = own.cbegin(); it != own.cend(); ++it) {
                const QSet<QString> p = placeholders(it.value());
                // contains() with a set tests for a subset, so a form passes when it has
                // everything in fixed and nothing outside all.
                if (it.value().trimmed().isEmpty() || !p.contains(fixed) || !all.contains(p))
                    wrongPlaceholders.append(key + "/" + it.key());
            }
            // The "other" form may not leave the count out, so it has to match the English set
            // exactly.
            if (placeholders(own.value(QStringLiteral("other"))) != all)
                wrongPlaceholders.append(key + "/other");
        }
        // If forms() returned nothing, the loop would skip every key and the checks below would
        // pass without testing anything; two known counted keys rule that out.
        QVERIFY2(counted.contains(QStringLiteral("time.ago_d")) && counted.contains(QStringLiteral("pos.items_n")),
                 qPrintable("counted texts: " + sample(counted)));
        QVERIFY2(wrongForms.isEmpty(), qPrintable(lang + " forms differ from its plural rule: " + sample(wrongForms)));
        QVERIFY2(wrongPlaceholders.isEmpty(), qPrintable(lang + " form placeholders: " + sample(wrongPlaceholders)));
    }

    // English texts that screens and refusals must show word for word.
    void englishTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // The wording is repeated here in full, so a change to one of these texts in the English
        // table has to be made here as well.
        const QList<std::pair<const char *, const char *>> rows{
            {"err.technician_not_found", "Technician not found or not active"},
            {"err.client_required", "Customer name and phone are required"},
            {"err.invalid_status", "Invalid status"},
            {"err.forbidden", "You do not have permission for this"},
            {"err.client_not_found", "Customer not found"},
            {"err.due_at_required", "Choose the delivery date"},
            {"err.device_and_brand_required", "Choose the device and the brand"},
            {"err.no_connection", "Cannot reach the server. Check your internet"},
            {"err.server_blocked", "The server refused the request (403)"},
            {"err.generic", "Something went wrong, please try again"},
            {"err.maintenance", "The system is under maintenance, try again shortly"},
            {"err.unauthorized", "Please sign in again"},
        };
        for (const auto &[key, text] : rows)
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromUtf8(text);
    }
    void englishTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        // A key that is gone gives an empty string, which fails as a mismatch because no expected
        // text is empty.
        QCOMPARE(AppTranslations::I().table(QStringLiteral("en")).value(key), text);
    }
};

// The checks need only resources, files and strings, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestTranslationTables)
#include "tst_translation_tables.moc"

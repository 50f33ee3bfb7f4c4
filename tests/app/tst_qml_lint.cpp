// qmllint over every QML file of the Morvelta module, as the build's App_qmllint target sees it
// (the module's resources and import folders), with the categories that find real faults as
// errors. What qmllint 6.4
// itself gets wrong is listed below, each entry with its reason; an entry that no longer
// matches anything fails too, so the list stays short.
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>


namespace {
// Errors: a finding in any of these fails.
const char *const kErrors[] = {"import", "type", "unqualified", "unused-imports", "property",
                               "required", "alias", "signal", "deferred-property-id"};
// Every other category qmllint 6.4 knows: off.
const char *const kOff[] = {"compiler", "controls-sanity", "deprecated", "inheritance-cycle",
                            "multiline-strings", "multiple-attached-objects", "plugin", "with"};

// A known false positive. Its address in kSuppressed serves as its identity when moduleIsClean()
// records which entries were used.
struct Suppressed
{
    // Matched anchored at both ends, so an entry needs a closing ".*" where qmllint adds more text
    // after the fixed part.
    const char *message; // a regular expression over the whole message
    const char *reason;
};

// The first matching entry takes a finding. An entry whose messages are all caught by an earlier
// one counts as unused and fails moduleIsClean(), so keep the patterns from overlapping.
const Suppressed kSuppressed[] = {
    {R"re(Type "qlonglong" of property "\w+" not found\..*)re",
     "6.4 has no QML type for qint64, the type of every id, count and cent"},
    {R"re(No type found for property "(customerId|clientId|accountId|faultId|recordId|purchaseId|supplierId|ticketId|saleId|deviceId|device|brand|model)"\..*)re",
     "the same for a qint64 id property of a C++ controller set from QML"},
    {R"re(Property "(map|concat|some|reduce|filter|indexOf)" not found on type "(QVariantList|QStringList)")re",
     "a list is a JavaScript array at run time; 6.4 does not know the array methods on it"},
    {R"re(Property "\w+" is a variant property\. It may or may not be a method\. Use a regular function instead\.)re",
     "the kit's callbacks are `property var` holding a function; 6.4 cannot type a call through one"},
    {R"re(Property "callLater" is a QJSValue property\. It may or may not be a method\..*)re",
     "Qt.callLater is a method of the Qt object; 6.4 types it as a value"},
};

// One warning from the report. A position missing from the JSON stays 0, since toInt() falls back
// to that.
struct Finding
{
    QString file;
    int line = 0;
    int column = 0;
    QString message;
    QString where() const { return QStringLiteral("%1:%2:%3").arg(file).arg(line).arg(column); }
};

// build/qmllint/App.args: the program, then its arguments one to a line, ending with the files.
struct LintSetup
{
    // Stays empty when App.args can't be read or holds no text; initTestCase() relies on that to
    // detect a missing setup.
    QString program;
    QStringList options;
    QStringList files;
};

LintSetup readSetup()
{
    LintSetup s;
    QFile f(QDir(TestEnv::buildDir()).filePath(QStringLiteral("qmllint/App.args")));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    // One argument per line keeps paths with spaces whole. The lines "/opt/qmllint", "-I",
    // "/b/qml", "/s/A.qml" give that program, the options "-I" and "/b/qml", and one file.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        // The first non-empty line is the program whatever it ends with; only later lines are
        // sorted by their ending.
        if (s.program.isEmpty())
            s.program = line;
        else if (line.endsWith(QLatin1String(".qml")))
            s.files << line;
        else
            s.options << line;
    }
    return s;
}

// Runs qmllint with the error categories on and the rest off; `failure` tells when qmllint
// itself did not run or report.
QList<Finding> lint(const LintSetup &setup, const QStringList &files, QString *failure)
{
    // The build's own options come first, so seeded files and module files are linted with the
    // same import folders.
    QStringList args = setup.options;
    // Each category becomes a pair such as "--import warning". The level must be "warning",
    // because the loop over the report keeps entries of that type only.
    for (const char *c : kErrors)
        args << QStringLiteral("--%1").arg(QLatin1String(c)) << QStringLiteral("warning");
    for (const char *c : kOff)
        args << QStringLiteral("--%1").arg(QLatin1String(c)) << QStringLiteral("disable");
    // The "-" after --json sends the report to standard output, where it is read below.
    args << QStringLiteral("--json") << QStringLiteral("-") << files;
    QProcess p;
    p.setProgram(setup.program);
    p.setArguments(args);
    p.start();
    // Waits up to four minutes. A program that could not start also ends up here, and
    // errorString() tells the two apart.
    if (!p.waitForFinished(240000)) {
        *failure = QStringLiteral("qmllint did not finish: ") + p.errorString();
        return {};
    }
    QJsonParseError err;
    // The verdict rests on the report, not on the exit code. Output that is not JSON counts as a
    // failed run, and standard error is passed on as the explanation.
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError) {
        *failure = QStringLiteral("qmllint wrote no report: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QList<Finding> found;
    const QJsonArray reports = doc.object().value(QLatin1String("files")).toArray();
    for (const QJsonValue &r : reports) {
        const QJsonObject report = r.toObject();
        for (const QJsonValue &w : report.value(QLatin1String("warnings")).toArray()) {
            const QJsonObject o = w.toObject();
            // Entries of another level, such as plain information, are not findings.
            if (o.value(QLatin1String("type")).toString() != QLatin1String("warning"))
                continue;
            found.append({report.value(QLatin1String("filename")).toString(), o.value(QLatin1String("line")).toInt(),
                          o.value(QLatin1String("column")).toInt(), o.value(QLatin1String("message")).toString()});
        }
    }
    // An empty result means no findings only if every file was reported on: 0 reports for 1 file
    // is a failure. When there are findings the counts are not compared.
    if (found.isEmpty() && reports.size() != files.size())
        *failure = QStringLiteral("qmllint reported on %1 of %2 files").arg(reports.size()).arg(files.size());
    return found;
}

// Returns the entry that excuses this finding, or null when it is a real one. The pointer goes
// into the static table, so it stays valid and can be compared.
const Suppressed *suppression(const Finding &f)
{
    for (const Suppressed &s : kSuppressed) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromUtf8(s.message)));
        if (re.match(f.message).hasMatch())
            return &s;
    }
    return nullptr;
}
} // namespace

class TestQmlLint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_setup = readSetup();
        QVERIFY2(!m_setup.program.isEmpty(), "the build wrote no qmllint/App.args");
        // QFileInfo looks at the path itself and does not search PATH, so the setup has to give
        // the program's location.
        QVERIFY2(QFileInfo(m_setup.program).isExecutable(), qPrintable(m_setup.program));
    }

    // The gate itself: a fault of each kind seeded in a small file is reported.
    void seededFaultsAreFound_data()
    {
        QTest::addColumn<QString>("qml");
        // A regular expression over the whole message, as in kSuppressed.
        QTest::addColumn<QString>("message");
        // A delegate is a component of its own, so the id "page" outside it is reached without
        // qualification.
        QTest::newRow("outer id inside a delegate")
            << "import QtQuick\nItem {\n id: page\n property int n: 3\n ListView {\n model: 2\n"
               " delegate: Text {\n required property int index\n text: page.n\n }\n }\n}\n"
            << "Unqualified access";
        QTest::newRow("outer id inside a component")
            << "import QtQuick\nItem {\n id: page\n Component {\n id: c\n Text { text: page.width }\n }\n}\n"
            << "Unqualified access";
        QTest::newRow("unused import")
            << "import QtQuick\nimport QtQuick.Shapes\nItem {}\n" << "Unused import at .*";
        QTest::newRow("unknown property")
            << "import QtQuick\nItem {\n colour: \"red\"\n}\n" << "Binding assigned to \"colour\", but no property \"colour\" exists.*";
        QTest::newRow("unknown type") << "import QtQuick\nItem {\n Rectangel {}\n}\n" << "Rectangel was not found.*";
        QTest::newRow("required property left unset")
            << "import QtQuick\nItem {\n component Row: Item { required property string name }\n Row {}\n}\n"
            << "Component is missing required property name.*";
        QTest::newRow("handler of no signal")
            << "import QtQuick\nItem {\n onFlipped: {}\n}\n" << "no matching signal found for handler \"onFlipped\"";
        QTest::newRow("unknown module")
            << "import QtQuick\nimport Morvelta.Nowhere\nItem {}\n" << "Failed to import Morvelta.Nowhere.*";
        QTest::newRow("alias to nothing")
            << "import QtQuick\nItem {\n id: root\n property alias size: root.sizee\n}\n" << "Cannot resolve alias \"size\"";
        QTest::newRow("id under a deferred property")
            << "import QtQuick\nimport QtQuick.Controls\nControl {\n contentItem: Item { id: inner }\n}\n"
            << "Cannot defer property assignment to \"contentItem\".*";
    }
    void seededFaultsAreFound()
    {
        QFETCH(QString, qml);
        QFETCH(QString, message);
        // Must outlive the lint() call: the folder and the seeded file are deleted when it goes
        // out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Seeded.qml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(qml.toUtf8());
        // Closing flushes the text to disk before qmllint, a separate process, reads it.
        f.close();
        QString failure;
        const QList<Finding> found = lint(m_setup, {path}, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The dot also matches line breaks here, so a trailing ".*" covers a message of several
        // lines.
        const QRegularExpression re(QRegularExpression::anchoredPattern(message), QRegularExpression::DotMatchesEverythingOption);
        QStringList seen;
        bool hit = false;
        for (const Finding &x : found) {
            seen << x.message;
            // The fault must also escape kSuppressed; a pattern broad enough to swallow a seeded
            // fault fails this test.
            hit = hit || (re.match(x.message).hasMatch() && !suppression(x));
        }
        QVERIFY2(hit, qPrintable(QStringLiteral("not reported; qmllint said:\n") + seen.join('\n')));
    }

    // Every QML file of the module: no finding but the listed false positives, and each
    // listed entry still matches one.
    void moduleIsClean()
    {
        // With no files, lint() would find nothing and 0 reports would equal 0 files, so the test
        // would pass without checking anything.
        QVERIFY2(m_setup.files.size() > 1, "the module lists no QML files");
        QString failure;
        const QList<Finding> found = lint(m_setup, m_setup.files, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString src = QDir(TestEnv::sourceDir()).filePath(QStringLiteral("src"));
        QStringList errors;
        QSet<const Suppressed *> used;
        for (const Finding &f : found) {
            if (const Suppressed *s = suppression(f)) {
                used.insert(s);
                continue;
            }
            // Works on a copy to shorten the path, giving lines like "core/A.qml:12:5: message".
            Finding shown = f;
            shown.file = QDir(src).relativeFilePath(f.file);
            errors << shown.where() + QStringLiteral(": ") + shown.message;
        }
        errors.sort();
        // Prints every finding before the check below ends the test, so one run shows them all.
        for (const QString &e : std::as_const(errors))
            qWarning().noquote() << e;
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("%1 qmllint findings, listed above").arg(errors.size())));
        // Reached only when no errors remain.
        for (const Suppressed &s : kSuppressed)
            QVERIFY2(used.contains(&s), qPrintable(QStringLiteral("suppression matches nothing: ") + QLatin1String(s.message)));
    }

private:
    // Filled once in initTestCase() and only read by the tests.
    LintSetup m_setup;
};

// No window system is needed, because the QML is handed to qmllint and never loaded here.
QTEST_GUILESS_MAIN(TestQmlLint)
#include "tst_qml_lint.moc"

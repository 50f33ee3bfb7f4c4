// Sheets, dialogs and pages are opened by the name of their QML type. Every name the C++ and
// QML sources open one by must name a type of the Morvelta module, so a misspelt name fails here
// instead of showing nothing at run time. The scan follows a name through a named constant, a
// local variable or a function returning it, and through helpers that pass their own parameter
// on (their callers are scanned in turn). A name it cannot follow fails too: open by a literal
// or a named constant. A name of the `Sheets` constants (`Sheets::X` in C++, `Sheets.x` in QML)
// is read from core/nav/sheet_names.h.
#include "core/widgets/sheet_host.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
struct Source
{
    QString file; // below src/
    QString text;
};

struct Use
{
    QString where; // file:line
    QString name;  // "" when the scan cannot follow it
    QString how;   // the argument as written
};

int lineOf(const QString &text, qsizetype at) { return int(text.left(at).count(QLatin1Char('\n'))) + 1; }

// The literal `ident` stands for at `at` in `text`: the nearest `ident = "X"`, `ident{"X"}`,
// `ident("X")` or `ident() { return "X"; }` (or a `Sheets::X` in place of "X") before it (QStringLiteral or plain), else the first
// after it, or another name it is set from.
QString follow(const QString &text, const QString &ident, qsizetype at, const QHash<QString, QString> &constants,
               int depth = 0)
{
    if (depth > 4)
        return {};
    const QString id = QRegularExpression::escape(ident);
    const QString lit = QStringLiteral(R"re((?:QStringLiteral\(\s*"([^"]*)"\s*\)|"([^"]*)"|Sheets::(\w+)))re");
    const QStringList forms{
        QStringLiteral(R"re(\b%1\s*(?:=|\{|\()\s*%2)re").arg(id, lit),
        QStringLiteral(R"re(\b%1\s*\(\s*\)\s*(?:const\s*)?\{\s*return\s+%2)re").arg(id, lit),
        QStringLiteral(R"re(\b%1\s*=\s*([A-Za-z_]\w*)\s*(?:\(\s*\))?\s*;)re").arg(id),
    };
    // The nearest definition before the use, else the first one.
    QRegularExpressionMatch best;
    qsizetype bestForm = -1;
    for (qsizetype f = 0; f < forms.size(); ++f) {
        auto it = QRegularExpression(forms.at(f)).globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            const bool before = m.capturedStart() < at;
            const bool bestBefore = best.hasMatch() && best.capturedStart() < at;
            if (!best.hasMatch() || (before && (!bestBefore || m.capturedStart() > best.capturedStart()))
                || (!before && !bestBefore && m.capturedStart() < best.capturedStart())) {
                best = m;
                bestForm = f;
            }
        }
    }
    if (!best.hasMatch())
        return {};
    if (bestForm < 2) {
        if (!best.captured(3).isNull())
            return constants.value(best.captured(3));
        return best.captured(1).isNull() ? best.captured(2) : best.captured(1);
    }
    const QString other = best.captured(1);
    return other == ident ? QString() : follow(text, other, best.capturedStart(), constants, depth + 1);
}

// The function whose parameter `ident` is, when the call at `at` passes a parameter on.
QString forwarder(const QString &text, qsizetype at, const QString &ident)
{
    static const QRegularExpression fn(QStringLiteral(R"re(\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?\{)re"));
    QString found;
    auto it = fn.globalMatch(text.left(at));
    while (it.hasNext()) {
        const auto m = it.next();
        found = QRegularExpression(QStringLiteral(R"re(\bQString\s*&?\s*%1\b)re").arg(QRegularExpression::escape(ident)))
                        .match(m.captured(2))
                        .hasMatch()
                    ? m.captured(1)
                    : QString();
    }
    return found;
}

// The constants of `namespace Sheets` in the sources: `X` and `x` (its QML face) to the name
// they hold.
QHash<QString, QString> sheetConstants(const QList<Source> &sources)
{
    static const QRegularExpression def(QStringLiteral(R"re(\binline\s+const\s+QString\s+(\w+)\s*=\s*QStringLiteral\(\s*\x22([^\x22]*)\x22\s*\))re"));
    QHash<QString, QString> out;
    for (const Source &s : sources) {
        const qsizetype from = s.text.indexOf(QLatin1String("namespace Sheets {"));
        if (from < 0)
            continue;
        const qsizetype to = s.text.indexOf(QLatin1String("\n}"), from);
        auto it = def.globalMatch(s.text.mid(from, to < 0 ? -1 : to - from));
        while (it.hasNext()) {
            const auto m = it.next();
            QString qml = m.captured(1);
            qml[0] = qml.at(0).toLower();
            out.insert(m.captured(1), m.captured(2));
            out.insert(qml, m.captured(2));
        }
    }
    return out;
}

// Every name the sources open a sheet, dialog or page by.
QList<Use> sheetUses(const QList<Source> &sources)
{
    const QHash<QString, QString> constants = sheetConstants(sources);
    QSet<QString> openers{QStringLiteral("showAppSheet"), QStringLiteral("showAppDialog"), QStringLiteral("showSheet"),
                          QStringLiteral("showDialog"),   QStringLiteral("openSheet"),     QStringLiteral("openDialog")};
    QList<Use> uses;
    QSet<QString> seen;
    bool grew = true;
    while (grew) {
        grew = false;
        const QString names = QStringList(openers.cbegin(), openers.cend()).join(QLatin1Char('|'));
        const QRegularExpression call(
            QStringLiteral(R"re(\b(%1)\s*\(\s*(?:QStringLiteral\(\s*"([^"]*)"\s*\)|"([^"]*)"|Sheets(?:::|\.)(\w+)|([A-Za-z_]\w*)\s*(\(\s*\))?)\s*[,)])re")
                .arg(names));
        for (const Source &s : sources) {
            auto it = call.globalMatch(s.text);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString where = s.file + QLatin1Char(':') + QString::number(lineOf(s.text, m.capturedStart()));
                if (seen.contains(where + m.captured(0)))
                    continue;
                seen.insert(where + m.captured(0));
                Use use{where, {}, m.captured(0)};
                if (!m.captured(2).isNull() || !m.captured(3).isNull()) {
                    use.name = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
                } else if (!m.captured(4).isNull()) {
                    use.name = constants.value(m.captured(4));
                } else {
                    const QString ident = m.captured(5);
                    use.name = follow(s.text, ident, m.capturedStart(), constants);
                    if (use.name.isEmpty()) {
                        const QString fn = forwarder(s.text, m.capturedStart(), ident);
                        if (!fn.isEmpty()) {
                            if (!openers.contains(fn)) {
                                openers.insert(fn);
                                grew = true;
                            }
                            continue; // its callers name the sheet
                        }
                    }
                }
                uses.append(use);
            }
        }
    }
    return uses;
}

QList<Source> sources(const QString &root)
{
    QList<Source> out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("core/widgets/sheet_host.")))
            continue; // the host itself
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.append({rel, QString::fromUtf8(f.readAll())});
    }
    return out;
}
} // namespace

class TestSheetNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // The scan itself, on small sources.
    void scan_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("literal") << R"(co_await showAppSheet(QStringLiteral("ASheet"), args);)" << QStringList{"ASheet"};
        QTest::newRow("QML") << R"(onClicked: SheetHost.openDialog("ADialog", { x: 1 }))" << QStringList{"ADialog"};
        QTest::newRow("local") << "const QString sheet = QStringLiteral(\"BSheet\");\nco_await showAppSheet(sheet, args);"
                               << QStringList{"BSheet"};
        QTest::newRow("nearest local") << "const QString sheet = QStringLiteral(\"FSheet\");\nshowAppSheet(sheet);\n"
                                          "const QString sheet = QStringLiteral(\"GSheet\");\nshowAppSheet(sheet);"
                                       << QStringList{"FSheet", "GSheet"};
        QTest::newRow("constant") << "const QString kDialog = QStringLiteral(\"CDialog\");\nvoid f() { showAppDialog(kDialog); }"
                                  << QStringList{"CDialog"};
        QTest::newRow("function") << "QString _sheet() { return QStringLiteral(\"DSheet\"); }\n"
                                     "void f() { const QString s = _sheet(); showSheet(s, a); }"
                                  << QStringList{"DSheet"};
        QTest::newRow("forwarded") << "Task<void> C::sheetTask(QString sheet, QVariantMap args) { co_await showSheet(sheet, args); }\n"
                                      "void C::pay() { runDetached(sheetTask(QStringLiteral(\"ESheet\"), {})); }"
                                   << QStringList{"ESheet"};
        QTest::newRow("Sheets constant")
            << "namespace Sheets {\ninline const QString HSheet = QStringLiteral(\"HSheet\");\n}\n"
               "co_await showAppSheet(Sheets::HSheet, args);\nconst QString s = Sheets::HSheet;\nshowSheet(s);\nonClicked: SheetHost.openSheet(Sheets.hSheet, {})"
            << QStringList{"HSheet", "HSheet", "HSheet"};
        QTest::newRow("unknown Sheets constant") << "showAppDialog(Sheets::Nothing);" << QStringList{""};
        QTest::newRow("not followed") << "void f(QVariantMap m) { showSheet(m.value(x).toString()); showAppSheet(whatever, a); }"
                                      << QStringList{""};
        QTest::newRow("a declaration") << "QCoro::Task<QVariant> showSheet(QString source, QVariantMap args = {});"
                                       << QStringList{};
    }
    void scan()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, names);
        QStringList found;
        for (const Use &u : sheetUses({{QStringLiteral("x.cpp"), code}}))
            found << u.name;
        QCOMPARE(found, names);
    }

    // The sources: every name names a type of the module; a misspelt one does not.
    void everyNameResolves()
    {
        QVERIFY(SheetHost::resolve(QStringLiteral("SaleDoneSheet")).isValid());
        QVERIFY(!SheetHost::resolve(QStringLiteral("SaleDoneShet")).isValid());
        const QString src = QDir(TestEnv::sourceDir()).filePath(QStringLiteral("src"));
        const QList<Use> uses = sheetUses(sources(src));
        QStringList bad;
        QSet<QString> names;
        for (const Use &u : uses) {
            names.insert(u.name);
            if (u.name.isEmpty())
                bad << QStringLiteral("%1: cannot follow the name in %2 (open by a literal or a named constant)").arg(u.where, u.how);
            else if (!SheetHost::resolve(u.name).isValid())
                bad << QStringLiteral("%1: no QML type %2").arg(u.where, u.name);
        }
        // Every constant names a type too, whether opened yet or not.
        const QHash<QString, QString> constants = sheetConstants(sources(src));
        QVERIFY(constants.contains(QStringLiteral("SaleDoneSheet")));
        for (auto it = constants.cbegin(); it != constants.cend(); ++it)
            if (!SheetHost::resolve(it.value()).isValid())
                bad << QStringLiteral("Sheets::%1: no QML type %2").arg(it.key(), it.value());
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        // The scan reaches every kind of opener: direct, constant, function, forwarded, QML.
        for (const char *known : {"SaleDoneSheet", "RepairsFilterSheet", "LanguageSheet", "HrPaySheet", "PhotoViewer"})
            QVERIFY2(names.contains(QLatin1String(known)), known);
    }
};

QTEST_MAIN(TestSheetNames)
#include "tst_sheet_names.moc"

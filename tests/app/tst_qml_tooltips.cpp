// Every icon-only control names itself in a tooltip. The icon-only types are found from their
// own code: a QML type (a file, or an inline `component`) whose KitToolTip shows one of the
// type's own string properties that is empty unless set (`property string tooltip`,
// `property string tip: ""`). Each use of such a type sets that property in its own block
// (not in a child's). Inline components count in their own file only.
#include "support/qml_code.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {
using QmlCode::codeOnly;
using QmlCode::ownPart;

// The offset of the `{` that ends a match (the match's last character).
qsizetype braceOf(const QRegularExpressionMatch &m) { return m.capturedEnd() - 1; }

// The property a type's tooltip shows, when it is one of the type's own that is empty unless
// set; "" otherwise. `open` is the type's root brace.
QString tipProperty(const QString &code, qsizetype open)
{
    static const QRegularExpression tip(QStringLiteral(R"((?<![\w.])KitToolTip\s*\{)"));
    static const QRegularExpression text(QStringLiteral(R"((?<![\w.])text\s*:\s*\w+\.(\w+)\s*(?:;|\n|$))"));
    const qsizetype close = QmlCode::blockEnd(code, open);
    if (close < 0)
        return {};
    const QString own = ownPart(code, open);
    auto it = tip.globalMatch(code.left(close), open);
    while (it.hasNext()) {
        const auto shown = text.match(ownPart(code, braceOf(it.next())));
        if (!shown.hasMatch())
            continue;
        const QRegularExpression declared(QStringLiteral(R"((?<![\w.])property\s+string\s+%1\s*(?::\s*""\s*)?(?:;|\n|$))")
                                              .arg(shown.captured(1)));
        if (declared.match(own).hasMatch())
            return shown.captured(1);
    }
    return {};
}

struct TipType
{
    QString property;
    QString onlyIn; // an inline component: the file that declares it
};

// The icon-only types of `files` (path → text), by name.
QMap<QString, TipType> tipTypes(const QHash<QString, QString> &files)
{
    static const QRegularExpression root(QStringLiteral(R"((?:^|\n)\s*[A-Z][\w.]*\s*\{)"));
    static const QRegularExpression inlineType(QStringLiteral(R"((?<![\w.])component\s+(\w+)\s*:\s*[\w.]+\s*\{)"));
    QMap<QString, TipType> out;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString code = codeOnly(f.value());
        const auto top = root.match(code);
        if (top.hasMatch()) {
            const QString p = tipProperty(code, braceOf(top));
            if (!p.isEmpty())
                out.insert(QFileInfo(f.key()).completeBaseName(), {p, {}});
        }
        auto it = inlineType.globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString p = tipProperty(code, braceOf(m));
            if (!p.isEmpty())
                out.insert(m.captured(1), {p, f.key()});
        }
    }
    return out;
}

// "file:line Type without property" for each use of an icon-only type that leaves its tooltip unset.
QStringList untipped(const QHash<QString, QString> &files, const QMap<QString, TipType> &types)
{
    QStringList out;
    for (auto t = types.cbegin(); t != types.cend(); ++t) {
        const QRegularExpression use(QStringLiteral(R"((?<![\w.])%1\s*\{)").arg(t.key()));
        const QRegularExpression sets(QStringLiteral(R"((?<![\w.])%1\s*:)").arg(t->property));
        for (auto f = files.cbegin(); f != files.cend(); ++f) {
            if (!t->onlyIn.isEmpty() && f.key() != t->onlyIn)
                continue;
            const QString code = codeOnly(f.value());
            auto it = use.globalMatch(code);
            while (it.hasNext()) {
                const auto m = it.next();
                if (!sets.match(ownPart(code, braceOf(m))).hasMatch())
                    out << QStringLiteral("%1:%2 %3 without %4")
                               .arg(f.key()).arg(QmlCode::lineOf(code, m.capturedStart())).arg(t.key(), t->property);
            }
        }
    }
    out.sort();
    return out;
}

const char *const kRoundBtn = R"(import QtQuick
// A round icon button.
Item {
    id: b
    property string icon
    property string tooltip: ""
    HoverHandler { id: hover }
    KitToolTip { shown: hover.hovered; text: b.tooltip }
}
)";
} // namespace

class TestQmlTooltips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // The scan on small files: which types need a tooltip and which uses leave it out.
    void scan_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("found");
        const QStringList missing{"Page.qml:2 RoundBtn without tooltip"};
        QTest::newRow("set") << "Item {\n RoundBtn { icon: \"x\"; tooltip: \"Close\" } }" << QStringList{};
        QTest::newRow("left out") << "Item {\n RoundBtn { icon: \"x\" } }" << missing;
        QTest::newRow("set on a child only") << "Item {\n RoundBtn { icon: \"x\"; Item { tooltip: \"Close\" } } }" << missing;
        QTest::newRow("set in a nested binding only")
            << "Item {\n RoundBtn { icon: \"x\"; action: function () { tooltip: 1 } } }" << missing;
        QTest::newRow("named in a string or comment")
            << "Item {\n RoundBtn { icon: \"tooltip: 1\" // tooltip: x\n } }" << missing;
        QTest::newRow("multi-line block, set last")
            << "Item {\n RoundBtn {\n  icon: \"x\"\n  Item { width: 2 }\n  tooltip: t(\"a}\")\n }\n}" << QStringList{};
        QTest::newRow("inside a list") << "Item {\n property list<Item> a: [RoundBtn { icon: \"x\" }] }" << missing;
        QTest::newRow("a type with a default tip") << "Item {\n TrashBtn { } }" << QStringList{};
        QTest::newRow("a labelled type") << "Item {\n Pill { label: \"Go\" } }" << QStringList{};
        QTest::newRow("inline component, own word for it")
            << "Item {\n component Step: Item { id: s; property string tip\n KitToolTip { text: s.tip } }\n"
               " Step { }\n Step { tip: \"+\" } }"
            << QStringList{"Page.qml:4 Step without tip"};
    }
    void scan()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, found);
        const QHash<QString, QString> files{
            {"RoundBtn.qml", QString::fromUtf8(kRoundBtn)},
            {"TrashBtn.qml", "Item { id: t\n property string tooltip: tr(\"common.delete\")\n KitToolTip { text: t.tooltip } }"},
            {"Pill.qml", "Item { id: p\n property string label\n KitToolTip { text: p.label.length > 20 ? p.label : \"\" } }"},
            {"Page.qml", page}};
        QCOMPARE(untipped(files, tipTypes(files)), found);
    }

    void everyIconOnlyControlHasATooltip()
    {
        const QString src = QDir(TestEnv::sourceDir()).filePath(QStringLiteral("src"));
        QHash<QString, QString> files;
        QDirIterator it(src, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            files.insert(QDir(src).relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
        }
        const QMap<QString, TipType> types = tipTypes(files);
        // The kit's round button is found (a reader that finds nothing would pass anything).
        QCOMPARE(types.value(QStringLiteral("CircleBtn")).property, QStringLiteral("tooltip"));
        const QStringList missing = untipped(files, types);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("icon-only controls without a tooltip:\n") + missing.join('\n')));
    }
};

QTEST_MAIN(TestQmlTooltips)
#include "tst_qml_tooltips.moc"

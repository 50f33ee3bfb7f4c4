// QML keeps the layers the C++ build enforces: core QML uses no type of the domain, the
// features or the app, domain QML none of the features or the app, and feature QML none of the
// app. Types are found by name: every QML file's own type
// and every C++ class registered with the module (QML_ELEMENT, QML_NAMED_ELEMENT), by the
// layer of the folder that holds it. A use is a type name in the code of a QML file (strings and
// comments left out).
#include "support/qml_code.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {
enum Layer { Core = 0, Domain = 1, Features = 2, AppLayer = 3 };

Layer layerOf(const QString &rel)
{
    if (rel.startsWith(QLatin1String("core/")))
        return Core;
    if (rel.startsWith(QLatin1String("domain/")))
        return Domain;
    if (rel.startsWith(QLatin1String("features/")))
        return Features;
    return AppLayer;
}

// The types a C++ header registers with the module.
QStringList registeredTypes(const QString &header)
{
    QStringList out;
    static const QRegularExpression named(QStringLiteral(R"(QML_NAMED_ELEMENT\(\s*(\w+)\s*\))"));
    static const QRegularExpression element(QStringLiteral(R"(\bQML_ELEMENT\b)"));
    static const QRegularExpression cls(QStringLiteral(R"(\b(?:class|struct)\s+(?:\w+\s+)?(\w+)\s*(?::[^{;]*)?\{)"));
    auto n = named.globalMatch(header);
    while (n.hasNext())
        out << n.next().captured(1);
    auto e = element.globalMatch(header);
    while (e.hasNext()) {
        const qsizetype at = e.next().capturedStart();
        QString last;
        auto c = cls.globalMatch(header.left(at));
        while (c.hasNext())
            last = c.next().captured(1);
        if (!last.isEmpty())
            out << last;
    }
    return out;
}

struct Tree
{
    QHash<QString, Layer> types;       // type name → its layer
    QHash<QString, QString> qml;       // file below src/ → its text
};

Tree readTree(const QString &src)
{
    Tree tree;
    QDirIterator it(src, {QStringLiteral("*.qml"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(src).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("runner/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        if (rel.endsWith(QLatin1String(".qml"))) {
            tree.types.insert(QFileInfo(rel).completeBaseName(), layerOf(rel));
            tree.qml.insert(rel, text);
        } else {
            for (const QString &type : registeredTypes(text))
                tree.types.insert(type, layerOf(rel));
        }
    }
    return tree;
}

// "file:line Type (layer)" for each use of a type from a layer above the file's.
QStringList upwardUses(const Tree &tree)
{
    static const QRegularExpression name(QStringLiteral(R"((?<![\w.])([A-Z]\w*)\b)"));
    static const char *layerNames[] = {"core", "domain", "features", "app"};
    QStringList out;
    for (auto f = tree.qml.cbegin(); f != tree.qml.cend(); ++f) {
        const Layer own = layerOf(f.key());
        const QString code = QmlCode::codeOnly(f.value());
        auto it = name.globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            const auto type = tree.types.constFind(m.captured(1));
            if (type == tree.types.cend() || *type <= own)
                continue;
            const int line = QmlCode::lineOf(code, m.capturedStart());
            out << QStringLiteral("%1:%2 %3 (%4)").arg(f.key()).arg(line).arg(m.captured(1), QLatin1String(layerNames[*type]));
        }
    }
    out.sort();
    return out;
}
} // namespace

class TestQmlLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // The scan on small trees: what counts as a use and what does not.
    void scan_data()
    {
        QTest::addColumn<QString>("coreQml");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("feature type") << "Item { SaleSheet { } }" << QStringList{"core/widgets/A.qml:1 SaleSheet (features)"};
        QTest::newRow("domain singleton") << "Item { x: StoreCard.shown(0) }" << QStringList{"core/widgets/A.qml:1 StoreCard (domain)"};
        QTest::newRow("app singleton") << "Item {\n visible: AppThing.ready }" << QStringList{"core/widgets/A.qml:2 AppThing (app)"};
        QTest::newRow("C++ feature type") << "Item { PosState { } }" << QStringList{"core/widgets/A.qml:1 PosState (features)"};
        QTest::newRow("in a string") << "Item { property string s: \"SaleSheet\" }" << QStringList{};
        QTest::newRow("in a comment") << "// SaleSheet\nItem { /* AppThing */ }" << QStringList{};
        QTest::newRow("a property of that name") << "Item { x: foo.SaleSheet }" << QStringList{};
        QTest::newRow("own layer") << "Item { KitButton { } }" << QStringList{};
    }
    void scan()
    {
        QFETCH(QString, coreQml);
        QFETCH(QStringList, found);
        Tree tree;
        tree.types = {{"SaleSheet", Features}, {"AppThing", AppLayer}, {"KitButton", Core}, {"StoreCard", Domain}};
        for (const QString &t : registeredTypes(QStringLiteral("class PosState : public QObject\n{\n Q_OBJECT\n QML_ELEMENT\n};")))
            tree.types.insert(t, Features);
        tree.qml.insert(QStringLiteral("core/widgets/A.qml"), coreQml);
        tree.qml.insert(QStringLiteral("features/sales/SaleSheet.qml"), QStringLiteral("Item { KitButton {} }"));
        QCOMPARE(upwardUses(tree), found);
    }

    void sourcesKeepTheLayers()
    {
        const QString src = QDir(TestEnv::sourceDir()).filePath(QStringLiteral("src"));
        const Tree tree = readTree(src);
        // The scan knows types of every layer (a reader that finds nothing would pass anything).
        QCOMPARE(tree.types.value(QStringLiteral("RouteHost"), AppLayer), Core);
        QCOMPARE(tree.types.value(QStringLiteral("RepairLookups"), AppLayer), Domain);
        QCOMPARE(tree.types.value(QStringLiteral("PosController"), AppLayer), Features);
        QCOMPARE(tree.types.value(QStringLiteral("MorveltaApp"), Core), AppLayer);
        const QStringList upward = upwardUses(tree);
        QVERIFY2(upward.isEmpty(), qPrintable(QStringLiteral("QML uses a layer above its own:\n") + upward.join('\n')));
    }
};

QTEST_MAIN(TestQmlLayers)
#include "tst_qml_layers.moc"

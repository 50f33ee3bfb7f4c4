// An area below src/features includes only its own files, the shared pieces (common/) and the
// frame (shell/); what several areas share lives in src/domain or src/core. The shared folders
// include no area (areas include them). The build checks the layers; this checks the areas
// within the features layer.
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {
// Folders below features/ that every area may include.
const QStringList kShared{QStringLiteral("common"), QStringLiteral("shell")};

// The area of a file below src/ ("features/<area>/..."), or "" outside the features.
QString areaOf(const QString &rel)
{
    const QStringList parts = rel.split(u'/');
    if (parts.size() < 3 || parts.first() != QLatin1String("features"))
        return {};
    return parts.at(1);
}

// "file:line target" for each include of another area's file. `files` maps a file below
// src/ to its text.
QStringList crossIncludes(const QHash<QString, QString> &files)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^\">]+)[\">]"),
                                            QRegularExpression::MultilineOption);
    QStringList out;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        const QString own = areaOf(f.key());
        if (own.isEmpty())
            continue;
        auto it = include.globalMatch(f.value());
        while (it.hasNext()) {
            const auto m = it.next();
            const QString target = m.captured(1);
            const QString area = areaOf(target);
            if (area.isEmpty() || area == own || kShared.contains(area))
                continue;
            const int line = int(f.value().left(m.capturedStart()).count(u'\n')) + 1;
            out << QStringLiteral("%1:%2 %3").arg(f.key()).arg(line).arg(target);
        }
    }
    out.sort();
    return out;
}

QHash<QString, QString> readFeatures(const QString &src)
{
    QHash<QString, QString> files;
    QDirIterator it(QDir(src).filePath(QStringLiteral("features")), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(src).relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    return files;
}
} // namespace

class TestAreaIncludes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // The scan on one small file: what counts as another area's include and what does not.
    void scan_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QString pos = QStringLiteral("features/sales/pos.cpp");
        QTest::newRow("another area") << pos << "#include \"core/a.h\"\n#include \"features/parts/part_form.h\"\n"
                                      << QStringList{"features/sales/pos.cpp:2 features/parts/part_form.h"};
        QTest::newRow("a nested folder of another area")
            << pos << "#include \"features/repairs/widgets/repair_photo.h\"\n"
            << QStringList{"features/sales/pos.cpp:1 features/repairs/widgets/repair_photo.h"};
        QTest::newRow("spaced directive") << pos << "  #  include \"features/debts/x.h\"\n"
                                          << QStringList{"features/sales/pos.cpp:1 features/debts/x.h"};
        QTest::newRow("own area") << pos << "#include \"features/sales/sale_record.h\"\n" << QStringList{};
        QTest::newRow("own area, nested file") << QStringLiteral("features/repairs/print/repair_pdf.cpp")
                                               << "#include \"features/repairs/repair_list.h\"\n" << QStringList{};
        QTest::newRow("shared pieces and frame")
            << pos << "#include \"features/common/shared_sheets.h\"\n#include \"features/shell/shell_controller.h\"\n"
            << QStringList{};
        QTest::newRow("lower layers") << pos << "#include \"domain/catalog/part_record.h\"\n#include \"core/utils/fmt.h\"\n"
                                      << QStringList{};
        QTest::newRow("the frame reaching an area")
            << QStringLiteral("features/shell/shell_controller.cpp") << "#include \"features/sales/pos.h\"\n"
            << QStringList{"features/shell/shell_controller.cpp:1 features/sales/pos.h"};
        QTest::newRow("a shared piece reaching an area")
            << QStringLiteral("features/common/shared_sheets.h")
            << "#include \"features/shell/nav_items.h\"\n#include \"features/scan/scan_page_state.h\"\n"
            << QStringList{"features/common/shared_sheets.h:2 features/scan/scan_page_state.h"};
        QTest::newRow("not a directive") << pos << "// see features/parts/part_form.h\n" << QStringList{};
    }
    void scan()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QCOMPARE(crossIncludes({{file, text}}), found);
    }

    void areasIncludeNoOtherArea()
    {
        const QString src = QDir(TestEnv::sourceDir()).filePath(QStringLiteral("src"));
        const QHash<QString, QString> files = readFeatures(src);
        // The reader finds the features (one that finds nothing would pass anything).
        QVERIFY(files.contains(QStringLiteral("features/sales/pos_controller.cpp")));
        QVERIFY(files.contains(QStringLiteral("features/repairs/repairs_controller.h")));
        const QStringList cross = crossIncludes(files);
        QVERIFY2(cross.isEmpty(), qPrintable(QStringLiteral("An area includes another area's file (share it through "
                                                            "src/domain, src/core or features/common):\n")
                                             + cross.join(u'\n')));
    }
};

QTEST_MAIN(TestAreaIncludes)
#include "tst_area_includes.moc"

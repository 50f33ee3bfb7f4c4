// Every picture from a service address goes through ImageLoader (its QML item: RemotePicture).
// A plain Image, AnimatedImage or BorderImage in the QML sources is allowed only with a literal
// local source (qrc:, a resource path, a relative file) or when listed below with the reason its
// source is never a service address.
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {
struct Allowed
{
    const char *file;   // below src/
    const char *source; // the source binding as written
    const char *reason;
};

const Allowed kAllowed[] = {
    {"features/repairs/widgets/RepairPhotoPicker.qml", "row.preview",
     "the photo just picked, as a data: address built in C++ from the local file"},
    {"features/settings/StoreSettingsPage.qml", "ctl.pickedLogo",
     "the logo just picked, as a data: address built in C++ from the local file"},
};

struct Found
{
    QString file;
    int line = 0;
    QString type;
    QString source; // "" when the element binds no source of its own
};

// The end of the block opened at `open` (the index of its "{"), skipping strings and comments.
qsizetype blockEnd(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '"' || c == '\'' || c == '`') {
            for (++i; i < text.size() && text.at(i) != c; ++i)
                if (text.at(i) == '\\')
                    ++i;
        } else if (c == '/' && i + 1 < text.size() && text.at(i + 1) == '/') {
            while (i < text.size() && text.at(i) != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text.at(i + 1) == '*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// Image elements of one QML text with the source each binds directly (not in a child).
QList<Found> imageElements(const QString &file, const QString &text)
{
    static const QRegularExpression element(QStringLiteral("(?<![\\w.])(?:\\w+\\.)?(Image|AnimatedImage|BorderImage)\\s*\\{"));
    static const QRegularExpression source(QStringLiteral("(?:^|[;{\\s])source\\s*:\\s*([^;\\n]*)"));
    QList<Found> found;
    auto it = element.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        const qsizetype close = blockEnd(text, open);
        // The element's own lines: its text with nested blocks left out.
        QString own;
        for (qsizetype i = open + 1; i < close; ++i) {
            if (text.at(i) == '{') {
                const qsizetype end = blockEnd(text, i);
                own += QLatin1String("{}");
                i = end;
            } else {
                own += text.at(i);
            }
        }
        Found f;
        f.file = file;
        f.line = int(text.left(m.capturedStart()).count('\n')) + 1;
        f.type = m.captured(1);
        if (const auto s = source.match(own); s.hasMatch())
            f.source = s.captured(1).trimmed();
        found.append(f);
    }
    return found;
}

// A source that names a file shipped with the program.
bool localLiteral(const QString &source)
{
    static const QRegularExpression literal(QStringLiteral("^([\"'])([^\"']*)\\1$"));
    const auto m = literal.match(source);
    if (!m.hasMatch())
        return false;
    const QString path = m.captured(2);
    if (path.startsWith(QLatin1String("qrc:")) || path.startsWith(QLatin1String(":/")))
        return true;
    return !path.contains(QLatin1Char(':')) && !path.isEmpty(); // relative to the QML file
}

const Allowed *allowedEntry(const Found &f)
{
    for (const Allowed &a : kAllowed)
        if (f.file == QLatin1String(a.file) && f.source == QLatin1String(a.source))
            return &a;
    return nullptr;
}

bool passes(const Found &f) { return localLiteral(f.source) || allowedEntry(f); }
} // namespace

class TestQmlPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // The scan itself: which elements it finds and which of them pass.
    void scan_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("passes");
        QTest::newRow("bound to a url") << "Item { Image { anchors.fill: parent; source: card.url } }" << "Image" << "card.url" << false;
        QTest::newRow("one line, qualified") << "Item { QtQuick.Image { source: SessionService.logoUrl } }" << "Image" << "SessionService.logoUrl" << false;
        QTest::newRow("animated") << "AnimatedImage {\n  source: model.photo_url\n}" << "AnimatedImage" << "model.photo_url" << false;
        QTest::newRow("border image") << "BorderImage { source: root.image; border.left: 5 }" << "BorderImage" << "root.image" << false;
        QTest::newRow("source set from outside") << "Image { id: pic; fillMode: Image.Stretch }" << "Image" << "" << false;
        QTest::newRow("child's source not the element's") << "Image { id: i\n Rectangle { property url source: x } }" << "Image" << "" << false;
        QTest::newRow("brace in a string") << "Image { property string s: \"}\"; source: item.photo }" << "Image" << "item.photo" << false;
        QTest::newRow("qrc icon") << "Image { source: \"qrc:/icons/mark.png\" }" << "Image" << "\"qrc:/icons/mark.png\"" << true;
        QTest::newRow("resource path") << "Image { source: ':/icons/mark.png' }" << "Image" << "':/icons/mark.png'" << true;
        QTest::newRow("literal remote address") << "Image { source: \"https://cdn.example.com/x.png\" }" << "Image" << "\"https://cdn.example.com/x.png\"" << false;
        QTest::newRow("literal file address") << "Image { source: \"file:///etc/x.png\" }" << "Image" << "\"file:///etc/x.png\"" << false;
    }
    void scan()
    {
        QFETCH(QString, qml);
        QFETCH(QString, type);
        QFETCH(QString, source);
        QFETCH(bool, passes);
        const QList<Found> found = imageElements(QStringLiteral("x.qml"), qml);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().type, type);
        QCOMPARE(found.first().source, source);
        QCOMPARE(::passes(found.first()), passes);
    }
    void scanIgnoresOtherNames()
    {
        const QString qml = QStringLiteral("Item { RemotePicture { source: card.url }\n"
                                           " visible: status === Image.Ready\n"
                                           " property var sourceImage: null }");
        QVERIFY(imageElements(QStringLiteral("x.qml"), qml).isEmpty());
    }

    // The QML sources: every plain picture element has a local source or an allowed reason,
    // and every allowed entry still names an element.
    void sourcesLoadRemotePicturesThroughTheLoader()
    {
        const QString src = QDir(TestEnv::sourceDir()).filePath(QStringLiteral("src"));
        QVERIFY2(QDir(src).exists(), qPrintable(src));
        QStringList offending;
        QList<Found> all;
        bool sawQml = false;
        QDirIterator it(src, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            sawQml = true;
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            const QString rel = QDir(src).relativeFilePath(path);
            for (const Found &found : imageElements(rel, QString::fromUtf8(f.readAll()))) {
                all.append(found);
                if (!passes(found))
                    offending << QStringLiteral("%1:%2 %3 { source: %4 }")
                                     .arg(found.file)
                                     .arg(found.line)
                                     .arg(found.type, found.source.isEmpty() ? QStringLiteral("<none>") : found.source);
            }
        }
        QVERIFY(sawQml);
        QVERIFY2(offending.isEmpty(), qPrintable(QStringLiteral("pictures not loaded through ImageLoader:\n") + offending.join('\n')));
        for (const Allowed &a : kAllowed) {
            const bool used = std::any_of(all.cbegin(), all.cend(), [&a](const Found &f) { return allowedEntry(f) == &a; });
            QVERIFY2(used, qPrintable(QStringLiteral("allowed entry matches nothing: %1 %2").arg(a.file, a.source)));
            QVERIFY(qstrlen(a.reason) > 0);
        }
    }
};

QTEST_MAIN(TestQmlPictures)
#include "tst_qml_pictures.moc"

// Faces stay valid while the window draws text on a thread of its own. Qt Quick's threaded
// render loop keeps raw fonts of what it drew and drops them on its own thread when the font
// database changes; Qt 6.4 then frees those faces behind the GUI thread's face cache, and the
// next widget that lays out one of them crashes. Start-up runs here as the runner runs it.
#include "core/print/pdf_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_service.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QRawFont>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {
// Stands in for the render thread's glyph caches: raw fonts held on a thread of their own,
// dropped there when the font database changes, as Qt Quick does.
class GlyphCaches : public QObject
{
public:
    GlyphCaches()
    {
        m_thread.start();
        moveToThread(&m_thread);
        connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] { m_held.clear(); });
    }
    ~GlyphCaches() override
    {
        m_thread.quit();
        m_thread.wait();
    }
    // Hands the fonts over; the caller's copies must be gone before the next font change.
    void hold(const QList<QRawFont> &fonts)
    {
        QMetaObject::invokeMethod(this, [this, fonts] { m_held = fonts; }, Qt::BlockingQueuedConnection);
    }
    // Waits until everything sent to the thread so far has run.
    void settle()
    {
        QMetaObject::invokeMethod(this, [] {}, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QList<QRawFont> m_held;
};

// A face of the system's that none of the program's bundled families is.
QString systemFamily()
{
    const QStringList all = QFontDatabase::families();
    for (const QString &f : {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")})
        if (all.contains(f))
            return f;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QByteArray document(const PdfText::Theme &theme)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    QPainter p(&pdf);
    p.setFont(theme.base);
    p.drawText(QRectF(0, 0, 4000, 400), QStringLiteral("Ticket MV-25320 إيصال الزبون"));
    p.setFont(theme.bold);
    p.drawText(QRectF(0, 500, 4000, 400), QStringLiteral("Total $170"));
    p.end();
    return out.data();
}
} // namespace

class TestFontsInUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    // The window draws, a page goes, the program builds a document and opens the print
    // dialog: the dialog lays out faces the window drew with, on the GUI thread.
    void printDialogAfterADocument()
    {
        const QString system = systemFamily();
        QVERIFY(!system.isEmpty());
        QSignalSpy changes(qApp, &QGuiApplication::fontDatabaseChanged);
        GlyphCaches caches;
        {
            QQuickView view;
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(400, 200);
            QQmlComponent c(view.engine());
            c.setData("import QtQuick\nColumn { required property string app; required property string system\n"
                      "Text { font.family: app; text: \"Repair MV-25320 إيصال\" }\n"
                      "Text { font.family: system; text: \"Receipt 80 mm\" } }",
                      QUrl());
            std::unique_ptr<QObject> root(c.createWithInitialProperties(
                {{QStringLiteral("app"), AppTheme::fontFamily()}, {QStringLiteral("system"), system}}));
            QVERIFY2(root, qPrintable(c.errorString()));
            qobject_cast<QQuickItem *>(root.get())->setParentItem(view.contentItem());
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
            view.update();
            QVERIFY(frames.wait(5000));

            QList<QRawFont> drawn;
            for (const QString &family : {AppTheme::fontFamily(), system})
                drawn.append(QRawFont::fromFont(QFont(family)));
            for (const QRawFont &r : drawn)
                QVERIFY(r.isValid());
            caches.hold(drawn);
        } // the page goes; only the render thread still holds its faces

        // Printing builds the document first.
        const PdfText::Theme theme = awaitTask(PdfText::theme());
        QVERIFY(theme.embedded);
        QVERIFY(document(theme).startsWith("%PDF"));
        caches.settle();

        // The print dialog's pages, in faces the window drew with.
        QDialog dialog;
        auto *tabs = new QTabWidget(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(tabs);
        for (const QString &family : {system, AppTheme::fontFamily()}) {
            auto *page = new QLabel(QStringLiteral("Copies 1 · Pages 1–2 · الصفحات"));
            page->setFont(QFont(family));
            tabs->addTab(page, family);
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(QFontMetrics(QFont(system)).horizontalAdvance(QStringLiteral("Properties")) > 0);
        QVERIFY(QFontMetrics(QFont(AppTheme::fontFamily())).horizontalAdvance(QStringLiteral("Print")) > 0);

        // The database the window drew with is the one it was made with.
        QCOMPARE(changes.count(), 0);
    }
};

int main(int argc, char *argv[])
{
    ThemeService::prepareFonts();
    QApplication app(argc, argv);
    ThemeService::registerFonts();
    TestFontsInUse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts_in_use.moc"

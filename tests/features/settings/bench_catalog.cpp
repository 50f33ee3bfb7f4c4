// The device catalogue page with 10,000 models (1,000 with --small), offscreen at 1200 x 900:
// for a few searches typed into the search field, the milliseconds from the keystroke to the
// filtered rows (the list model applied) and to the next rendered frame (rows made for the
// screen), the rows of the open tree, and the row delegates that exist (a screenful at most,
// also while a search opens the whole tree).
#include "core/i18n/app_translations.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "features/settings/catalog/catalog_controller.h"
#include "support/await.h"
#include "support/demo_catalog.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QQuickItem>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace {
const QByteArray kHost = R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    SectionScope {
        anchors.fill: parent
        CatalogPage { anchors.fill: parent }
    }
}
)";

int delegates(QQuickItem *root)
{
    int n = 0;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *c : item->childItems()) {
            if (c->objectName().startsWith(QLatin1String("catalogRow_")) && c->isVisible())
                ++n;
            else
                walk(c);
        }
    };
    walk(root);
    return n;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
#ifdef QT_WIDGETS_LIB
    QApplication app(argc, argv); // QtTest's key events take the application as a widget one then
#else
    QGuiApplication app(argc, argv);
#endif
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    const int models = small ? 1000 : 10000;
    QTextStream out(stdout);

    ScreenFixture fx;
    if (!fx.start()) {
        out << "cannot start the loopback service\n";
        return 1;
    }
    AppTranslations::I().setLanguage(QStringLiteral("en"));
    auto store = DemoCatalog::make();
    store->devices.clear();
    DemoCatalog::addBulk(*store, models);
    fx.service.on("categories_list", TestReply::ok(DemoCatalog::listAnswer(*store, QStringLiteral("127.0.0.1"), true)));

    QmlHarness h({1200, 900});
    if (!h.loadInline(kHost)) {
        out << "cannot load the page: " << h.errors() << "\n";
        return 1;
    }
    QQuickItem *page = h.findVisible(QStringLiteral("catalogPage"));
    auto *c = page ? qobject_cast<CatalogController *>(page->property("controller").value<QObject *>()) : nullptr;
    if (!c || !QTest::qWaitFor([c] { return c->hasReply(); }, 30000)) {
        out << "the catalogue did not load\n";
        return 1;
    }
    QQuickItem *field = h.findVisible(QStringLiteral("catalogSearch"));
    QQuickItem *list = h.findVisible(QStringLiteral("catalogList"));
    if (!field || !list) {
        out << "the search field or the list is not there\n";
        return 1;
    }
    QMetaObject::invokeMethod(field, "focusInput");
    (void)QTest::qWaitFor([field] { return field->property("focused").toBool(); }, 5000);
    h.view().grabWindow();

    out << "device catalogue, " << models << " models in " << store->devices.size() << " device kinds\n";
    out << QString::asprintf("  closed tree: %d rows, %d row delegates\n", c->rows()->count(), delegates(list));
    // Each step types one key; "m" matches every model, so the whole tree opens.
    const QList<std::pair<QString, Qt::Key>> steps{{"m", Qt::Key_M},         {"mo", Qt::Key_O},  {"mod", Qt::Key_D},
                                                   {"mod + backspace", Qt::Key_Backspace}, {"x (none)", Qt::Key_X}};
    for (const auto &[label, key] : steps) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(&h.view(), key);
        const double toRows = t.nsecsElapsed() / 1e6;
        h.view().grabWindow(); // polish (rows made for the screen), sync and render
        const double toFrame = t.nsecsElapsed() / 1e6;
        out << QString::asprintf("  key \"%s\" (search \"%s\"): %.2f ms to the filtered rows, %.2f ms to the frame; "
                                 "%d rows, %d row delegates\n",
                                 qPrintable(label), qPrintable(c->search()), toRows, toFrame, c->rows()->count(),
                                 delegates(list));
    }
    // Scrolled to the end of the whole open tree.
    QTest::keyClick(&h.view(), Qt::Key_Backspace);
    h.view().grabWindow();
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
    h.view().grabWindow();
    out << QString::asprintf("  whole tree open, scrolled to its end: %d rows, %d row delegates\n", c->rows()->count(),
                             delegates(list));
    out.flush();
    return 0;
}

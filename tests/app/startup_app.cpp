// The application up to its splash, as the runner starts it but with no native services and
// with its files in a temporary folder: what bench_startup times. Prints "frame" when the
// first frame that shows the splash is on screen, then ends. Links only the application
// library, as the runner does, not the test support.
#include "app/startup.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/error_log.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
bool visibleItem(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return false;
    if (item->objectName() == name)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return visibleItem(c, name); });
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("MORVELTA_SERVICE_BASE", "http://127.0.0.1:9/");
    ThemeService::prepareFonts();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Morvelta"));
    QTemporaryDir dir;
    AppStorage::setDataDir(dir.path() + QStringLiteral("/data"));
    ErrorLog::setPath(dir.path() + QStringLiteral("/morvelta_error.log"));
    App::installFeatureHooks();

    QQuickView view;
    App::preloadRoot(view.engine());
    ThemeService::registerFonts(&view);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1000, 700);
    std::atomic_bool splashInFrame{false};
    // The scene is read while the GUI thread waits for the frame's synchronisation.
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view,
                     [&] { splashInFrame = visibleItem(view.rootObject(), QStringLiteral("splashPage")); },
                     Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (!splashInFrame)
            return;
        std::fputs("frame\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
    }, Qt::DirectConnection);
    view.show();
    QTimer::singleShot(0, &app, [&view] { App::main(view.engine(), &view, &ChannelRegistry::I()); });
    return app.exec();
}

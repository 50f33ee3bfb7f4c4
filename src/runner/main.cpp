#include "core/utils/error_log.h"
#include "app/startup.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "runner/native_services.h"
#include "runner/service_support.h"
#include "runner/shutdown.h"
#include "runner/window_state.h"

#include <QApplication>
#include <QQuickView>
#include <QSettings>
#include <QTimer>

namespace {
// Exceptions escaping an event handler reach the fatal-error log instead of ending the run.
class MorveltaApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ErrorLog::logCurrentException(QStringLiteral("event handler"));
            return false;
        }
    }
};
} // namespace

int main(int argc, char *argv[])
{
    ThemeService::prepareFonts(); // while the application object is made
    MorveltaApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Morvelta"));
    app.setOrganizationName(QStringLiteral("Morvelta"));
    app.setApplicationVersion(QStringLiteral(MORVELTA_APP_VERSION));
    app.setQuitOnLastWindowClosed(true);

    QQuickView view;
    App::preloadRoot(view.engine());
    // Every face now, while the root compiles on the loader thread: before the window shows
    // (a face added while it draws changes the font database under its render thread) and
    // before any text exists (one added after a text would lay it out again).
    ThemeService::registerFonts(&view);
    view.setTitle(QStringLiteral("Morvelta"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setMinimumSize(QSize(360, 560));
    // Never a white first frame: the splash's colour until the interface draws.
    view.setColor(WindowState::firstFrameColor(AppStorage::dataDir(), ServiceSupport::paletteIsDark()));
    WindowState::restore(view);

    // Native services first: start-up calls the channels.
    registerNativeServices(ChannelRegistry::I(), &view);

    // Saved when the window closes, and when the program is told to quit with it open.
    bool saved = false;
    auto saveOnce = [&view, &saved] {
        if (!saved)
            WindowState::save(view);
        saved = true;
    };
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, saveOnce);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, saveOnce);
    // A signal or the window going from outside ends the run the same way.
    Shutdown shutdown(&view);

    QSettings settings;
    if (WindowState::wasMaximized(settings))
        view.showMaximized();
    else
        view.show();

    QTimer::singleShot(0, &app, [&view] { App::main(view.engine(), &view, &ChannelRegistry::I()); });
    return app.exec();
}

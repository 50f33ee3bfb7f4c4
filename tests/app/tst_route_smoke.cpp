// Opens every root route and every shell route in the real navigators and fails on any
// warning the pages print (the same strictness as QT_FATAL_WARNINGS, with the warnings
// listed), or on a page that shows the error panel instead of building.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_table.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"
#include "support/warning_log.h"

#include <QTest>

namespace {
// Two route tables are walked through live navigators, first the root routes in the real app
// window, then the shell sections in a separate harness. A path is opened with its sample
// argument, or an invalid QVariant when the table has none, and polled until its host holds a
// page. The warning log is installed during setup, cleared before the window opens and read after
// the last section, so a warning from an early page still fails the run, but at the end.
QVariant routeSmokeSampleArgs(const QString &path)
{
    static const QHash<QString, QVariant> samples{
        {"/repairs/edit", QVariantMap{{"id", 1}, {"repair", QVariantMap{{"r_id", 1}}}}},
        {"/repairs/print", 1},
        {"/scan", QVariantMap{{"pick", true}}},
        {"/update", QVariantMap{{"min", "9.0.0"}, {"url", ""}}},
        {"/maintenance", QVariantMap{{"on", true}}},
        {"/repairs", QVariantMap{{"status", "ready"}}},
        {"/repairs/detail", 1},
        {"/customers/detail", 1},
        {"/trading/detail", 1},
        {"/products", "parts"},
        {"/parts/log", QVariantMap{{"p_id", 1}}},
        {"/employees/hr", QVariantMap{{"tab", "payroll"}}},
        {"/employees/hr/employee", QVariantMap{{"id", 1}, {"month", "2024-05"}}},
        {"/guide", QVariantMap{{"id", 1}}},
        {"/invoices/view", QVariantMap{{"type", "repair"}, {"id", 1}}},
    };
    return samples.value(path);
}

// Meant for polling: it stays false while the host is missing, hidden, marked failed or still
// without a page. A host lacking the "failed" property counts as not failed, since an invalid
// QVariant converts to false.
bool built(QmlHarness &h, const QString &path)
{
    QQuickItem *host = h.find("route:" + path);
    return host && host->isVisible() && !host->property("failed").toBool()
           && host->property("page").value<QObject *>() != nullptr;
}
} // namespace

class TestRouteSmoke : public QObject
{
    Q_OBJECT

    ScreenFixture fx;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        AppTranslations::I().setLanguage("en");
        fx.service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", false}}}}));
        awaitTask(SessionService::I().init());
        SplashController::setTimings(60000, 1000); // the splash never moves on by itself here
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void everyRouteBuildsWithoutWarnings()
    {
        // Starts from an empty log before the window opens, so warnings from the splash page count
        // too.
        WarningLog::clear();
        auto app = ScreenFixture::openApp({1100, 760});
        QVERIFY(app);
        QmlHarness &root = *app;
        QTRY_VERIFY(built(root, "/splash"));

        QStringList paths;
        for (const auto &r : AppPages::routes())
            paths.append(r.path);
        for (const QString &path : paths) {
            // The whole stack is replaced at every step, so pages do not pile up behind the one
            // being checked.
            AppNav::replaceAll(path, routeSmokeSampleArgs(path));
            QTRY_VERIFY2(built(root, path), qPrintable(path));
        }
        // A name outside the root table must build the page hosted as "/404", not under the
        // requested name.
        AppNav::replaceAll("/no/such/route");
        QTRY_VERIFY(built(root, "/404"));
        AppNav::replaceAll("/login");
        QTRY_VERIFY(built(root, "/login"));

        // The shell's navigator with every section route.
        QmlHarness shell({1100, 760});
        QVERIFY2(shell.loadInline("import QtQuick\nimport Morvelta\nShellNavigator { width: 900; height: 700 }\n"),
                 qPrintable(shell.errors()));
        QTRY_VERIFY(built(shell, "/dashboard"));
        QStringList sections = ShellRoutes::paths();
        // Unlike the root table, the shell hosts an unlisted path under that same path, so the
        // loop can look it up like the others.
        sections.append("/not/a/section");
        for (const QString &path : sections) {
            AppNav::section(path, routeSmokeSampleArgs(path));
            QTRY_VERIFY2(built(shell, path), qPrintable(path));
        }
        // Checked once at the end, with the collected texts joined into the failure message.
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }
};

QTEST_MAIN(TestRouteSmoke)
#include "tst_route_smoke.moc"

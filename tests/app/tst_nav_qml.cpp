// AppNav from QML with the real root navigator: a page closes itself with a result that a
// C++ caller awaits, a QML caller gets the result through its task, and a page that fails
// to build shows the error panel.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

#include <memory>

namespace {
struct Outcome
{
    bool done = false;
    QVariant value;
};

std::shared_ptr<Outcome> watch(QCoro::Task<QVariant> task)
{
    auto out = std::make_shared<Outcome>();
    [](QCoro::Task<QVariant> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
        o->value = co_await std::move(t);
        o->done = true;
    }(std::move(task), out);
    return out;
}

QQuickItem *pageOf(QmlHarness &h, const QString &path)
{
    QQuickItem *host = h.find("route:" + path);
    return host ? host->property("page").value<QQuickItem *>() : nullptr;
}
} // namespace

class TestNavQml : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    std::unique_ptr<QmlHarness> h;

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        AppTranslations::I().setLanguage("en");
        SplashController::setTimings(60000, 500); // the splash stays put
    }

    void init()
    {
        NavState::I().resetForTests();
        h = ScreenFixture::openApp({900, 640});
        QVERIFY(h);
        QTRY_VERIFY(pageOf(*h, "/splash"));
    }

    void cleanup() { h.reset(); }

    void pageClosesItselfWithAResult()
    {
        // An unknown name: the "/404" placeholder, whose building does not depend on any feature.
        auto out = watch(AppNav::full("/somewhere", QVariantMap{{"pick", true}}));
        QTRY_VERIFY(pageOf(*h, "/404"));
        QQuickItem *page = pageOf(*h, "/404");
        // What a page's button does: AppNav.close(page, result).
        QMetaObject::invokeMethod(&NavState::I(), "close", Q_ARG(QObject *, page), Q_ARG(QVariant, "AB-12"));
        QTRY_VERIFY(out->done);
        QCOMPARE(out->value.toString(), QString("AB-12"));
        QCOMPARE(NavState::I().current(), QString("/splash"));
        QTRY_VERIFY(!h->find("route:/404"));
        QVERIFY(h->find("route:/splash")->isVisible());
    }

    void qmlCallerGetsTheResult()
    {
        QQmlComponent c(h->engine());
        c.setData("import QtQuick\nimport Morvelta\nQtObject {\n"
                  "  property var result: 'none'\n"
                  "  function open() { AppNav.full('/elsewhere', { id: 4 }).then(function (r) { result = r }) }\n"
                  "}\n",
                  QUrl("qrc:/test/Caller.qml"));
        std::unique_ptr<QObject> caller(c.create());
        QVERIFY2(caller, qPrintable(c.errorString()));
        QMetaObject::invokeMethod(caller.get(), "open");
        QTRY_VERIFY(pageOf(*h, "/404"));
        // The route argument arrives as plain data.
        const QVariantMap top = NavState::I().entries("root").last().toMap();
        QCOMPARE(top.value("name").toString(), QString("/elsewhere"));
        QCOMPARE(NavState::I().argsOf(pageOf(*h, "/404")).toMap().value("id").toInt(), 4);
        QMetaObject::invokeMethod(&NavState::I(), "close", Q_ARG(QObject *, pageOf(*h, "/404")),
                                  Q_ARG(QVariant, true));
        QTRY_COMPARE(caller->property("result"), QVariant(true));
    }

    void aPageThatFailsShowsTheErrorPanel()
    {
        // A page that cannot build: its host shows "Morvelta error:" and the rest works.
        QQuickItem *host = nullptr;
        const QVariantMap entry{{"id", 999},          {"path", "/broken"},   {"page", "data:text/plain,not qml"},
                                {"props", QVariantMap()}, {"transition", "fade"}, {"duration", 0},
                                {"reverseDuration", 0}};
        QMetaObject::invokeMethod(h->find("rootStack"), "showPush", Q_ARG(QVariant, QVariant(entry)));
        QTRY_VERIFY((host = h->find("route:/broken")));
        QTRY_VERIFY(host->property("failed").toBool());
        auto *text = host->findChild<QQuickItem *>("errorPanelText");
        QVERIFY(text && text->isVisible());
        QVERIFY(text->property("text").toString().startsWith("Morvelta error:"));
        h->grab("nav_error_panel");
    }
};

QTEST_MAIN(TestNavQml)
#include "tst_nav_qml.moc"

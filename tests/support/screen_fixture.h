#pragma once

#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_service.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>

// The set-up screen tests share: the loopback service with the client pointed at it, the
// store and the answer cache, the interface fonts, a signed-in session with a role, and a
// page in an offscreen window as the root screen shows it.
class ScreenFixture
{
public:
    TestService service;

    // Once per test process (initTestCase): private folders, store and cache, fonts, the
    // service started and the client pointed at it. False when the service cannot start.
    [[nodiscard]] bool start();
    // Before each test (init): no scripts and no recorded requests, the client pointed at
    // the service with its default time limits, English, no scripted sheet answers, the
    // navigation state empty.
    void reset();

    // What the program sent before has reached the service (see Quiet::roundTrip).
    void roundTrip() { Quiet::roundTrip(service); }

    // After a test: lets the tasks it started finish (sheets closed with their window answer
    // their requests; at most a second), then drops them.
    static void finish(std::vector<QCoro::Task<void>> &tasks);

    // A signed-in session: user 1 with the role, a store in USD, the given permissions.
    static QVariantMap profile(const QString &role, const QVariantMap &permissions = {});
    static void signIn(const QString &role, const QVariantMap &permissions = {});
    static void signIn(const QVariantMap &profile);
    static void signOut();

    enum Layer { Sheets = 1, Toasts = 2, Scope = 4 };
    // The QML of a page as the root screen shows it: mirrored for right-to-left languages,
    // on the canvas colour, inside a section panel with Scope, the sheet layer and the
    // toasts above it with Sheets and Toasts. The root has an `args` property (props may pass
    // it on: "args: root.args"). An empty type gives only the layers.
    static QByteArray host(const QByteArray &type, const QByteArray &props = {}, int layers = Sheets);
    // Sets the language and loads the QML into a window of that size; null (with the errors
    // as a warning) when it does not load.
    static std::unique_ptr<QmlHarness> open(const QByteArray &qml, QSize size = {1200, 820},
                                            const QString &language = QStringLiteral("en"),
                                            const QVariantMap &initialProperties = {});
    // The whole program's root screen.
    static std::unique_ptr<QmlHarness> openApp(QSize size = {1200, 820}, const QString &language = QStringLiteral("en"));

    // The whole program against the demo service (initTestCase): start() with the demo data
    // (`tickets` repairs), the session started, animations off, the network up, the splash brief.
    [[nodiscard]] bool startDemo(int tickets);
    // Before each test of the whole program: the navigation empty and quick, no scoped
    // controllers, no scripted sheet answers.
    static void resetShell();
    // Signs in through "auth_login" as the demo user `email` (its answer changed by `amend`
    // first, when given), opens the root screen and waits for the shell; `activate` makes the
    // window the active one (pages that take the keyboard). Null when any step fails.
    static std::unique_ptr<QmlHarness> openShell(const QString &email, const QString &language, QSize size,
                                                 bool activate = false,
                                                 const std::function<void(QVariantMap &)> &amend = {});
    // After each test of the whole program: the screen closed, no scoped controllers, signed
    // out with the session forgotten, English again.
    static void closeShell(std::unique_ptr<QmlHarness> &h);
};

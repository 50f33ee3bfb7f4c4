// The connection check: how each probe is judged, a full run against the loopback service
// with every step failing in its own way, and the report.
#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/toast.h"
#include "features/diagnostics/connection_check_controller.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

using Ctl = ConnectionCheckController;
using St = ConnectionCheckController::State;

// Lets the state travel through the test table, where addColumn and QFETCH need a registered type.
// The macro has to stand outside any class or namespace and before its first use.
Q_DECLARE_METATYPE(ConnectionCheckController::State)

class TestConnectionCheck : public QObject
{
    Q_OBJECT

private:
    // One loopback service serves the whole class. init() clears its scripts and recorded
    // requests, so the counts in a test start from zero.
    TestService service;

    // Makes a probe result without any network. The fixed 12 ms gives the head line a predictable
    // text, and an empty status stands for a probe that got no answer.
    static RawResult answer(std::optional<int> status, const QString &contentType, const QString &body,
                            const QString &error = {})
    {
        RawResult r;
        r.url = QStringLiteral("http://127.0.0.1:1/app/api_mobile/ping.php");
        r.status = status;
        r.contentType = contentType;
        r.ms = 12;
        r.body = body;
        // Decoded by the client's own function, so a page of HTML or a JSON array reaches the
        // judge in the same form as in a real run.
        r.json = ApiClient::decodeJson(body);
        r.error = error;
        return r;
    }

    // A name the resolver refuses without asking any network.
    static QString badHost() { return QStringLiteral("no host!"); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage(QStringLiteral("en"));
        QVERIFY(service.start());
        // The service has to be started first, since its address is not known until it listens.
        AppConfig::setServiceBase(service.base());
        // Short limits keep a step that gets no answer from holding up the run: two seconds for a
        // probe and one and a half for an address lookup.
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
        Ctl::setLookupLimitMs(1500);
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        // Both address steps stay on the loopback. The public host is replaced outright, and with
        // an empty service host the second step looks up the host of the service base, which is
        // also 127.0.0.1.
        Ctl::setPublicHost(QStringLiteral("127.0.0.1"));
        Ctl::setServiceHost({});
    }

    // The rows pin the order of the checks as well as their results: several answers fit two
    // hints, and the expected one shows which check wins.
    void judge_data()
    {
        QTest::addColumn<int>("status"); // -1: no answer
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("required");
        QTest::addColumn<St>("state");
        QTest::addColumn<QString>("hint");

        const QString json = "application/json";
        const QString html = "text/html";
        QTest::newRow("refused") << -1 << "" << "" << "Connection refused" << true << St::Fail << "diag.hint_unreachable";
        QTest::newRow("handshake") << -1 << "" << "" << "TLS Handshake failed" << true << St::Fail << "diag.hint_ssl";
        QTest::newRow("certificate") << -1 << "" << "" << "The certificate has expired" << true << St::Fail << "diag.hint_ssl";
        // The words for a TLS problem are matched without regard to case: "Handshake",
        // "certificate" and "CERTIFICATE" all lead to the same hint.
        QTest::newRow("CERTIFICATE") << -1 << "" << "" << "SSL CERTIFICATE_VERIFY_FAILED" << true << St::Fail << "diag.hint_ssl";
        // The status 404 is looked at before the body, so even a valid success reply does not
        // rescue it.
        QTest::newRow("404 even with json") << 404 << json << R"({"success":true})" << "" << true << St::Fail << "diag.hint_404";
        QTest::newRow("html 200") << 200 << html << "<html>moved</html>" << "" << true << St::Fail << "diag.hint_html";
        QTest::newRow("html 500") << 500 << html << "<b>Fatal error</b>" << "" << true << St::Fail << "diag.hint_500";
        QTest::newRow("html 403") << 403 << html << "<html>denied</html>" << "" << true << St::Fail << "diag.hint_blocked";
        QTest::newRow("captcha 200") << 200 << html << "<html>solve the captcha</html>" << "" << true << St::Fail << "diag.hint_blocked";
        // Signs of a blocking page win over the server error: without the word cloudflare, a 502
        // page would fall under the hint for 500 and above.
        QTest::newRow("cloudflare 502") << 502 << html << "<p>cloudflare ray id</p>" << "" << true << St::Fail << "diag.hint_blocked";
        // Unlike the TLS words, this match is case sensitive. "Captcha" with a capital is not
        // recognised, and the answer counts as an ordinary page.
        QTest::newRow("Captcha capitalised") << 200 << html << "<html>Captcha</html>" << "" << true << St::Fail << "diag.hint_html";
        // Valid JSON is not enough: the top level must be an object, and an array is treated like
        // a page.
        QTest::newRow("json array") << 200 << json << "[1,2]" << "" << true << St::Fail << "diag.hint_html";
        QTest::newRow("no success 200") << 200 << json << R"({"api_version":"3"})" << "" << true << St::Warn << "";
        QTest::newRow("success false 503") << 503 << json << R"({"success":false})" << "" << true << St::Warn << "diag.hint_500";
        // Success must be the boolean true. The number 1 gives a warning, though without a hint,
        // because the service did answer in JSON.
        QTest::newRow("success 1 is not true") << 200 << json << R"({"success":1})" << "" << true << St::Warn << "";
        QTest::newRow("success true") << 200 << json << R"({"success":true})" << "" << true << St::Ok << "";
        // With required false, a JSON refusal is good enough: the step then asks whether the
        // service answers, not whether it agrees.
        QTest::newRow("refusal, not required") << 401 << json << R"({"success":false,"message":"x"})" << "" << false << St::Ok << "";
    }

    void judge()
    {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QString, error);
        QFETCH(bool, required);
        QFETCH(St, state);
        QFETCH(QString, hint);
        // The table cannot hold an optional, so -1 is turned back into "no status" here.
        const RawResult r = answer(status < 0 ? std::nullopt : std::optional<int>(status), contentType, body, error);
        // The extra line is meant for a passed step alone. The checks below expect it after the
        // head when the state is Ok, and the start of the body in its place otherwise.
        const Ctl::Outcome o = Ctl::judge(r, required, QStringLiteral("extra line"));
        QCOMPARE(o.state, state);
        QCOMPARE(o.hint, hint);
        if (status < 0) {
            // With no answer there is no status or type to show, so the detail is the address and
            // the error text.
            QCOMPARE(o.detail, r.url + "\n" + error);
        } else if (state == St::Ok) {
            QCOMPARE(o.detail, Ctl::head(r) + "\nextra line");
        } else {
            QCOMPARE(o.detail, Ctl::head(r) + "\n" + r.snippet());
        }
    }

    void headNamesAddressStatusTypeTimeAndRedirect()
    {
        RawResult r = answer(200, "", "{}");
        r.redirected = true;
        // An empty content type shows as a dash so that the parts keep their places, and the
        // redirect is named at the end just when there was one.
        QCOMPARE(Ctl::head(r), r.url + "\nHTTP 200 · - · 12 ms · redirected");
    }

    // The sign-in step sends no credentials, so being refused is the expected result. Either
    // refusal code shows that the script ran, whatever the HTTP status; other answers go through
    // the usual judgement.
    void signInStepAcceptsTheMissingCredentialsRefusal()
    {
        const RawResult missing = answer(400, "application/json", R"({"success":false,"message":"missing_credentials"})");
        Ctl::Outcome o = Ctl::judgeLogin(missing);
        QCOMPARE(o.state, St::Ok);
        QCOMPARE(o.detail, Ctl::head(missing) + "\nmissing_credentials ✓");

        o = Ctl::judgeLogin(answer(200, "application/json", R"({"success":false,"message":"invalid_credentials"})"));
        QCOMPARE(o.state, St::Ok);
        o = Ctl::judgeLogin(answer(200, "text/html", "<html>login</html>"));
        QCOMPARE(o.state, St::Fail);
        QCOMPARE(o.hint, QString("diag.hint_html"));
    }

    void healthListsEveryServerStep()
    {
        // The two raw strings join into one JSON text. The reply claims success while two of its
        // steps fail, and the steps win. "ok":"yes" is text and not the boolean true, so the mail
        // step counts as failed.
        const RawResult r = answer(200, "application/json",
                                   R"({"success":true,"steps":[{"step":"config","ok":true,"info":"php 8.2"},)"
                                   R"({"step":"table users","ok":false,"error":"missing"},{"step":"mail","ok":"yes"}]})");
        Ctl::Outcome o = Ctl::judgeHealth(r);
        QCOMPARE(o.state, St::Fail);
        QCOMPARE(o.hint, QString("diag.hint_health"));
        // Info follows the step name on the same line, while an error gets an indented line of its
        // own. The mail step has neither and ends after its name.
        QCOMPARE(o.detail, Ctl::head(r) + "\n✓ config · php 8.2\n✗ table users\n   missing\n✗ mail");

        // Has no success field at all: once a list of steps is present, the list alone decides.
        const RawResult good = answer(200, "application/json", R"({"steps":[{"step":"config","ok":true}]})");
        o = Ctl::judgeHealth(good);
        QCOMPARE(o.state, St::Ok);
        QCOMPARE(o.hint, QString());
        QCOMPARE(o.detail, Ctl::head(good) + "\n✓ config");

        // Without a list of steps the answer is judged like the others.
        o = Ctl::judgeHealth(answer(200, "application/json", R"({"success":false})"));
        QCOMPARE(o.state, St::Warn);
    }

    void aWorkingServicePassesEveryStep()
    {
        // Scripts one good answer for each of the four HTTP steps. Any step left out would be
        // answered with a 404 and fail the run.
        service.on("ping", TestReply::ok({{"api_version", "7"}}));
        service.on("lookup_signup", TestReply::ok({{"store_types", QVariantList{QVariantMap{{"key", "phones"}}}},
                                                   {"countries", QVariantList{QVariantMap{}, QVariantMap{}}}}));
        service.on("auth_login", TestReply::refusal("missing_credentials", 400));
        service.on("health", TestReply::ok({{"steps", QVariantList{QVariantMap{{"step", "db"}, {"ok", true}}}}}));

        Ctl ctl;
        awaitTask(ctl.runTask());
        QVERIFY(!ctl.running());
        QVERIFY(ctl.allOk());
        const auto checks = ctl.rawChecks();
        // The steps keep fixed places: the two address lookups at 0 and 1, then ping, sign-up
        // lookup, sign-in and health. The other tests rely on the same indexes.
        QCOMPARE(checks[0].detail, QString("127.0.0.1 → 127.0.0.1"));
        QCOMPARE(checks[1].detail, QString("127.0.0.1 → 127.0.0.1"));
        // Just the end is compared, because the head line contains the measured time, which
        // differs from run to run.
        QVERIFY2(checks[2].detail.endsWith("\napi_version 7"), qPrintable(checks[2].detail));
        QVERIFY2(checks[3].detail.endsWith("\nstore_types 1 · countries 2"), qPrintable(checks[3].detail));
        QVERIFY(checks[4].detail.endsWith("\nmissing_credentials ✓"));
        QVERIFY(checks[5].detail.endsWith("\n✓ db"));

        // The sign-in probe is a POST of an empty map; the others are GETs.
        QCOMPARE(service.last("auth_login").method, QString("POST"));
        QCOMPARE(service.last("auth_login").json(), QVariantMap());
        QCOMPARE(service.last("ping").method, QString("GET"));
        // A 400 refusal of a probe does not count as the client's last error.
        QVERIFY(!ApiClient::I().lastError || ApiClient::I().lastError->code != "missing_credentials");
    }

    void everyFailingStepReportsItsHint()
    {
        // Spoils the two lookups alone. The HTTP probes use the service base and still reach the
        // loopback, which shows that a failed lookup does not stop the steps after it.
        Ctl::setPublicHost(badHost());
        Ctl::setServiceHost(badHost());
        service.on("ping", TestReply::raw("<html><body>Moved</body></html>", "text/html"));
        // "lookup_signup" is not scripted: the service answers 404 with a page.
        service.on("auth_login", TestReply::raw("<html>Access denied</html>", "text/html", 403));
        service.on("health", TestReply::raw("<b>Fatal error</b>: Call to undefined function", "text/html", 500));

        Ctl ctl;
        QSignalSpy runningSpy(&ctl, &Ctl::runningChanged);
        awaitTask(ctl.runTask());
        QVERIFY(!ctl.allOk());
        // One change when the run starts and one when it ends; a failing step in between must not
        // switch it off early.
        QCOMPARE(runningSpy.count(), 2);
        const QVariantList checks = ctl.checks();
        // In the order of the steps, so each hint is compared with the check at the same index.
        const QStringList hints{"diag.hint_internet", "diag.hint_dns", "diag.hint_html",
                                "diag.hint_404", "diag.hint_blocked", "diag.hint_500"};
        for (int i = 0; i < 6; ++i) {
            const CheckRow c = checks[i].value<CheckRow>();
            QCOMPARE(c.state, QString("fail"));
            QCOMPARE(c.hint, hints[i]);
        }
        QVERIFY(checks[1].value<CheckRow>().detail.startsWith(badHost() + "\n"));
        QVERIFY(checks[3].value<CheckRow>().detail.contains("HTTP 404"));
    }

    void aServiceThatIsNotListeningIsUnreachable()
    {
        // Nothing listens on the port any more: each probe fails before an answer.
        quint16 port = 0;
        {
            // Started just to obtain a free port. It is destroyed at the end of this block, which
            // leaves a port where nothing answers.
            TestService silent;
            QVERIFY(silent.start());
            port = silent.port();
        }
        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        Ctl ctl;
        awaitTask(ctl.runTask());
        // Restored before the first comparison. A failed QCOMPARE leaves the function at once, and
        // the tests after it would then talk to the dead port.
        AppConfig::setServiceBase(service.base());
        const auto checks = ctl.rawChecks();
        QCOMPARE(checks[2].state, St::Fail);
        QCOMPARE(checks[2].hint, QString("diag.hint_unreachable"));
        QVERIFY(checks[2].detail.startsWith(QStringLiteral("http://127.0.0.1:%1/app/api_mobile/ping.php\n").arg(port)));
    }

    void leavingThePageStopsTheRun()
    {
        // The delay keeps the run waiting in the middle of a step, which gives the test time to
        // delete the controller before the answer.
        service.on("ping", TestReply::ok().after(300));
        Quiet::Answers pings("ping");
        // Created on the heap so that it can be destroyed during its run, as happens when the page
        // is left.
        auto *ctl = new Ctl;
        ctl->run();
        // The two address lookups come before the ping, so it is allowed up to three seconds to
        // arrive.
        QTRY_COMPARE_WITH_TIMEOUT(service.count("ping"), 1, 3000);
        delete ctl;
        QTRY_COMPARE(pings.count(), 1); // the ping has come back (or was dropped)
        QVERIFY(Quiet::settled(service)); // and a next step would have reached the service
        QCOMPARE(service.count("lookup_signup"), 0);
        QCOMPARE(service.count("auth_login"), 0);
    }

    void copyPutsTheReportOnTheClipboard()
    {
        QObject overlay;
        Toast::I().attachOverlay(&overlay);
        FakeChannel clipboard(Channels::Clipboard, [](const QString &, const QVariant &) { return QVariant(true); });
        Ctl ctl;
        awaitTask(ctl.copyReportTask());
        QCOMPARE(clipboard.methods(), QStringList{"setText"});
        const QString text = clipboard.calls[0].args.toMap().value("text").toString();
        QVERIFY(text.startsWith("Morvelta connection check\napp 2.1.2 · macos "));
        // The report is copied without a run before it, so the steps are still waiting and are
        // listed as such.
        QVERIFY(text.contains("[WAIT] Server setup (health.php)"));
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Toast::I().message(), QString("Report copied"));
        // Clears the success message, so the empty text expected after the second copy cannot be
        // hidden by the first one.
        Toast::I().reset();

        // Without a clipboard nothing claims success.
        ChannelRegistry::I().unregisterMethodChannel(Channels::Clipboard);
        awaitTask(ctl.copyReportTask());
        QCOMPARE(Toast::I().message(), QString());
        Toast::I().attachOverlay(nullptr);
    }

    void reportListsEveryStepAndTheLastError()
    {
        QList<Ctl::Check> checks;
        checks.append({"diag.internet", St::Ok, "one.one.one.one → 1.1.1.1", {}});
        checks.append({"diag.dns", St::Fail, "morvelta.test\nHost not found", "diag.hint_dns"});
        // The exception carries a code, no status and a debug text of two lines. The report prints
        // the code after "last error:" and the debug text below it, unchanged.
        const ApiException last("timeout", std::nullopt, std::nullopt, "GET http://x/ping.php\nconnection timeout");
        const QString text = Ctl::report(checks, last, "14.4");
        // The base address ends with a slash, which is why "app/api_mobile" follows the
        // placeholder directly. Each check gives its state and title, its detail and then an empty
        // line; the hint is not written into the report.
        QCOMPARE(text, QString("Morvelta connection check\n"
                               "app 2.1.2 · macos 14.4\n"
                               "API: %1app/api_mobile\n"
                               "\n"
                               "[OK] Internet on this device\n"
                               "one.one.one.one → 1.1.1.1\n"
                               "\n"
                               "[FAIL] Server address (DNS)\n"
                               "morvelta.test\nHost not found\n"
                               "\n"
                               "last error: timeout\n"
                               "GET http://x/ping.php\nconnection timeout")
                           .arg(service.base()));
        // Without a debug text the last error ends with an empty line; without one, nothing.
        QVERIFY(Ctl::report(checks, ApiException("generic"), "14.4").endsWith("last error: generic\n"));
        // With no last error the text ends right after the last check, without a heading that has
        // nothing under it.
        QVERIFY(Ctl::report(checks, std::nullopt, "14.4").endsWith("Host not found\n"));
    }
};

// Provides main() for this test program; the moc output is included below because the Q_OBJECT
// class lives in this source file.
QTEST_MAIN(TestConnectionCheck)
#include "tst_connection_check.moc"

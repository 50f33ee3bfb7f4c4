// The service client against the loopback service: address and headers, parameter cleaning,
// the answer envelope, transport failures, JSON decoding, upload, download and probe.
#include "core/i18n/app_translations.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/net/net_status.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QLoggingCategory>
#include <QTest>

using Opt = std::optional<QVariantMap>;
// Test data columns need a type known to Qt's meta-type system. decodeJson_data and
// decodeJsonBytes_data store their expected result as an Opt, where an empty one means that the
// text must not decode.
Q_DECLARE_METATYPE(Opt)

class TestApiClient : public QObject
{
    Q_OBJECT

    TestService service;
    // Both counters are raised by the hooks that init() installs and are set back to zero there,
    // so a test reads the calls of its own row alone.
    int unauthorized = 0;
    int maintenance = 0;
    std::optional<QVariantMap> maintenanceArg;

    static QByteArray jsonText(const QVariantMap &m)
    {
        return QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact);
    }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 deadPort()
    {
        // Port 0 lets the system pick a free port. The server is closed again at once, so a
        // connection to that number is refused instead of being left waiting.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        // Read before close(): a QTcpServer that no longer listens reports port 0.
        const quint16 p = s.serverPort();
        s.close();
        return p;
    }

private slots:
    // Runs once, before all tests. The loopback service started here stays up for the whole run,
    // and init() merely empties its scripts and recorded requests. If the last check fails, Qt
    // Test skips every test function instead of letting each one run into a dead address.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        QVERIFY(service.start());
    }

    // Runs before every test function and again before every data row. The client, the
    // configuration, the storage and the translations are shared by the whole process, so whatever
    // a test changes would leak into the next one. Resetting it here lets tests shorten time-outs,
    // move the service address or swap the token without undoing it themselves.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
        // Several tests point the client at a dead port or at another service, so the address is
        // put back each time.
        AppConfig::setServiceBase(service.base());
        auto &c = ApiClient::I();
        c.timeouts = ApiClient::Timeouts();
        c.caps = ApiClient::Caps();
        c.lastError.reset();
        unauthorized = 0;
        maintenance = 0;
        maintenanceArg.reset();
        // The hooks capture this test object, while the client is a shared instance. That is why
        // cleanupTestCase() takes them away again before the object goes.
        c.onUnauthorized = [this] { ++unauthorized; };
        c.onMaintenance = [this](std::optional<QVariantMap> m) {
            ++maintenance;
            maintenanceArg = m;
        };
        // The part after the colon is a word that occurs nowhere else, so tests can search
        // headers, debug texts and log lines for it to find a leaked token.
        awaitTask(AppStorage::setToken(QStringLiteral("acct42:s3cret")));
        // addressAndHeaders() leaves French selected, and other tests compare English texts.
        AppTranslations::I().setLanguage(QStringLiteral("en"));
    }

    void cleanupTestCase()
    {
        ApiClient::I().onUnauthorized = nullptr;
        ApiClient::I().onMaintenance = nullptr;
    }

    // --- address and headers -----------------------------------------------------------

    void addressAndHeaders()
    {
        service.on("repairs_list", TestReply::ok({{"data", QVariantList()}}));
        // Switched after init() chose English, so the x-lang check below shows that the language
        // is taken at the time of the request and not once at the start.
        AppTranslations::I().setLanguage(QStringLiteral("fr"));
        const QVariantMap answer = awaitTask(ApiClient::I().get("repairs_list", {{"status", "pending"}}));
        QCOMPARE(answer.value("success"), QVariant(true));

        const RecordedRequest r = service.last("repairs_list");
        QCOMPARE(r.method, QString("GET"));
        QCOMPARE(r.path, QString("/app/api_mobile/repairs_list.php"));
        QCOMPARE(r.query.value("status").toString(), QString("pending"));
        QCOMPARE(r.header("accept"), QByteArray("application/json"));
        // The token travels twice: after "Bearer " in Authorization and bare in X-Auth-Token. Both
        // have to carry the same text.
        QCOMPARE(r.header("authorization"), QByteArray("Bearer acct42:s3cret"));
        QCOMPARE(r.header("x-auth-token"), QByteArray("acct42:s3cret"));
        QCOMPARE(r.header("x-lang"), QByteArray("fr"));
        QCOMPARE(r.header("x-platform"), QByteArray("macos"));
        // The expected version is a literal, so this line has to follow when the version sent by
        // the client changes.
        QCOMPARE(r.header("x-app-version"), QByteArray("2.1.2"));
        // The address is the service base, then "app/api_mobile/", the endpoint name and ".php".
        // The base brings its own closing slash, which is why the tests that set another base end
        // it with one.
        QCOMPARE(ApiClient::address("ping"), service.base() + "app/api_mobile/ping.php");
    }

    void emptyTokenSendsNoTokenHeaders()
    {
        // With no token both headers must be left out altogether; an Authorization header holding
        // just "Bearer " would fail here. GET and POST are both tried.
        awaitTask(AppStorage::setToken(QString()));
        service.on("ping", TestReply::ok());
        service.on("auth_login", TestReply::ok());
        awaitTask(ApiClient::I().get("ping"));
        awaitTask(ApiClient::I().post("auth_login", {{"email", "a@b.c"}}));
        for (const RecordedRequest &r : std::as_const(service.requests)) {
            QVERIFY2(!r.hasHeader("authorization"), qPrintable(r.endpoint));
            QVERIFY2(!r.hasHeader("x-auth-token"), qPrintable(r.endpoint));
            QCOMPARE(r.header("x-platform"), QByteArray("macos"));
        }
        // Without this count the loop above would also pass if no request had been recorded at
        // all.
        QCOMPARE(service.requests.size(), 2);
    }

    void queryValuesArePercentEncodedCompletely()
    {
        service.on("customers_list", TestReply::ok());
        // Each value has its own trap: "+", "&", "=" and blanks in code, Arabic digits in search,
        // a truth value in flag and a null in none. The cleaning rules hold for query parameters
        // just as for a posted body.
        awaitTask(ApiClient::I().get("customers_list",
                                     {{"code", "A+B 7&x=1"}, {"search", QString::fromUtf8("٠٥ ali")},
                                      {"flag", true}, {"none", QVariant::fromValue(nullptr)}}));
        const RecordedRequest r = service.last("customers_list");
        // Checked on the raw text because a decoded value cannot show how it was written. A bare
        // "+" is read as a blank by form-style parsers, so it has to go out as %2B, and an open
        // "&" or "=" would split the value into further parameters.
        QVERIFY2(r.rawQuery.contains("code=A%2BB%207%26x%3D1"), qPrintable(r.rawQuery));
        QCOMPARE(r.query.value("code").toString(), QString("A+B 7&x=1"));
        QCOMPARE(r.query.value("search").toString(), QString("05 ali"));
        QCOMPARE(r.query.value("flag").toString(), QString("1"));
        // A null parameter is dropped with its name, not sent as an empty "none=".
        QVERIFY(!r.query.contains("none"));
    }

    // --- cleaning --------------------------------------------------------------------------

    void cleaning_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected"); // invalid: dropped

        const QString arabic = QString::fromUtf8("٠١٢٣٤٥٦٧٨٩");
        const QString persian = QString::fromUtf8("۱۲۳");
        QTest::newRow("name digits") << "name" << QVariant(arabic) << QVariant(QString("0123456789"));
        QTest::newRow("persian digits") << "phone" << QVariant(persian) << QVariant(QString("123"));
        // A key that contains "pass" in any letter case keeps its digits, since changing them
        // would change the password itself. "bypass_note" shows that the match is on any part of
        // the key, not on whole words.
        QTest::newRow("password keeps") << "password" << QVariant(arabic) << QVariant(arabic);
        QTest::newRow("PassCode keeps") << "PassCode" << QVariant(arabic) << QVariant(arabic);
        QTest::newRow("new_PASS keeps") << "new_PASS" << QVariant(arabic) << QVariant(arabic);
        QTest::newRow("passing keeps") << "bypass_note" << QVariant(arabic) << QVariant(arabic);
        // Truth values become the whole numbers 1 and 0, so the expected side is an int and not a
        // bool.
        QTest::newRow("true") << "flag" << QVariant(true) << QVariant(1);
        QTest::newRow("false") << "flag" << QVariant(false) << QVariant(0);
        // A variant holding nullptr is itself valid, while QVariant() in the next row is not. The
        // two take different checks to recognise, and both have to be dropped.
        QTest::newRow("null") << "note" << QVariant::fromValue(nullptr) << QVariant();
        QTest::newRow("invalid") << "note" << QVariant() << QVariant();
        // An empty text is a value, for instance a field the user has cleared, so it must be kept
        // where a null is dropped.
        QTest::newRow("empty text kept") << "note" << QVariant(QString()) << QVariant(QString());
        QTest::newRow("number") << "qty" << QVariant(12.5) << QVariant(12.5);
        // Cleaning works on the top level alone: the true inside the map stays a truth value and
        // does not become 1.
        QTest::newRow("nested untouched") << "m" << QVariant(QVariantMap{{"a", true}})
                                          << QVariant(QVariantMap{{"a", true}});
    }

    void cleaning()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        // The second entry, "zz", is a witness: dropping or changing the tested key must leave its
        // neighbours alone.
        const QVariantMap out = ApiClient::clean({{key, value}, {"zz", 1}});
        if (!expected.isValid()) {
            // Asks for the key itself, because value() would give an invalid variant both for a
            // missing key and for one stored with an invalid value.
            QVERIFY(!out.contains(key));
        } else {
            QCOMPARE(out.value(key), expected);
            // QVariant compares numbers by value across types, so a leftover true could pass as 1
            // in the line above. Comparing the type as well rules that out.
            QCOMPARE(out.value(key).typeId(), expected.typeId());
        }
        QCOMPARE(out.value("zz"), QVariant(1));
    }

    void postSendsCleanedJson()
    {
        service.on("customers_add", TestReply::ok());
        const QString arabic = QString::fromUtf8("٣٤");
        // The same rules as in cleaning(), this time seen on the body that reaches the service:
        // "Ali ٧" arrives as "Ali 7", the null note is gone, and "Pass_Word" keeps its Arabic
        // digits because its lower-case form contains "pass".
        awaitTask(ApiClient::I().post("customers_add", {{"name", QString::fromUtf8("Ali ٧")},
                                                        {"vip", true},
                                                        {"note", QVariant::fromValue(nullptr)},
                                                        {"Pass_Word", arabic}}));
        const RecordedRequest r = service.last("customers_add");
        QCOMPARE(r.method, QString("POST"));
        QVERIFY(r.header("content-type").startsWith("application/json"));
        const QVariantMap body = r.json();
        QCOMPARE(body.value("name").toString(), QString("Ali 7"));
        QCOMPARE(body.value("vip"), QVariant(1));
        QVERIFY(!body.contains("note"));
        QCOMPARE(body.value("Pass_Word").toString(), arabic);
    }

    void postWithoutDataSendsEmptyObject()
    {
        service.on("auth_logout", TestReply::ok());
        awaitTask(ApiClient::I().post("auth_logout"));
        // A POST without data still carries an empty JSON object, so a service that decodes the
        // body finds an object and not an empty text.
        QCOMPARE(service.last("auth_logout").body, QByteArray("{}"));
    }

    // --- envelope --------------------------------------------------------------------------

    void envelope_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        // The expected code is also the switch in envelope(): an empty one sends the row down the
        // success path, and any other expects an exception with that code.
        QTest::addColumn<QString>("code"); // "" = success
        // Tells whether the exception must carry the decoded answer. In these rows it does so
        // exactly when the answer was JSON with a message.
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<int>("unauthorizedCalls");

        const QByteArray html = "<html><head><title>Error</title></head><body>  Something\n broke </body></html>";
        const QByteArray json = "application/json";
        QTest::newRow("200 success") << "repairs_list" << 200 << QByteArray("{\"success\":true,\"data\":[1]}") << json
                                     << "" << false << 0;
        // An answer that lacks "success" altogether counts as a success at status 200; an explicit
        // false is what makes it a refusal.
        QTest::newRow("200 without success") << "repairs_list" << 200 << QByteArray("{\"data\":[]}") << json << ""
                                             << false << 0;
        // A refusal without a message gives no code to pass on, so it turns into invalid_response
        // and its body is not handed over.
        QTest::newRow("200 refusal without message")
            << "repairs_list" << 200 << QByteArray("{\"success\":false}") << json << "invalid_response" << false << 0;
        QTest::newRow("200 need_close") << "repairs_update_status" << 200
                                        << QByteArray("{\"success\":false,\"message\":\"need_close\",\"due\":5}") << json
                                        << "need_close" << true << 0;
        QTest::newRow("422 validation")
            << "customers_add" << 422
            << QByteArray("{\"success\":false,\"message\":\"validation_failed\",\"errors\":{\"name\":\"required\",\"qty\":5}}")
            << json << "validation_failed" << true << 0;
        // A readable message outranks the status: this 500 gives db_down, while the HTML 500
        // further down gives server_error.
        QTest::newRow("500 JSON message wins") << "repairs_list" << 500
                                               << QByteArray("{\"success\":false,\"message\":\"db_down\"}") << json
                                               << "db_down" << true << 0;
        // Status 400 fails the call even though the body claims success, and as there is no
        // message to use, the code is invalid_response.
        QTest::newRow("400 JSON without message") << "repairs_list" << 400 << QByteArray("{\"success\":true}")
                                                  << json << "invalid_response" << false << 0;
        // From here on the body is not JSON, so the status picks the code: 500 and 503 give
        // server_error, 404 endpoint_missing, 403 server_blocked, and 200 and 401
        // invalid_response.
        QTest::newRow("200 HTML") << "repairs_list" << 200 << html << QByteArray("text/html") << "invalid_response"
                                  << false << 0;
        QTest::newRow("500 HTML") << "repairs_list" << 500 << html << QByteArray("text/html") << "server_error"
                                  << false << 0;
        QTest::newRow("503 empty") << "repairs_list" << 503 << QByteArray() << QByteArray() << "server_error" << false
                                   << 0;
        QTest::newRow("404 HTML") << "repairs_list" << 404 << html << QByteArray("text/html") << "endpoint_missing"
                                  << false << 0;
        QTest::newRow("403 HTML") << "repairs_list" << 403 << html << QByteArray("text/html") << "server_blocked"
                                  << false << 0;
        // A 401 that is not JSON must not run the unauthorized hook: such a page may come from
        // something other than the service and says nothing about the token.
        QTest::newRow("401 HTML") << "repairs_list" << 401 << html << QByteArray("text/html") << "invalid_response"
                                  << false << 0;

        const QByteArray refused = "{\"success\":false,\"message\":\"unauthorized\"}";
        // For these endpoints a 401 is still thrown as "unauthorized", but the hook stays silent.
        // The two rows after the loop send the same answer to other endpoints and expect one call.
        for (const char *ep : {"auth_login", "auth_register", "auth_forgot_password", "lookup_signup",
                               "lookup_countries", "ping"})
            QTest::newRow(qPrintable(QString("401 JSON exempt ") + ep))
                << QString(ep) << 401 << refused << json << "unauthorized" << true << 0;
        QTest::newRow("401 JSON repairs_list") << "repairs_list" << 401 << refused << json << "unauthorized" << true
                                               << 1;
        QTest::newRow("401 JSON auth_me") << "auth_me" << 401 << refused << json << "unauthorized" << true << 1;
    }

    void envelope()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, code);
        QFETCH(bool, withBody);
        QFETCH(int, unauthorizedCalls);

        service.on(endpoint, TestReply::raw(body, type, status));
        if (code.isEmpty()) {
            // A success hands back the whole decoded map, the "success" field included, and leaves
            // lastError empty.
            const QVariantMap answer = awaitTask(ApiClient::I().get(endpoint));
            QCOMPARE(answer, ApiClient::decodeJson(QString::fromUtf8(body)).value());
            QVERIFY(!ApiClient::I().lastError);
            return;
        }
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get(endpoint));
        // The same failure is checked in three places: the thrown exception, the hook counter and
        // lastError. All three have to agree with the row.
        QCOMPARE(e.code, code);
        QCOMPARE(e.status, std::optional<int>(status));
        QCOMPARE(e.body.has_value(), withBody);
        if (withBody)
            QCOMPARE(*e.body, ApiClient::decodeJson(QString::fromUtf8(body)).value());
        QCOMPARE(unauthorized, unauthorizedCalls);
        // QVERIFY leaves the test when it fails, so the next line does not read an empty optional.
        QVERIFY(ApiClient::I().lastError);
        QCOMPARE(ApiClient::I().lastError->code, code);
        QVERIFY(!e.debug.contains("s3cret"));
        if (!withBody) {
            // Where no body is handed over, the debug text must hold the status and the content
            // type instead. The row with no type expects a dash, as in "→ HTTP 503 · -".
            QVERIFY2(e.debug.contains(QStringLiteral(" → HTTP %1 · ").arg(status)), qPrintable(e.debug));
            QVERIFY2(e.debug.contains(type.isEmpty() ? QStringLiteral("· -") : QString::fromLatin1(type)),
                     qPrintable(e.debug));
        }
    }

    void refusalDetails()
    {
        service.on("repairs_update_status",
                   TestReply::raw("{\"success\":false,\"message\":\"need_close\",\"error\":\"SQL 42\"}", "application/json"));
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().post("repairs_update_status", {{"id", 4}}));
        // The first debug line names method, address, status and code; the service's own "error"
        // text follows on the second. That text belongs in the debug part and does not replace the
        // code.
        QCOMPARE(e.debug, QString("POST %1 → 200 · need_close\nSQL 42").arg(ApiClient::address("repairs_update_status")));

        service.on("customers_add",
                   TestReply::refusal("validation_failed", 422, {{"errors", QVariantMap{{"name", "required"}, {"qty", 5}}}}));
        const ApiException v = awaitThrows<ApiException>(ApiClient::I().post("customers_add"));
        // fieldErrors() returns texts only, so the number 5 sent for qty comes back as "5".
        QCOMPARE(v.fieldErrors(), (QMap<QString, QString>{{"name", "required"}, {"qty", "5"}}));

        // The HTML body is snipped to 300 characters, white space collapsed.
        service.on("repairs_list", TestReply::raw("<p>\n\n" + QByteArray(400, 'x') + "</p>", "text/html", 500));
        const ApiException s = awaitThrows<ApiException>(ApiClient::I().get("repairs_list"));
        // Takes everything after the first line break, that is, the snippet without the request
        // line.
        const QString tail = s.debug.section('\n', 1);
        // The two line breaks shrink to one blank, so "<p> " uses 4 characters and 296 of the 400
        // x fit before the cut at 300. The ellipsis is added on top of the 300.
        QCOMPARE(tail, QString("<p> " + QString(296, 'x') + "…"));
    }

    void traceLineNeverShowsTheToken()
    {
        // Static because Qt takes the message handler as a plain function pointer: the lambda may
        // not capture anything, but it can still reach static locals.
        static QStringList lines, traces;
        lines.clear();
        traces.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("morvelta.api.debug=true"));
        // Every message goes into lines, whatever its category, so a leak through another logger
        // is noticed too. traces holds just the client's own category, for the exact comparison at
        // the end.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &m) {
            lines.append(m);
            if (qstrcmp(ctx.category, "morvelta.api") == 0)
                traces.append(m);
        });
        // Here the service itself repeats the token, first in an HTML error page and then in the
        // "error" field of a success. The client has to mask what it receives, not just avoid
        // printing its own headers.
        service.on("repairs_list", TestReply::raw("<p>bad token acct42:s3cret</p>", "text/html", 500));
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("repairs_list", {{"q", "x"}}));
        service.on("dashboard", TestReply::raw("{\"success\":true,\"error\":\"seen acct42:s3cret\"}", "application/json"));
        awaitTask(ApiClient::I().get("dashboard"));
        // The old handler and the filter rules are put back before the checks: a failing check
        // leaves the function at once and would otherwise keep the capture in place, swallowing
        // later output.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!e.debug.contains("s3cret"));
        QVERIFY(!ApiClient::I().lastError->debug.contains("s3cret"));
        for (const QString &l : std::as_const(lines))
            QVERIFY2(!l.contains("s3cret"), qPrintable(l));
        // Outside a development build the client must write no trace at all, even with the
        // category switched on. The leak checks above hold for both kinds of build.
        if (!AppConfig::devBuild()) {
            QVERIFY(traces.isEmpty());
            return;
        }
        // One line per request is expected, with the token replaced by "***". An answer that is
        // not JSON is marked so and followed by its snippet; a JSON one shows its "error" text
        // after the dot.
        QCOMPARE(traces.size(), 2);
        QCOMPARE(traces.at(0), "GET " + ApiClient::address("repairs_list") + " → 500 (not JSON) <p>bad token ***</p>");
        QCOMPARE(traces.at(1), "GET " + ApiClient::address("dashboard") + " → 200 · seen ***");
    }

    void maintenanceRefusalCallsTheHook()
    {
        service.on("auth_me", TestReply::refusal("maintenance", 503,
                                                 {{"maintenance", QVariantMap{{"on", true}, {"message", "Back at 5"}}}}));
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("auth_me"));
        QVERIFY(e.isMaintenance());
        QCOMPARE(maintenance, 1);
        // The hook receives the map found under "maintenance" in the answer, so a screen can show
        // the message in it.
        QVERIFY(maintenanceArg);
        QCOMPARE(maintenanceArg->value("message").toString(), QString("Back at 5"));

        // Now the status is 200 and "maintenance" is a text instead of a map. The code alone
        // decides that the hook runs; its argument is then empty, which must also replace the map
        // from the first call.
        service.on("auth_me", TestReply::refusal("maintenance", 200, {{"maintenance", "soon"}}));
        awaitThrows<ApiException>(ApiClient::I().get("auth_me"));
        QCOMPARE(maintenance, 2);
        QVERIFY(!maintenanceArg);
        QCOMPARE(unauthorized, 0);
    }

    void exceptionTexts()
    {
        for (const QString &lang : AppTranslations::kLanguages) {
            AppTranslations::I().setLanguage(lang);
            const QString generic = AppTranslations::I().tr("err.generic");
            // Makes sure a real translation exists. If the lookup merely gave back the key, the
            // comparisons below could pass in a language that lacks the text.
            QVERIFY(generic != "err.generic");
            // A code without a text of its own falls back to the generic text in the current
            // language, so a code newly invented by the service does not show up raw.
            QCOMPARE(ApiException::errorText("no_such_code_here"), generic);
            QCOMPARE(ApiException("no_such_code_here").message(), generic);
            QCOMPARE(ApiException("timeout").message(), AppTranslations::I().tr("err.timeout"));
        }
        AppTranslations::I().setLanguage("en");
        QCOMPARE(ApiException("timeout").message(), QString("The server is taking too long, try again"));

        const ApiException transport("no_connection", std::nullopt, std::nullopt, "GET x\nconnection error");
        // A missing status is printed as "null", and the debug text comes last. The next line
        // shows that an empty debug text leaves no trailing comma.
        QCOMPARE(transport.toString(), QString("ApiException(null, no_connection, GET x\nconnection error)"));
        QCOMPARE(ApiException("need_close", 200).toString(), QString("ApiException(200, need_close)"));

        // "generic" counts as a transport failure but not as a network one, while ssl_error is a
        // network one. Refusals sent by the service, such as validation_failed, are not transport
        // failures.
        QVERIFY(ApiException("generic").isTransport());
        QVERIFY(!ApiException("generic").isNetwork());
        QVERIFY(ApiException("ssl_error").isNetwork());
        QVERIFY(!ApiException("validation_failed").isTransport());
        QVERIFY(ApiException("maintenance").isMaintenance());

        // Field errors are read from a map of names. A list under "errors", or no body at all,
        // must give an empty result and not a failure.
        const ApiException listErrors("validation_failed", 422, QVariantMap{{"errors", QVariantList{"a"}}});
        QVERIFY(listErrors.fieldErrors().isEmpty());
        QVERIFY(ApiException("validation_failed", 422).fieldErrors().isEmpty());
    }

    // --- transport -------------------------------------------------------------------------

    void connectionRefusedIsNoConnection()
    {
        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("auth_me"));
        QCOMPARE(e.code, QString("no_connection"));
        // No answer arrived, so there is neither a status nor a body. This is how a caller can
        // tell such a failure from a refusal by the service.
        QVERIFY(!e.status);
        QVERIFY(!e.body);
        // The first debug line holds method and address, and the reason begins on the second.
        // Without an answer, the status part of the first line is missing.
        QVERIFY2(e.debug.startsWith("GET " + ApiClient::address("auth_me") + "\nconnection error"), qPrintable(e.debug));
        QCOMPARE(ApiClient::I().lastError->code, QString("no_connection"));
        QCOMPARE(unauthorized, 0);

        const ApiException p = awaitThrows<ApiException>(ApiClient::I().post("customers_add"));
        QCOMPARE(p.code, QString("no_connection"));
    }

    void stalledAnswerIsTimeout()
    {
        // Shortened so that the test need not sit through the normal limit; init() restores it for
        // the next test.
        ApiClient::I().timeouts.receive = 300;
        service.on("repairs_list", TestReply::stalled());
        QElapsedTimer t;
        t.start();
        // Page 2 is asked for on purpose: an offline copy of a first page, as in
        // offlineCopyOfFirstPageOnly(), could otherwise answer in place of the failure this test
        // wants to see.
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("repairs_list", {{"page", 2}}));
        QCOMPARE(e.code, QString("timeout"));
        QVERIFY2(e.debug.endsWith("\nreceive timeout"), qPrintable(e.debug));
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(ApiClient::I().lastError->code, QString("timeout"));
    }

    void slowButMovingAnswerIsNotTimeout()
    {
        // The answer starts after 250 ms, inside the limit of 600 ms, so the delay alone must not
        // end the request.
        ApiClient::I().timeouts.receive = 600;
        service.on("repairs_list", TestReply::ok({{"n", 1}}).after(250));
        QCOMPARE(awaitTask(ApiClient::I().get("repairs_list", {{"page", 3}})).value("n"), QVariant(1));
    }

    void silentTlsPeerIsConnectTimeout()
    {
        // A peer that accepts the connection but never speaks: the TLS handshake never ends.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // The TCP connection itself succeeds, so it is the unfinished TLS handshake that has to
        // fall under the connect limit.
        ApiClient::I().timeouts.connect = 300;
        AppConfig::setServiceBase(QStringLiteral("https://127.0.0.1:%1/").arg(silent.serverPort()));
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("ping"));
        QCOMPARE(e.code, QString("timeout"));
        // A stalled answer and a stalled connection share the code "timeout"; only the last debug
        // line tells them apart, "receive timeout" there and "connection timeout" here.
        QVERIFY2(e.debug.endsWith("\nconnection timeout"), qPrintable(e.debug));
    }

    void droppedConnectionIsNoConnection()
    {
        // Unlike a refused connection, this one is accepted and then cut off before an answer. The
        // caller gets the same code for both.
        service.on("repairs_list", TestReply::dropped());
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("repairs_list", {{"page", 2}}));
        QCOMPARE(e.code, QString("no_connection"));
    }

    void selfSignedCertificateIsSslError()
    {
        const TestTls tls = TestTls::selfSigned();
        // Stops here if the certificate could not be made, so that a broken setup is not mistaken
        // for the expected TLS failure.
        QVERIFY(!tls.isNull());
        TestService secure;
        QVERIFY(secure.startTls(tls));
        secure.on("ping", TestReply::ok());
        AppConfig::setServiceBase(secure.base());
        const ApiException e = awaitThrows<ApiException>(ApiClient::I().get("ping"));
        QCOMPARE(e.code, QString("ssl_error"));
        QVERIFY2(e.debug.contains("\nbad SSL certificate: "), qPrintable(e.debug));
        QCOMPARE(secure.count("ping"), 0); // nothing was sent over the untrusted connection

        // Download and probe must reject the certificate as well. The download throws the same
        // ssl_error, while the probe reports an error text and no status instead of throwing.
        const ApiException d = awaitThrows<ApiException>(ApiClient::I().download({}, TestEnv::dir() + "/export.bin"));
        QCOMPARE(d.code, QString("ssl_error"));
        const RawResult r = awaitTask(ApiClient::I().probe("ping"));
        QVERIFY(!r.status);
        QVERIFY(!r.error.isEmpty());
    }

    void redirectsStayWithinTheServiceOrigin()
    {
        // Same host but a different port, which already makes it another origin.
        TestService other;
        QVERIFY(other.start());
        other.on("auth_me", TestReply::ok({{"stolen", true}}));
        service.on("auth_me", TestReply::redirect(other.base() + "app/api_mobile/auth_me.php"));
        // The redirect is not followed: its own answer is judged (not JSON, below 500).
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().get("auth_me")).code, QString("invalid_response"));
        // The second service saw no request, so the token in the headers did not travel to a
        // foreign origin.
        QCOMPARE(other.count("auth_me"), 0);

        // Inside the same origin the redirect is followed: old_ping leads to ping, and the caller
        // receives ping's answer. The token header has to be present on the second request too.
        service.on("old_ping", TestReply::redirect(service.base() + "app/api_mobile/ping.php"));
        service.on("ping", TestReply::ok({{"api_version", "9"}}));
        QCOMPARE(awaitTask(ApiClient::I().get("old_ping")).value("api_version").toString(), QString("9"));
        QCOMPARE(service.last("ping").header("x-auth-token"), QByteArray("acct42:s3cret"));
    }

    // --- decodeJson ------------------------------------------------------------------------

    void decodeJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Opt>("expected");
        const Opt obj = QVariantMap{{"success", true}, {"n", 1}};
        QTest::newRow("plain") << "{\"success\":true,\"n\":1}" << obj;
        // Some servers put a byte-order mark before the JSON. It has to be skipped at the very
        // start and, as in the next row, after leading blanks.
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "{\"success\":true,\"n\":1}" << obj;
        QTest::newRow("blanks and mark") << "  \n" + QString(QChar(0xFEFF)) + "{\"success\":true,\"n\":1}  " << obj;
        // The warning contains "{x}", so cutting the text at its first brace would start in the
        // wrong place. The object begins where a brace is followed by a quote.
        QTest::newRow("warning before") << "<br />\n<b>Warning</b>: Undefined index {x} in api.php on line 3<br />\n"
                                           "{\"success\":true,\"n\":1}"
                                        << obj;
        QTest::newRow("page after") << "{\"success\":true,\"n\":1}<html><body>oops</body></html>" << obj;
        // A list is not an answer. The object inside it must not be dug out and taken for one.
        QTest::newRow("array") << "[{\"success\":true}]" << Opt();
        QTest::newRow("number") << "42" << Opt();
        QTest::newRow("empty") << "" << Opt();
        QTest::newRow("blanks") << " \n\t " << Opt();
        QTest::newRow("broken") << "{\"success\":tru" << Opt();
        // The last closing brace stands before the first object start, so a cut between the two
        // would have a negative length. The result has to be empty.
        QTest::newRow("brace order") << "} warning {\"a" << Opt();
        QTest::newRow("no object start") << "Fatal error { in line }" << Opt();
        // The stray "]" at the end must not stretch the cut past the object's own closing brace,
        // and the list inside the object stays whole.
        QTest::newRow("inner array") << "warn {\"a\":[1,2]} tail]" << Opt(QVariantMap{{"a", QVariantList{1, 2}}});
    }

    void decodeJson()
    {
        QFETCH(QString, text);
        QFETCH(Opt, expected);
        const Opt got = ApiClient::decodeJson(text);
        QCOMPARE(got.has_value(), expected.has_value());
        // Both sides are turned into JSON documents first, so numbers are compared as JSON numbers
        // and not by the integer or floating type a variant happens to hold.
        if (expected)
            QCOMPARE(QJsonDocument(QJsonObject::fromVariantMap(*got)), QJsonDocument(QJsonObject::fromVariantMap(*expected)));
    }

    // Bodies as bytes: rows whose keys change, and texts that are not all UTF-8.
    void decodeJsonBytes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Opt>("expected");
        const auto rows = [](const QVariantList &l) { return Opt(QVariantMap{{"l", l}}); };
        // The objects in the list change shape from one to the next: same keys, swapped order, a
        // key missing, one added, one repeated, then back to the first shape. No value may slip to
        // a neighbour's key, and for a repeated key the last one wins, so {"a":1,"a":2} gives 2.
        QTest::newRow("rows change keys")
            << QByteArray(R"({"l":[{"a":1,"b":2},{"a":3,"b":4},{"b":5,"a":6},{"a":7},{"a":8,"b":9,"c":0},)"
                          R"({"a":1,"a":2},{"a":3,"b":4}]})")
            << rows({QVariantMap{{"a", 1}, {"b", 2}}, QVariantMap{{"a", 3}, {"b", 4}}, QVariantMap{{"a", 6}, {"b", 5}},
                     QVariantMap{{"a", 7}}, QVariantMap{{"a", 8}, {"b", 9}, {"c", 0}}, QVariantMap{{"a", 2}},
                     QVariantMap{{"a", 3}, {"b", 4}}});
        QTest::newRow("escaped key") << QByteArray(R"({"l":[{"ab":1},{"ab":2},{"ab":3}]})")
                                     << rows({QVariantMap{{"ab", 1}}, QVariantMap{{"ab", 2}}, QVariantMap{{"ab", 3}}});
        // The bytes spell an Arabic word and two Arabic digits. Decoding leaves the digits as they
        // are; turning them into Latin ones is done to what is sent, not to what is received.
        QTest::newRow("arabic") << QByteArray("{\"s\":\"\xD8\xB9\xD9\x85\xD9\x8A\xD9\x84 \xD9\xA4\xD9\xA2\"}")
                                << Opt(QVariantMap{{"s", QString::fromUtf8("عميل ٤٢")}});
        // 0xFF cannot occur in UTF-8, yet one broken byte must not cost the whole answer: the text
        // comes out as QString::fromUtf8() would read it. The literal is split before the "b"
        // because a hex escape would otherwise swallow that letter as another digit.
        QTest::newRow("broken byte in a text") << QByteArray("{\"s\":\"a\xFF" "b\"}")
                                               << Opt(QVariantMap{{"s", QString::fromUtf8("a\xFF" "b")}});
        // C0 80 is a two-byte spelling of the zero character that UTF-8 forbids. It has to be
        // treated as broken bytes and not turned into a zero.
        QTest::newRow("overlong form") << QByteArray("{\"s\":\"a\xC0\x80\"}")
                                       << Opt(QVariantMap{{"s", QString::fromUtf8("a\xC0\x80")}});
        // A mark that opens a text is dropped, so "s" is just "x". In "t" an escaped line break
        // stands before it, so there the mark is kept as an ordinary character.
        QTest::newRow("mark opening a text") << QByteArray("{\"s\":\"\xEF\xBB\xBFx\",\"t\":\"\\n\xEF\xBB\xBFy\"}")
                                             << Opt(QVariantMap{{"s", "x"}, {"t", QString("\n") + QChar(0xFEFF) + "y"}});
        // C3 announces a two-byte character, but "(" cannot continue one. Broken bytes outside the
        // object, before it here and after it in the next row, must not keep the object from being
        // found.
        QTest::newRow("broken warning") << QByteArray("Notice \xC3( here\n{\"n\":1}") << Opt(QVariantMap{{"n", 1}});
        QTest::newRow("broken page after") << QByteArray("{\"n\":1}<p>\xC3(</p>") << Opt(QVariantMap{{"n", 1}});
        // Both troubles at once: text in front of the object and a broken byte inside it, which
        // becomes a single replacement character.
        QTest::newRow("broken inside, warning") << QByteArray("warn\n{\"s\":\"\xFF\"}")
                                                << Opt(QVariantMap{{"s", QString(QChar(0xFFFD))}});
    }

    void decodeJsonBytes()
    {
        QFETCH(QByteArray, body);
        QFETCH(Opt, expected);
        // Passes the raw bytes and not a QString, so broken sequences reach the decoder as the
        // service sent them.
        const Opt got = ApiClient::decodeJson(body);
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*got, *expected);
    }

    void warningBeforeAnswerStillSucceeds()
    {
        // The content type says HTML and a notice stands before the object, yet the call succeeds:
        // for a normal request the body is judged, not its declared type.
        service.on("dashboard", TestReply::raw("Notice: session started\n{\"success\":true,\"today\":3}", "text/html"));
        QCOMPARE(awaitTask(ApiClient::I().get("dashboard")).value("today"), QVariant(3));
    }

    // --- upload ----------------------------------------------------------------------------

    void uploadSendsFileUnderItsName()
    {
        // Blanks in both folder and file name, to show that the path is opened as it is and the
        // name arrives unchanged.
        const QString path = TestEnv::dir() + "/photo dir/pic 1.jpg";
        QDir().mkpath(TestEnv::dir() + "/photo dir");
        {
            // The inner block closes the file at its end, so the bytes are on disk before the
            // upload opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\xFF\xD8\xFFJPEGDATA");
        }
        service.on("repairs_photo", TestReply::ok({{"photo_url", "https://x/p.jpg"}}));
        const int tick = DataSync::I().tick();
        // A shorter delay lets the tick check further down finish quickly. The tick was read
        // before, as the value to compare with.
        DataSync::I().setDebounceMs(20);
        const QVariantMap answer = awaitTask(ApiClient::I().upload(
            "repairs_photo", path, "photo", {{"repair_id", QString::fromUtf8("٤٢")}, {"remove", false}}));
        QCOMPARE(answer.value("photo_url").toString(), QString("https://x/p.jpg"));

        const RecordedRequest r = service.last("repairs_photo");
        QCOMPARE(r.method, QString("POST"));
        QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(r.header("x-auth-token"), QByteArray("acct42:s3cret"));
        // The part carries the field name given by the caller and the bare file name, without the
        // folder it came from.
        QVERIFY2(r.body.contains("name=\"photo\"; filename=\"pic 1.jpg\""), r.body.constData());
        QVERIFY(r.body.contains("\xFF\xD8\xFFJPEGDATA"));
        // A form field is its header, an empty line and the value. The extra fields go through the
        // same cleaning as elsewhere: ٤٢ arrives as 42, and the false below as 0.
        QVERIFY(r.body.contains("name=\"repair_id\"\r\n\r\n42\r\n"));
        QVERIFY(r.body.contains("name=\"remove\"\r\n\r\n0\r\n"));
        // A successful upload moves the data tick on by one after the delay, so the check keeps
        // running the event loop until that happens or its time is up.
        QTRY_COMPARE(DataSync::I().tick(), tick + 1);
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
    }

    void uploadOfMissingFileFailsWithoutRequest()
    {
        const ApiException e =
            awaitThrows<ApiException>(ApiClient::I().upload("repairs_photo", "/nonexistent/x.jpg", "photo"));
        QCOMPARE(e.code, QString("generic"));
        // The file is found to be missing before anything is sent, so the service has recorded no
        // request.
        QCOMPARE(service.count("repairs_photo"), 0);
    }

    // --- download --------------------------------------------------------------------------

    void download_data()
    {
        QTest::addColumn<TestReply>("reply");
        QTest::addColumn<QString>("code"); // "" = bytes come back
        // The length is given because the literal has 15 characters and the 16th byte is its
        // closing zero. The sheet thus ends in a zero byte, which would be lost if the data were
        // handled as a C string on the way.
        const QByteArray sheet("PK\x03\x04sheet-bytes", 16);
        QTest::newRow("spreadsheet") << TestReply::raw(sheet, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") << "";
        // A missing content type is no reason to refuse the file, and an empty body, in the next
        // row, is a proper export of zero bytes.
        QTest::newRow("no type") << TestReply::raw(sheet, "") << "";
        QTest::newRow("empty body") << TestReply::raw("", "text/csv") << "";
        // For a download, JSON means a refusal even at status 200. Its message becomes the code,
        // and without a message, as in the next row, the code is "generic".
        QTest::newRow("json refusal 200") << TestReply::refusal("no_data") << "no_data";
        QTest::newRow("json without message") << TestReply::ok() << "generic";
        // A sign-in page of a public network answers with HTML and status 200. Saving it as a
        // spreadsheet would hide the failure, so it is refused by its type.
        QTest::newRow("html portal 200") << TestReply::raw("<html>Sign in to Wi-Fi</html>", "text/html; charset=utf-8")
                                         << "invalid_response";
        QTest::newRow("html 500") << TestReply::raw("<html>Fatal</html>", "text/html", 500) << "generic";
        QTest::newRow("json 401") << TestReply::refusal("unauthorized", 401) << "unauthorized";
        // The broken byte becomes a replacement character and the rest of the message survives as
        // the code.
        QTest::newRow("bad utf8 json") << TestReply::raw("{\"message\":\"x\xFF\"}", "application/json", 400) << QString("x\uFFFD");
    }

    void download()
    {
        QFETCH(TestReply, reply);
        QFETCH(QString, code);
        service.on("reports_export", reply);
        const QVariantMap query{{"p", "month"}, {"type", "a+b"}};
        const QString file = TestEnv::dir() + "/export.xlsx";
        // Clears what an earlier row saved, so that the check for a left-over file speaks about
        // this row alone.
        QFile::remove(file);
        if (code.isEmpty()) {
            // The result is the number of bytes written; it is compared with the body sent, and
            // the file is then read back in full.
            QCOMPARE(awaitTask(ApiClient::I().download(query, file)), qint64(reply.body.size()));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), reply.body);
        } else {
            const ApiException e = awaitThrows<ApiException>(ApiClient::I().download(query, file));
            QCOMPARE(e.code, code);
            // The status is kept even where the code is the vague "generic", so the cause can
            // still be told from the exception.
            QCOMPARE(e.status, std::optional<int>(reply.status));
            QVERIFY(!QFileInfo::exists(file)); // nothing half-written is left
        }
        const RecordedRequest r = service.last("reports_export");
        QCOMPARE(r.method, QString("GET"));
        QCOMPARE(r.query.value("type").toString(), QString("a+b"));
        // A download never runs the hooks nor records the last failure.
        QCOMPARE(unauthorized, 0);
        QVERIFY(!ApiClient::I().lastError);
    }

    void downloadTransportFailures()
    {
        ApiClient::I().timeouts.download = 300;
        service.on("reports_export", TestReply::stalled());
        // A stalled download ends as "generic", where a stalled get() gives "timeout". A refused
        // connection has the same code in both.
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().download({}, TestEnv::dir() + "/export.bin")).code, QString("generic"));
        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().download({}, TestEnv::dir() + "/export.bin")).code, QString("no_connection"));
        QVERIFY(!ApiClient::I().lastError);
    }

    // --- bounded answers -------------------------------------------------------------------

    void boundedAnswers_data()
    {
        // The first word picks the call and the second the kind of answer; boundedAnswers() takes
        // the text apart again by its start and end.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::newRow("endless JSON answer") << "get endless" << "invalid_response";
        QTest::newRow("endless export") << "download endless" << "invalid_response";
        QTest::newRow("dripping JSON answer") << "get drip" << "timeout";
        QTest::newRow("dripping export") << "download drip" << "generic";
        // A probe does not throw, so there is no code to expect; the test looks at its error text
        // instead.
        QTest::newRow("dripping probe") << "probe drip" << "";
        QTest::newRow("declared too large") << "get declared" << "invalid_response";
    }

    // An answer that never ends, or drips a byte at a time so the silence time-out never
    // fires, ends with its error in bounded time; the body read stays under its cap. One that
    // announces a length over the cap is refused on its headers.
    void boundedAnswers()
    {
        QFETCH(QString, how);
        QFETCH(QString, code);
        auto &c = ApiClient::I();
        // Small limits keep the test short: 2 MiB for an answer, 4 MiB for a download and 1.5
        // seconds in all for either.
        c.caps.answer = 2 * 1024 * 1024;
        c.caps.download = 4 * 1024 * 1024;
        c.timeouts.total = 1500;
        c.timeouts.downloadTotal = 1500;
        c.timeouts.receive = 1000; // longer than the drip: only the total limit can end it
        c.timeouts.download = 1000;
        // init() does not reset this counter, so the earlier rows are taken off by difference.
        const qint64 streamedBefore = service.streamed;
        const bool endless = how.endsWith("endless");
        const bool declared = how.endsWith("declared");
        TestReply reply = endless ? TestReply::endlessBody() : TestReply::dripping(100);
        // The export is given a table type because a download refuses JSON and HTML by their type,
        // which would end the row before the size limit comes into play.
        if (how.startsWith("download") && endless)
            reply = TestReply::endlessBody("text/csv");
        if (declared) {
            // Announces more than the cap, then drips: only the refusal on the headers ends it
            // with "invalid_response" before the limits, which are far off so that a slow
            // machine cannot reach them first.
            reply = TestReply::dripping(100, 3 * 1024 * 1024);
            c.timeouts.total = c.timeouts.receive = 60000;
        }
        service.on(how.startsWith("download") ? "reports_export" : "repairs_list", reply);

        const QString file = TestEnv::dir() + "/bounded.csv";
        QFile::remove(file);
        QElapsedTimer t;
        t.start();
        if (how.startsWith("get")) {
            // The 20 seconds are how long the test itself waits, well beyond the limits set on the
            // client, so a limit that failed to fire shows up as a test failure and not as a hang.
            const ApiException e = awaitThrows<ApiException>(c.get("repairs_list", {{"page", 2}}), 20000);
            QCOMPARE(e.code, code);
        } else if (how.startsWith("download")) {
            const ApiException e = awaitThrows<ApiException>(c.download({}, file), 20000);
            QCOMPARE(e.code, code);
            // A download cut off by size or time must leave no partial file behind.
            QVERIFY(!QFileInfo::exists(file));
        } else {
            const RawResult r = awaitTask(c.probe("repairs_list"), 20000);
            QVERIFY(!r.status);
            QVERIFY2(r.error.contains("timeout"), qPrintable(r.error));
        }
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        if (endless) {
            // The client stopped reading soon after its cap.
            const qint64 cap = how.startsWith("download") ? c.caps.download : c.caps.answer;
            // More than the cap was sent, so it was the cap that ended the reading. The upper
            // bound leaves 16 MiB for data already under way in buffers: below 18 MiB for an
            // answer and 20 MiB for a download.
            QVERIFY(service.streamed - streamedBefore > cap);
            QVERIFY2(service.streamed - streamedBefore < cap + 16 * 1024 * 1024,
                     qPrintable(QString::number(service.streamed - streamedBefore)));
        } else if (!declared) {
            QVERIFY(t.elapsed() >= 1500); // the drip kept the silence time-out away
        }
    }

    void snippetOfAHugePageIsQuick()
    {
        // A large error page: the snippet reads only as far as its cut.
        const QByteArray page = "<html>\n  <body>" + QByteArray(50 * 1024 * 1024, 'x') + "</body></html>";
        QElapsedTimer t;
        t.start();
        // Twenty rounds over a page of 50 MiB would mean going through about 1000 MiB if each
        // snippet tidied the whole page first. The expected text is 13 characters of tags plus 287
        // x, which makes 300 before the ellipsis.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(ApiClient::snippet(page), "<html> <body>" + QString(287, 'x') + "…");
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        // With a limit of 400, "a b " takes 4 characters and 396 c follow. Blanks at the start are
        // dropped and do not count.
        QCOMPARE(ApiClient::snippet(QByteArray("  a \n\n b\t") + QByteArray(500, 'c'), 400), "a b " + QString(396, 'c') + "…");
        // A text shorter than the limit gets no ellipsis, and blanks at both ends are removed.
        QCOMPARE(ApiClient::snippet(QString::fromUtf8("  ع\n\nب  ")), QString::fromUtf8("ع ب"));
    }

    // --- probe -----------------------------------------------------------------------------

    void probeReportsTheAnswer()
    {
        // Status 500 is no failure for a probe: it reports what came back. The body keeps its
        // outer blanks and line break, while the decoded object stands beside it.
        service.on("health", TestReply::raw("  {\"ok\":true}\n", "application/json; charset=utf-8", 500));
        const RawResult r = awaitTask(ApiClient::I().probe("health"));
        QCOMPARE(r.status, std::optional<int>(500));
        QCOMPARE(r.contentType, QString("application/json; charset=utf-8"));
        QCOMPARE(r.body, QString("  {\"ok\":true}\n"));
        QCOMPARE(r.json, Opt(QVariantMap{{"ok", true}}));
        QVERIFY(r.error.isEmpty());
        QVERIFY(!r.redirected);
        QCOMPARE(r.url, ApiClient::address("health"));
        QVERIFY(r.ms >= 0);
        QCOMPARE(service.last("health").header("x-auth-token"), QByteArray("acct42:s3cret"));
        // A probe leaves lastError alone, so a diagnostic request does not cover up the failure
        // being looked into.
        QVERIFY(!ApiClient::I().lastError);
    }

    void probePostsUncleanedData()
    {
        service.on("auth_login", TestReply::refusal("invalid_credentials", 401));
        const RawResult r = awaitTask(ApiClient::I().probe("auth_login", {{"flag", true}, {"n", QString::fromUtf8("٣")}}, "POST"));
        QCOMPARE(r.status, std::optional<int>(401));
        const RecordedRequest req = service.last("auth_login");
        QCOMPARE(req.method, QString("POST"));
        QVERIFY(req.header("content-type").startsWith("application/json"));
        // Unlike post(), a probe sends the data as given: the truth value is not turned into 1,
        // and the Arabic digit stays.
        QCOMPARE(req.json().value("flag"), QVariant(true));
        QCOMPARE(req.json().value("n").toString(), QString::fromUtf8("٣"));

        // The envelope rows show that get() runs the unauthorized hook for this very answer; a
        // probe must not.
        service.on("repairs_list", TestReply::refusal("unauthorized", 401));
        awaitTask(ApiClient::I().probe("repairs_list"));
        QCOMPARE(unauthorized, 0);
        QVERIFY(!ApiClient::I().lastError);
    }

    void probeFollowsRedirectsAndNeverThrows()
    {
        service.on("old", TestReply::redirect(service.base() + "app/api_mobile/health.php"));
        service.on("health", TestReply::ok());
        const RawResult r = awaitTask(ApiClient::I().probe("old"));
        QVERIFY(r.redirected);
        // After a redirect, url holds the final address and not the one asked for.
        QCOMPARE(r.url, ApiClient::address("health"));
        QCOMPARE(r.status, std::optional<int>(200));

        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
        const RawResult dead = awaitTask(ApiClient::I().probe("ping"));
        QVERIFY(!dead.status);
        QVERIFY(dead.body.isEmpty());
        QVERIFY(!dead.json);
        QVERIFY2(dead.error.startsWith("connection error"), qPrintable(dead.error));
        // Without any answer, url is still filled in, with the address that was tried.
        QCOMPARE(dead.url, ApiClient::address("ping"));
        QVERIFY(!ApiClient::I().lastError);
    }

    void probeSnippet()
    {
        RawResult r;
        r.body = "  a \n\n b\t" + QString(500, 'c');
        // The probe's snippet is cut at 400 characters: 4 for "a b " and 396 c, then the ellipsis.
        QCOMPARE(r.snippet(), "a b " + QString(396, 'c') + "…");
        r.body = " short\n";
        QCOMPARE(r.snippet(), QString("short"));
    }

    // --- offline copy and connectivity ----------------------------------------------------

    void offlineCopyOfFirstPageOnly()
    {
        // Earlier tests have caused connection failures on purpose, so the connectivity state
        // starts afresh here.
        NetStatus::I().resetForTests();
        NetStatus::setRegistered(true);
        service.on("repairs_list", TestReply::ok({{"data", QVariantList{QVariantMap{{"r_id", 1}}}}}));
        service.on("ping", TestReply::ok());
        // This success leaves the copy that the request further down is answered from. The ping
        // after it succeeds as well but leaves none, which is checked too.
        awaitTask(ApiClient::I().get("repairs_list", {{"page", 1}, {"limit", 25}}));
        awaitTask(ApiClient::I().get("ping"));
        QVERIFY(NetStatus::I().online());

        AppConfig::setServiceBase(QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()));
        // The page is now the text "1" instead of the number and must still lead to the same copy.
        const QVariantMap copy = awaitTask(ApiClient::I().get("repairs_list", {{"limit", 25}, {"page", "1"}}));
        // The copy is marked with "_offline", so a caller can tell it from a fresh answer.
        QCOMPARE(copy.value("_offline"), QVariant(true));
        QCOMPARE(copy.value("data").toList().size(), 1);
        // The caller got data, but the failure underneath must still switch the state to offline.
        QVERIFY(!NetStatus::I().online());

        // Page 2 has no copy to fall back on, so the connection failure reaches the caller.
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().get("repairs_list", {{"page", 2}, {"limit", 25}})).code,
                 QString("no_connection"));
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().get("ping")).code, QString("no_connection"));
        // Another account never sees this copy.
        awaitTask(AppStorage::setToken(QStringLiteral("other:tok")));
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().get("repairs_list", {{"page", 1}, {"limit", 25}})).code,
                 QString("no_connection"));

        // Back online: the next success says so; a refusal does not change it.
        AppConfig::setServiceBase(service.base());
        service.on("auth_login", TestReply::refusal("invalid_credentials", 401));
        awaitThrows<ApiException>(ApiClient::I().post("auth_login"));
        QVERIFY(!NetStatus::I().online());
        awaitTask(ApiClient::I().get("ping"));
        QVERIFY(NetStatus::I().online());
        service.on("repairs_list", TestReply::refusal("forbidden", 403));
        awaitThrows<ApiException>(ApiClient::I().get("repairs_list"));
        // The opposite case: a refusal is still an answer from the service, so it must not switch
        // the state to offline either.
        QVERIFY(NetStatus::I().online());
        NetStatus::setRegistered(false);
    }

    void genericFailureDoesNotUseTheCopy()
    {
        // Leaves a good answer that could serve as a copy, so the failure below is a real choice
        // between copy and error.
        service.on("dashboard", TestReply::ok({{"today", 1}}));
        awaitTask(ApiClient::I().get("dashboard"));
        service.on("dashboard", TestReply::raw("<html>gateway</html>", "text/html", 502));
        // The 502 page came from a server that was reached, so the caller gets server_error and
        // not yesterday's data.
        QCOMPARE(awaitThrows<ApiException>(ApiClient::I().get("dashboard")).code, QString("server_error"));
    }
};

QTEST_MAIN(TestApiClient)
#include "tst_api_client.moc"

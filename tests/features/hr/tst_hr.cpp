// The staff client over the loopback service (requests, the failure text's order, the
// attendance flag), the punch position over a fake location channel, and the punch clock
// card: its states, the clock over a stepped monotonic source, the punch bodies with and
// without a position, the busy guard, refusals and where a tap leads.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/hr/attendance_card.h"
#include "features/hr/hr_api.h"
#include "features/hr/hr_location.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Expected texts are looked up by key, so a change of wording does not break these rows. Where a
// test spells out English words instead, it relies on the language set in init().
QString text(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

// By default a person who came at 08:55 and has not left, seen at 13:58, with no position
// required. A key in extra replaces the default of the same name: me("done", {{"now", "14:30"}})
// differs in the time alone.
QVariantMap me(const QString &next, const QVariantMap &extra = {})
{
    QVariantMap m{{"next", next}, {"can_self", true}, {"now", "13:58"}, {"in", "08:55"}, {"out", ""},
                  {"shift", ""}, {"geo_required", false}, {"radius", 150}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

QVariantMap statusAnswer(const QVariant &meValue, bool manage = false)
{
    QVariantMap a{{"success", true}, {"can_manage", manage}};
    // An invalid value leaves the key out altogether, which is the answer for a person who is not
    // tracked. Any other value goes in as it is, even one that is not a map.
    if (meValue.isValid())
        a.insert("me", meValue);
    return a;
}

// A location channel answering from a table of methods; a value that is a PlatformException
// code ("!code: message") is thrown.
struct FakeLocation
{
    // Declared before the channel, so it is built before the handler that reads it and destroyed
    // after it. The handler looks here at each call, so a test may fill the table after
    // construction. A method not listed answers an invalid value.
    QVariantMap answers;
    FakeChannel channel{Channels::Location, [this](const QString &method, const QVariant &) -> QVariant {
                            const QVariant a = answers.value(method);
                            const QString text = a.toString();
                            if (a.typeId() == QMetaType::QString && text.startsWith(u'!')) {
                                // "!timeout: location timeout" has its colon at index 8: the 7
                                // characters after the mark give the code "timeout", and the
                                // message starts at index 10, past the colon and the blank.
                                const qsizetype colon = text.indexOf(u':');
                                throw PlatformException(text.mid(1, colon - 1), text.mid(colon + 2));
                            }
                            return a;
                        }};
};

// The accuracy ends in a half on purpose of the punch test: the position keeps 12.5, while the
// punch body carries 13.
QVariantMap fix() { return {{"lat", 36.7538}, {"lng", 3.0588}, {"accuracy", 12.5}, {"mocked", false}}; }
} // namespace

// The card's time source, the toast, the navigation and the attendance flag are shared by the
// whole process. initTestCase() installs the time source once, and init() puts the time, toast,
// language and navigation back before each test and data row. The attendance flag is set by its
// own test.
class TestHr : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay;
    // Milliseconds the cards read as their monotonic time. It stands still until a test assigns
    // it, so no test has to wait for a minute to pass.
    qint64 elapsed = 0;

    void settleStatus(int n) { QTRY_VERIFY_WITH_TIMEOUT(service.count("hr") >= n, 3000); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        // Set on the class and not on one card, so every card made later reads this member. The
        // lambda holds a pointer to the test object, which outlives the cards, as they are locals
        // of the tests.
        AttendanceCardState::setElapsedSource([this] { return elapsed; });
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        AppTranslations::I().setLanguage("en");
        Toast::I().reset();
        // Back to zero, because clockMovesWithTheMonotonicSource leaves a large value behind.
        elapsed = 0;
        NavState::I().resetForTests();
    }

    // --- the client ---------------------------------------------------------------------------

    void requestsCarryTheAction()
    {
        service.on("hr", TestReply::ok({{"x", 1}}));
        // The action is passed apart from the other values, and get() puts it into the query
        // beside them.
        QCOMPARE(awaitTask(HrApi::get("my", {{"month", "2025-03"}})).value("x").toInt(), 1);
        QCOMPARE(service.last("hr").method, QString("GET"));
        QCOMPARE(service.last("hr").query, (QVariantMap{{"action", "my"}, {"month", "2025-03"}}));
        awaitTask(HrApi::post("punch", {{"expect", "in"}, {"mocked", true}}));
        QCOMPARE(service.last("hr").method, QString("POST"));
        // A bool goes into the body as a number: true is sent as 1. punchBodies shows the other
        // half, false as 0.
        QCOMPARE(service.last("hr").json(), (QVariantMap{{"action", "punch"}, {"expect", "in"}, {"mocked", 1}}));
    }

    void monthKey_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("key");
        // The day does not count and the month has two digits, so the first and the last of March
        // share one key.
        QTest::newRow("first of March") << QDate(2025, 3, 1) << "2025-03";
        QTest::newRow("last of March") << QDate(2025, 3, 31) << "2025-03";
        QTest::newRow("December") << QDate(2025, 12, 17) << "2025-12";
    }
    void monthKey()
    {
        QFETCH(QDate, date);
        QFETCH(QString, key);
        QCOMPARE(hrMonth(date), key);
    }

    void errorTextOrder_data()
    {
        QTest::addColumn<QVariantMap>("refusal"); // the service's failure answer
        QTest::addColumn<QString>("expected");
        // The order is the service's own text, then the translation of its code, then the generic
        // text. Here both text and code are given, and the text is shown.
        QTest::newRow("own text wins") << QVariantMap{{"message", "invalid_credentials"}, {"text", "Too far from the shop (420 m)"}}
                                       << "Too far from the shop (420 m)";
        QTest::newRow("empty text: the code") << QVariantMap{{"message", "invalid_credentials"}, {"text", ""}}
                                              << text("err.invalid_credentials");
        QTest::newRow("no text: the code") << QVariantMap{{"message", "invalid_credentials"}}
                                           << text("err.invalid_credentials");
        QTest::newRow("unknown code: generic") << QVariantMap{{"message", "no_such_code_here"}} << text("err.generic");
        // A text that is a number is passed over, not turned into "5". As the code is unknown too,
        // the generic text is left.
        QTest::newRow("text not a text") << QVariantMap{{"message", "no_such_code_here"}, {"text", 5}} << text("err.generic");
    }
    void errorTextOrder()
    {
        QFETCH(QVariantMap, refusal);
        QFETCH(QString, expected);
        refusal.insert("success", false);
        // The refusal comes with HTTP status 200, so it is the success field, set to false above,
        // that makes it a failure.
        service.on("hr", TestReply::json(refusal, 200));
        // Keeps the exception alive after the catch block, so that the same failure can be given
        // to errorText() and to toastError().
        std::exception_ptr failure;
        try {
            awaitTask(HrApi::post("punch", {{"expect", "in"}}));
        } catch (...) {
            failure = std::current_exception();
        }
        // Had the call not thrown, the pointer would be null, and the comparison below would say
        // nothing about the order of texts.
        QVERIFY(failure);
        QCOMPARE(HrApi::errorText(failure), expected);
        HrApi::toastError(failure);
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), expected);
    }

    void errorTextOfOtherFailures()
    {
        // These failures carry no answer of the service. Their own message is shown as it is, with
        // no lookup by code.
        QCOMPARE(HrApi::errorText(std::make_exception_ptr(HrLocationError("off"))), QString("off"));
        QCOMPARE(HrApi::errorText(std::make_exception_ptr(std::runtime_error("plain"))), QString("plain"));
    }

    void attendanceFlag_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("after");
        // Rows that expect a change start from the opposite value, so an answer that is ignored
        // fails the row. A missing att_on means on for the board but off for the settings.
        QTest::newRow("board without att_on") << false << "board" << QVariantMap{} << true;
        QTest::newRow("board false") << true << "board" << QVariantMap{{"att_on", false}} << false;
        // The number 0 is not read as false here, unlike the false in the row above.
        QTest::newRow("board 0 counts as on") << false << "board" << QVariantMap{{"att_on", 0}} << true;
        QTest::newRow("settings without att_on") << true << "settings" << QVariantMap{} << false;
        QTest::newRow("settings \"1\"") << false << "settings"
                                        << QVariantMap{{"settings", QVariantMap{{"att_on", "1"}}}} << true;
        // For an employee's answer the text "1" does not switch the flag on, though the settings
        // accept it. The flag keeps the value it had.
        QTest::newRow("employee \"1\" leaves it") << false << "employee" << QVariantMap{{"att_on", "1"}} << false;
        QTest::newRow("employee true") << false << "employee" << QVariantMap{{"att_on", true}} << true;
    }
    void attendanceFlag()
    {
        QFETCH(bool, before);
        QFETCH(QString, kind);
        QFETCH(QVariantMap, answer);
        QFETCH(bool, after);
        // The flag outlives a row, so each row sets its own start.
        HrState::I().setAttendanceOn(before);
        if (kind == "board")
            HrState::I().fromBoard(HrBoard::fromJson(answer));
        else if (kind == "settings")
            HrState::I().fromSettings(HrSettings::fromJson(JsonRead::mapv(answer, "settings")));
        else
            HrState::I().fromEmployee(HrEmployeeAnswer::fromJson(answer));
        QCOMPARE(hrAttendanceOn(), after);
    }

    // --- the position -------------------------------------------------------------------------

    void location_data()
    {
        QTest::addColumn<QVariantMap>("answers");
        QTest::addColumn<QString>("error"); // empty: a fix
        // The channel's methods in the order called. This shows where the search for a position
        // stopped, not just how it ended.
        QTest::addColumn<QStringList>("asked");
        const QStringList all{"serviceEnabled", "checkPermission", "currentPosition"};
        QTest::newRow("granted") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                                {"currentPosition", fix()}}
                                 << "" << all;
        QTest::newRow("services off: nothing asked") << QVariantMap{{"serviceEnabled", false}} << text("hr.loc_off")
                                                     << QStringList{"serviceEnabled"};
        // A permission limited to the time of use is enough: "whileInUse" leads on to the position
        // just as "granted" does.
        QTest::newRow("denied, then granted") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "denied"},
                                                             {"requestPermission", "whileInUse"},
                                                             {"currentPosition", fix()}}
                                              << ""
                                              << QStringList{"serviceEnabled", "checkPermission", "requestPermission",
                                                             "currentPosition"};
        // The person is asked once. A second "denied" ends the attempt, and the position is not
        // requested.
        QTest::newRow("denied twice") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "denied"},
                                                     {"requestPermission", "denied"}}
                                      << text("hr.loc_denied")
                                      << QStringList{"serviceEnabled", "checkPermission", "requestPermission"};
        // Same text as for a plain refusal, but requestPermission is missing from the calls, as
        // this state is taken as final.
        QTest::newRow("denied for good: not asked") << QVariantMap{{"serviceEnabled", true},
                                                                   {"checkPermission", "deniedForever"}}
                                                    << text("hr.loc_denied")
                                                    << QStringList{"serviceEnabled", "checkPermission"};
        QTest::newRow("time-out") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                                 {"currentPosition", "!timeout: location timeout"}}
                                  << text("hr.loc_timeout") << all;
        // The code "x" says nothing, so the message decides. It holds both "timeout" and
        // "permission", and the time-out has to win, so it must be looked for first.
        QTest::newRow("timeout before permission") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                                                  {"currentPosition", "!x: timeout after permission check"}}
                                                   << text("hr.loc_timeout") << all;
        // The check said "granted", yet the position call itself is refused. The person sees the
        // same text as when the permission is denied.
        QTest::newRow("refused access") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                                       {"currentPosition", "!denied: location permission denied"}}
                                        << text("hr.loc_denied") << all;
        QTest::newRow("source failed") << QVariantMap{{"serviceEnabled", true}, {"checkPermission", "granted"},
                                                      {"currentPosition", "!unavailable: location source failed"}}
                                       << text("hr.loc_unavailable") << all;
        // A failure in the very first call is turned into a text too, so the handling covers all
        // the steps and not the position call alone.
        QTest::newRow("enabled check fails") << QVariantMap{{"serviceEnabled", "!unavailable: no source"}}
                                             << text("hr.loc_unavailable") << QStringList{"serviceEnabled"};
    }
    void location()
    {
        QFETCH(QVariantMap, answers);
        QFETCH(QString, error);
        QFETCH(QStringList, asked);
        // A new fake for each row, so the list of calls holds this row's calls and no others.
        FakeLocation loc;
        loc.answers = answers;
        if (error.isEmpty()) {
            const HrLocation got = awaitTask(HrLocation::get());
            QCOMPARE(got.lat, 36.7538);
            QCOMPARE(got.lng, 3.0588);
            QCOMPARE(got.accuracy, 12.5);
            QCOMPARE(got.mocked, false);
            // The position is asked with the 30 s limit.
            QCOMPARE(loc.channel.calls.last().args.toMap().value("timeoutMs").toInt(), HrLocation::kTimeoutMs);
        } else {
            // The message of the error is already the translated text, ready to be shown.
            QCOMPARE(awaitThrows<HrLocationError>(HrLocation::get()).message, error);
        }
        // Checked for success and failure alike, since a right text reached through a needless
        // question would still be wrong.
        QCOMPARE(loc.channel.methods(), asked);
    }

    void locationWithoutAChannel()
    {
        // With no handler under this name the call itself fails, and it must end in the same error
        // type and text as a source that does not work.
        ChannelRegistry::I().unregisterMethodChannel(Channels::Location);
        QCOMPARE(awaitThrows<HrLocationError>(HrLocation::get()).message, text("hr.loc_unavailable"));
    }

    // --- the card -----------------------------------------------------------------------------

    void cardStates_data()
    {
        QTest::addColumn<QVariant>("meValue");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dayLine");
        QTest::addColumn<QString>("extra"); // shift line or geo note
        QTest::newRow("not tracked") << QVariant() << false << "" << "" << "";
        // A value of the wrong kind hides the card just as a missing one does.
        QTest::newRow("me not a map") << QVariant("x") << false << "" << "" << "";
        QTest::newRow("not in yet") << QVariant(me("in")) << true << "in" << "You have not checked in today" << "";
        // "next" names the step to come, so "out" means the person is at work, and the line takes
        // its time from "in".
        QTest::newRow("at work, shift") << QVariant(me("out", {{"shift", "09:00 – 18:00"}})) << true << "out"
                                        << "At work since 08:55" << "Shift 09:00 – 18:00";
        QTest::newRow("done") << QVariant(me("done", {{"out", "17:10"}})) << true << "done"
                              << "Done for today: 08:55 – 17:10" << "";
        // Leave has no action of its own: it shares "done" with a finished day, and the line alone
        // tells them apart.
        QTest::newRow("leave") << QVariant(me("leave")) << true << "done" << "Today is marked as leave / day off" << "";
        // The next step is still "in", but a person who may not punch for themselves gets the
        // action "manager". The line about the day does not change.
        QTest::newRow("manager records") << QVariant(me("in", {{"can_self", false}})) << true << "manager"
                                         << "You have not checked in today" << "";
        // The 75 replaces the default radius of 150 and appears in the note.
        QTest::newRow("geo") << QVariant(me("in", {{"geo_required", true}, {"radius", 75}})) << true << "in"
                             << "You have not checked in today" << "You must be at the shop (within 75 m)";
    }
    void cardStates()
    {
        QFETCH(QVariant, meValue);
        QFETCH(bool, shown);
        QFETCH(QString, action);
        QFETCH(QString, dayLine);
        QFETCH(QString, extra);
        service.on("hr", TestReply::json(statusAnswer(meValue)));
        AttendanceCardState card;
        awaitTask(card.loadTask());
        // The whole query is compared: a status request carries the action and nothing else.
        QCOMPARE(service.last("hr").query, (QVariantMap{{"action", "status"}}));
        QCOMPARE(card.hasMe(), shown);
        QCOMPARE(card.clock(), shown ? QString("13:58") : QString());
        QCOMPARE(card.clockRunning(), shown);
        // A card without data has no action or lines to compare.
        if (!shown)
            return;
        QCOMPARE(card.action(), action);
        QCOMPARE(card.dayLine(), dayLine);
        // No row has both a shift and a required position, so one column serves for both lines.
        // When neither applies, the note is empty as well.
        QCOMPARE(card.shiftLine().isEmpty() ? card.geoNote() : card.shiftLine(), extra);
    }

    void clockAfter_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("20 s") << "13:58" << 20000LL << "13:58";
        // Minutes are cut, not rounded: 40 s is past the half minute and still shows 13:58.
        QTest::newRow("40 s") << "13:58" << 40000LL << "13:58";
        QTest::newRow("60 s") << "13:58" << 60000LL << "13:59";
        // 61 s makes one whole minute. 23:59 is minute 1439 of the day, the next is 1440, and that
        // wraps to 00:00.
        QTest::newRow("past midnight") << "23:59" << 61000LL << "00:00";
        QTest::newRow("a whole day on") << "08:05" << 24LL * 3600 * 1000 << "08:05";
        QTest::newRow("one digit") << "9:5" << 0LL << "09:05";
        // Only hours and minutes are accepted. An empty result stands for a time from which no
        // clock can run.
        QTest::newRow("seconds given") << "13:58:07" << 60000LL << "";
        QTest::newRow("empty") << "" << 60000LL << "";
    }
    void clockAfter()
    {
        QFETCH(QString, base);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, shown);
        // Works on its arguments alone, so neither a card nor the time source is needed here.
        QCOMPARE(AttendanceCardState::clockAfter(base, elapsedMs), shown);
    }

    void clockMovesWithTheMonotonicSource()
    {
        service.on("hr", TestReply::json(statusAnswer(me("in"))));
        // The card has to count from the value read at the load. Taken as time passed, 5,000,000
        // ms would be 83 whole minutes and the clock would show 15:21.
        elapsed = 5'000'000; // the source's zero is not the load
        AttendanceCardState card;
        awaitTask(card.loadTask());
        QVERIFY(card.clockRunning());
        // Made after the load, so the change caused by the load is not counted.
        QSignalSpy moved(&card, &AttendanceCardState::clockChanged);
        for (qint64 step : {20000, 40000}) {
            elapsed = 5'000'000 + step;
            // Called by hand in place of a timer, so the test alone decides when the card looks at
            // the time.
            card.tick();
            QCOMPARE(card.clock(), QString("13:58"));
        }
        // Two ticks within the same minute give no signal: it is sent when the shown text changes,
        // not at each tick.
        QCOMPARE(moved.count(), 0);
        elapsed = 5'000'000 + 60000;
        card.tick();
        QCOMPARE(card.clock(), QString("13:59"));
        // Seconds in the service's time: no clock runs, the text stays.
        service.on("hr", TestReply::json(statusAnswer(me("in", {{"now", "13:58:07"}}))));
        // The same card loads again, so a running clock must be stopped by an answer it cannot
        // count from. clockAfter() gives empty text for such a time, but the card goes on showing
        // what the service sent.
        awaitTask(card.loadTask());
        QVERIFY(!card.clockRunning());
        QCOMPARE(card.clock(), QString("13:58:07"));
    }

    void punchBodies_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("geo");
        QTest::addColumn<QVariantMap>("body");
        // Without a required position the body has no position fields at all, not even empty ones.
        QTest::newRow("in, no position") << "in" << false << QVariantMap{{"action", "punch"}, {"expect", "in"}};
        // The accuracy is rounded to a whole number, 12.5 to 13, while latitude and longitude go
        // out in full.
        QTest::newRow("out with position") << "out" << true
                                           << QVariantMap{{"action", "punch"}, {"expect", "out"}, {"lat", 36.7538},
                                                          {"lng", 3.0588}, {"acc", 13}, {"mocked", 0}};
    }
    void punchBodies()
    {
        QFETCH(QString, next);
        QFETCH(bool, geo);
        QFETCH(QVariantMap, body);
        // Present in both rows, so the row without a position shows that the channel is left
        // alone, not that it is absent.
        FakeLocation loc;
        loc.answers = {{"serviceEnabled", true}, {"checkPermission", "granted"}, {"currentPosition", fix()}};
        // Status and punch go to the same endpoint and are told apart by the method. The captured
        // references stay valid because the requests are awaited inside this function.
        service.on("hr", [&](const RecordedRequest &r) {
            if (r.method == "GET")
                return TestReply::json(statusAnswer(me(next, {{"geo_required", geo}})));
            return TestReply::ok({{"message", "Checked"}, {"me", me("done", {{"now", "14:30"}})}});
        });
        AttendanceCardState card;
        awaitTask(card.loadTask());
        awaitTask(card.punchTask());
        // One status and one punch: the answer to a punch brings the new state with it, so a
        // success needs no further status request.
        QCOMPARE(service.count("hr"), 2);
        QCOMPARE(service.last("hr").json(), body);
        QCOMPARE(loc.channel.calls.isEmpty(), !geo);
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Toast::I().message(), QString("Checked"));
        // Taken from the punch's answer, since the status script would still say "in" or "out".
        QCOMPARE(card.next(), QString("done"));
        // That answer has 14:30 as its time, which the card does not take over.
        QCOMPARE(card.clock(), QString("13:58")); // the clock stays as it was
        QVERIFY(!card.busy());
    }

    void punchWithLocationOffSendsNothing()
    {
        FakeLocation loc;
        loc.answers = {{"serviceEnabled", false}};
        // One answer serves every request, so a punch sent by mistake would show up in the count
        // and the method below, not as a failure.
        service.on("hr", TestReply::json(statusAnswer(me("in", {{"geo_required", true}}))));
        AttendanceCardState card;
        awaitTask(card.loadTask());
        // The missing position is handled inside the task: it ends normally, after the toast and a
        // fresh status.
        awaitTask(card.punchTask());
        QCOMPARE(Toast::I().message(), text("hr.loc_off"));
        QCOMPARE(service.count("hr"), 2); // the status, then the status again
        QCOMPARE(service.last("hr").method, QString("GET"));
        QVERIFY(!card.busy());
    }

    void refusedPunchShowsTheTextAndReloads()
    {
        // Counts the status requests. The first says "in" and later ones "out", so the "out"
        // checked below can come from the reload alone.
        int status = 0;
        service.on("hr", [&](const RecordedRequest &r) {
            if (r.method == "GET")
                return TestReply::json(statusAnswer(me(++status == 1 ? "in" : "out")));
            return TestReply::refusal("already_punched", 200, {{"text", "You already checked in on another device"}});
        });
        AttendanceCardState card;
        awaitTask(card.loadTask());
        awaitTask(card.punchTask());
        QCOMPARE(Toast::I().kind(), QString("error"));
        // The refusal has a code and a text, and the text is shown, as in errorTextOrder.
        QCOMPARE(Toast::I().message(), QString("You already checked in on another device"));
        QCOMPARE(card.next(), QString("out"));
        QCOMPARE(card.buttonLabel(), QString("Check out"));
        QVERIFY(!card.busy());
    }

    void busyGuardSendsOnePunch()
    {
        service.on("hr", [&](const RecordedRequest &r) {
            if (r.method == "GET")
                return TestReply::json(statusAnswer(me("in")));
            // Held back 150 ms so that the two further calls fall into the time when the first
            // punch is still under way.
            return TestReply::ok({{"message", "ok"}, {"me", me("out")}}).after(150);
        });
        AttendanceCardState card;
        awaitTask(card.loadTask());
        QSignalSpy busy(&card, &AttendanceCardState::busyChanged);
        card.punch();
        // No event has been handled since punch() was called, so the flag is set within the call
        // itself. Set any later, it would let the next two calls through.
        QVERIFY(card.busy());
        // The waiting text appears for every punch under way, even here, where no position is
        // required.
        QCOMPARE(card.buttonLabel(), text("hr.loc_wait"));
        card.punch();
        card.punch();
        QTRY_VERIFY(!card.busy());
        int posts = 0;
        // The status request is in this list too, so the punches are picked out by method and not
        // taken from the total.
        for (const RecordedRequest &r : service.requestsTo("hr"))
            posts += r.method == "POST" ? 1 : 0;
        QCOMPARE(posts, 1);
        QCOMPARE(card.next(), QString("out"));
    }

    void failedStatusKeepsTheCard()
    {
        service.on("hr", TestReply::json(statusAnswer(me("out"))));
        AttendanceCardState card;
        awaitTask(card.loadTask());
        service.on("hr", TestReply::refusal("server_error", 500));
        // The failure stays inside the task: nothing is thrown, and the data of the first load is
        // kept.
        awaitTask(card.loadTask());
        QVERIFY(card.hasMe());
        QCOMPARE(card.next(), QString("out"));
        QVERIFY(Toast::I().message().isEmpty()); // silent
    }

    void tapLeadsByRole_data()
    {
        QTest::addColumn<bool>("manage");
        QTest::addColumn<QString>("route");
        // The service's can_manage decides the page, whatever the person's own next step is.
        QTest::newRow("manager") << true << "/employees/hr";
        QTest::newRow("staff") << false << "/employees/hr/me";
    }
    void tapLeadsByRole()
    {
        QFETCH(bool, manage);
        QFETCH(QString, route);
        service.on("hr", TestReply::json(statusAnswer(me("in"), manage)));
        AttendanceCardState card;
        awaitTask(card.loadTask());
        QObject shell;
        // The shell must be mounted before the tap, as the card opens its page in the shell's
        // stack, which shellCurrent() reads below.
        NavState::I().replaceAll("/app");
        NavState::I().mountShell(&shell, "/dashboard");
        card.open();
        QTRY_COMPARE(NavState::I().shellCurrent(), route);
        const QVariantMap top = NavState::I().entries("shell").last().toMap();
        // The page may be opened without naming a tab. If one is named, it has to be "today".
        QVERIFY(!top.value("props").toMap().contains("tab") || top.value("props").toMap().value("tab") == "today");
    }
};

// Supplies main() and the application object. The channel calls, the network replies and the waits
// of the QTRY checks all need its event loop.
QTEST_MAIN(TestHr)
#include "tst_hr.moc"

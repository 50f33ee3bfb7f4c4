// The registration wizard's logic against the loopback service: choices, step checks,
// the phone number, what is sent, and where the service's field errors lead.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_exception.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "features/auth/register_controller.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QTest>

// Works on the controller without any QML. A case scripts the two calls involved, the lookup of
// choices and the registration, awaits the controller's tasks and then reads its properties, so it
// sees finished states and few waits are needed. Two places hold messages: checks() for the typed
// fields and errors() for the choices and the service's refusals. One service serves all cases, so
// init() clears its scripts and recorded requests before each.
class TestRegisterController : public QObject
{
    Q_OBJECT

private:
    TestService service;

    // Ids are strings here. The name is built from the code, as in "Country DE", which is what the
    // picker and confirmation cases expect.
    static QVariantMap country(const QString &id, const QString &code, const QString &calling, const QString &currency)
    {
        return {{"id", id}, {"code", code}, {"name", "Country " + code}, {"flag", "🏳"},
                {"calling_code", calling}, {"currency", currency}};
    }
    static QVariantMap choices()
    {
        // Uneven on purpose: an entry that is not a map, a lower-case country code, a calling code
        // with a dash, an empty one, and a currency whose name is a number. Cases refer to the
        // countries by index, so their order matters.
        return {{"store_types", QVariantList{QVariantMap{{"key", "phones"}, {"label", "Phones"}, {"devices", QVariantList{"Phone", "Tablet"}}},
                                             QVariantMap{{"key", "pc"}, {"label", "Computers"}}, "not a map"}},
                {"countries", QVariantList{country("1", "tr", "+90", "TRY"), country("2", "DE", "+49", "EUR"),
                                           country("3", "AS", "+1-684", "USD"), country("4", "FR", "", "EUR")}},
                {"currencies", QVariantMap{{"TRY", "Turkish lira"}, {"EUR", "Euro"}, {"USD", 1}}}};
    }
    // A controller with its choices loaded.
    static std::unique_ptr<RegisterController> loaded()
    {
        // A default country is chosen from the language while the choices load, so a case that
        // wants another language must set it before calling this.
        auto ctl = std::make_unique<RegisterController>();
        awaitTask(ctl->loadOptions());
        return ctl;
    }
    // The spaces show what is trimmed: name and e-mail lose them, the password keeps them.
    static void fillAccount(RegisterController &c)
    {
        c.setName("  Sam Taylor ");
        c.setEmail(" sam@shop.test ");
        c.setPassword(" secret1 ");
    }
    // Needs a controller whose choices are loaded, because it takes the first country from the
    // list. That country also sets the currency, so none is picked here.
    static void fillStore(RegisterController &c)
    {
        c.setStoreName(" Fix It ");
        c.setCity(" Izmir ");
        c.setPhone("0555 123 4567");
        c.pickType("phones");
        c.pickCountry(c.countries()[0]);
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        // The address is known only after the service has started, and the session is loaded after
        // both storage and address are in place.
        AppConfig::setServiceBase(service.base());
        awaitTask(SessionService::I().init());
    }

    void init()
    {
        AppTranslations::I().setLanguage("en");
        service.clearScripts();
        service.requests.clear();
        // The default answer for each case; one that needs another scripts the same call again.
        service.on("lookup_signup", TestReply::ok(choices()));
        NavState::I().resetForTests();
        NavState::I().replaceAll("/login");
    }

    void choicesAreLoadedAsPlainMaps()
    {
        RegisterController ctl;
        // Loading is reported before any request has been made, so that a page does not show an
        // empty list as the result.
        QVERIFY(ctl.loadingOptions());
        awaitTask(ctl.loadOptions());
        QVERIFY(!ctl.loadingOptions());
        QVERIFY(!ctl.optionsError().isValid());
        // Three entries were sent; the one that is not a map is left out.
        QCOMPARE(ctl.storeTypes().size(), 2);
        QCOMPARE(ctl.countries().size(), 4);
        // The name came as the number 1 and is turned into text.
        QCOMPARE(ctl.currencies().value("USD"), QString("1"));
        QCOMPARE(service.last("lookup_signup").method, QString("GET"));
        // English preselects no country.
        QVERIFY(!ctl.hasCountry());
    }

    void aFailedLoadKeepsThePreviousChoices()
    {
        auto ctl = loaded();
        // An HTML page in place of JSON, with status 500, still has to end as an ordinary error
        // code.
        service.on("lookup_signup", TestReply::raw("<html>down</html>", "text/html", 500));
        awaitTask(ctl->loadOptions());
        QVERIFY(ctl->optionsError().isValid());
        QCOMPARE(ctl->optionsError().toMap().value("code").toString(), QString("server_error"));
        // The countries of the first load are still there, so a form in use does not lose its
        // choices.
        QCOMPARE(ctl->countries().size(), 4);
        QVERIFY(!ctl->loadingOptions());

        // The retry clears the failure.
        service.on("lookup_signup", TestReply::ok(choices()));
        awaitTask(ctl->loadOptions());
        QVERIFY(!ctl->optionsError().isValid());
    }

    void defaultCountryFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("countryId");
        // The service sent this code as "tr" in lower case, and the language must match it all the
        // same.
        QTest::newRow("tr") << "tr" << "1";
        QTest::newRow("de") << "de" << "2";
        QTest::newRow("fr") << "fr" << "4";
        // Neither Arabic nor English points to one country, so nothing is preselected.
        QTest::newRow("ar") << "ar" << "";
        QTest::newRow("en") << "en" << "";
    }

    void defaultCountryFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, countryId);
        AppTranslations::I().setLanguage(language);
        auto ctl = loaded();
        QCOMPARE(ctl->hasCountry(), !countryId.isEmpty());
        // Without a choice the country is an empty value, whose id compares equal to the empty
        // string.
        QCOMPARE(ctl->country().id, countryId);
        // A preselected country sets its currency just as a picked one does.
        if (language == "tr")
            QCOMPARE(ctl->currency(), QString("TRY"));
    }

    void choosingACountryKeepsAnEarlierCurrency()
    {
        auto ctl = loaded();
        // Chosen before the country, so it counts as the person's own choice and TRY must not
        // replace it.
        ctl->pickCurrency("EUR");
        ctl->pickCountry(ctl->countries()[0]);
        QCOMPARE(ctl->currency(), QString("EUR"));

        auto other = loaded();
        other->pickCountry(other->countries()[0]);
        QCOMPARE(other->currency(), QString("TRY"));

        // A usual currency the service does not list is not chosen.
        auto third = loaded();
        // Built by hand, because each listed country has a currency from the list; "XXX" is not in
        // it, and the currency stays empty.
        third->pickCountry(SignupCountry::fromJson(country("9", "XX", "+9", "XXX")));
        QCOMPARE(third->currency(), QString());
    }

    void fullPhone_data()
    {
        QTest::addColumn<int>("countryIndex"); // -1: none chosen
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // An international number wins over the chosen country: +44 stays although the index names
        // the one with +90. Only the outer spaces go.
        QTest::newRow("plus is kept as typed") << 0 << " +44 7700 900123 " << "+44 7700 900123";
        // Both zeros go, not just the first.
        QTest::newRow("leading zeros dropped") << 0 << "00555 123" << "+90 555 123";
        // "+1-684" becomes "+1684", and "0684 555" loses its zero. The area digits then stand
        // twice, because the typed number is not compared with the code.
        QTest::newRow("dash removed from the code") << 2 << "0684 555" << "+1684 684 555";
        // Without a calling code the leading zero is part of the number and stays.
        QTest::newRow("no country") << -1 << " 0555 123 " << "0555 123";
        QTest::newRow("country without code") << 3 << "0555 123" << "0555 123";
    }

    void fullPhone()
    {
        QFETCH(int, countryIndex);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        auto ctl = loaded();
        if (countryIndex >= 0)
            ctl->pickCountry(ctl->countries()[countryIndex]);
        ctl->setPhone(typed);
        QCOMPARE(ctl->fullPhone(), sent);
    }

    void accountStepChecksItsFieldsEvenWhileChoicesLoad()
    {
        // The answer is held back for 400 ms, so that the whole account step happens while the
        // choices are still on their way.
        service.on("lookup_signup", TestReply::ok(choices()).after(400));
        RegisterController ctl;
        // Starts the load without waiting for it, unlike loaded().
        ctl.start();
        QVERIFY(ctl.loadingOptions());
        // Spaces alone count as empty, an address needs more than a bare host name, and five
        // characters is one too few.
        ctl.setName("   ");
        ctl.setEmail("sam@shop");
        ctl.setPassword("12345");
        awaitTask(ctl.nextTask());
        QCOMPARE(ctl.step(), 0);
        QCOMPARE(ctl.checks().value("u_name"), QString("This field is required"));
        QCOMPARE(ctl.checks().value("u_email"), QString("Enter a valid email"));
        QCOMPARE(ctl.checks().value("u_password"), QString("At least 6 characters"));
        fillAccount(ctl);
        awaitTask(ctl.nextTask());
        QCOMPARE(ctl.step(), 1);
        QVERIFY(ctl.forward());
        // Step 1 was reached while the load was still running, so the account step does not depend
        // on it.
        QVERIFY(ctl.loadingOptions());
        // Lets the load finish before the controller on the stack is destroyed.
        QTRY_VERIFY(!ctl.loadingOptions());
    }

    // The text fields are valid here, so the three missing choices alone keep the step from moving
    // on, and all of them are reported at once.
    void storeStepSetsAllThreeChoiceMessages()
    {
        auto ctl = loaded();
        fillAccount(*ctl);
        awaitTask(ctl->nextTask());
        ctl->setStoreName("Fix It");
        ctl->setPhone("0555 123 4567");
        awaitTask(ctl->nextTask());
        QCOMPARE(ctl->step(), 1);
        QCOMPARE(ctl->errors().value("store_type"), QString("Please choose one"));
        QCOMPARE(ctl->errors().value("s_country"), QString("Choose your country"));
        QCOMPARE(ctl->errors().value("s_currency"), QString("Choose a currency"));

        // Each choice removes its own message.
        ctl->pickType("pc");
        QVERIFY(!ctl->errors().contains("store_type"));
        ctl->pickCountry(ctl->countries()[1]);
        QVERIFY(!ctl->errors().contains("s_country"));
        // The country brings its currency, but only choosing a currency removes that message.
        QCOMPARE(ctl->currency(), QString("EUR"));
        QVERIFY(ctl->errors().contains("s_currency"));
        ctl->pickCurrency("EUR");
        QVERIFY(!ctl->errors().contains("s_currency"));
        // Eight characters but only six digits, which is refused; seven digits further down are
        // enough.
        ctl->setPhone("12-34-56");
        awaitTask(ctl->nextTask());
        QCOMPARE(ctl->step(), 1);
        QCOMPARE(ctl->checks().value("u_phone"), QString("Enter a valid phone number"));
        ctl->setPhone("1234567");
        awaitTask(ctl->nextTask());
        QCOMPARE(ctl->step(), 2);
    }

    void pickersChooseFromTheSearchSheet()
    {
        auto ctl = loaded();
        // One answer for each sheet in the order they open: the country with id "2", an invalid
        // value that stands for a dismissed sheet, and a currency.
        auto presenter = SheetHost::I().setScriptedAnswers({QVariant("2"), QVariant(), QVariant("TRY")});
        awaitTask(ctl->chooseCountryTask());
        QCOMPARE(ctl->country().code, QString("DE"));
        QCOMPARE(ctl->currency(), QString("EUR"));
        const QVariantList options = presenter->requests[0].args.value("options").toList();
        QCOMPARE(options.size(), 4);
        // Compared as a whole map, so an added or renamed key fails here.
        QCOMPARE(options[1].toMap(), (QVariantMap{{"value", "2"}, {"label", "Country DE"}, {"subtitle", "+49"},
                                                  {"leading", "🏳"}, {"code", "DE"}}));
        // A dismissed picker changes nothing.
        awaitTask(ctl->chooseCountryTask());
        QCOMPARE(ctl->country().code, QString("DE"));
        awaitTask(ctl->chooseCurrencyTask());
        QCOMPARE(ctl->currency(), QString("TRY"));
        // The third sheet must open with the currency that came with the country, before "TRY" is
        // picked.
        QCOMPARE(presenter->requests[2].args.value("selected").toString(), QString("EUR"));
        // The host is shared, so the scripted presenter must not answer for later cases.
        SheetHost::I().setPresenter(nullptr);
    }

    void backAndGoTo()
    {
        auto ctl = loaded();
        // False tells the caller that there is no earlier step, so it can leave the screen; the
        // step itself stays 0.
        QVERIFY(!ctl->back());
        QCOMPARE(ctl->step(), 0);
        // Jumps without checking the steps in between, which the cases on server errors use to
        // submit an empty form.
        ctl->goTo(2);
        QCOMPARE(ctl->step(), 2);
        QVERIFY(ctl->forward());
        ctl->goTo(1);
        QVERIFY(!ctl->forward());
        // Going back reports true as long as there was a step to return to, and turns the
        // direction round.
        QVERIFY(ctl->back());
        QCOMPARE(ctl->step(), 0);
        QVERIFY(!ctl->forward());
    }

    void submitSendsTheBodyAndSignsIn()
    {
        service.on("auth_register", TestReply::ok({{"token", "new-token"}, {"store", QVariantMap{{"name", "Fix It"}}}}));
        auto ctl = loaded();
        ctl->setRouteArgs(QVariantMap{{"ref", "FRIEND 42"}});
        // The first referral code stays: a later set of route arguments does not replace "FRIEND
        // 42".
        ctl->setRouteArgs(QVariantMap{{"ref", "LATER"}});
        fillAccount(*ctl);
        fillStore(*ctl);
        // Two calls lead over steps 0 and 1 to the confirmation; the third one, from step 2,
        // submits.
        awaitTask(ctl->nextTask());
        awaitTask(ctl->nextTask());
        QCOMPARE(ctl->step(), 2);
        awaitTask(ctl->nextTask());
        QVERIFY(ctl->done());
        QVERIFY(!ctl->submitting());

        const QVariantMap body = service.last("auth_register").json();
        // Compared as a whole, so an unexpected key fails too. The text fields are trimmed except
        // for the password, and the phone goes out in its full form.
        QCOMPARE(body, (QVariantMap{{"u_name", "Sam Taylor"}, {"u_email", "sam@shop.test"}, {"u_phone", "+90 555 123 4567"},
                                    {"u_password", " secret1 "}, {"s_name", "Fix It"}, {"s_country", "1"},
                                    {"s_city", "Izmir"}, {"s_currency", "TRY"}, {"store_type", "phones"},
                                    {"ref_code", "FRIEND 42"}, {"device_name", "macos"}}));
        QCOMPARE(AppStorage::token(), QString("new-token"));
        QCOMPARE(SessionService::I().storeName(), QString("Fix It"));
        // After success there is no way back through the steps.
        QVERIFY(!ctl->back());
        // A refused back() must also leave the step where it was.
        QCOMPARE(ctl->step(), 2);
    }

    void withoutCodeOrCountryNothingIsSentForThem()
    {
        auto ctl = loaded();
        QVERIFY(ctl->referralCode().isEmpty());
        const QVariantMap body = ctl->body();
        // isNull() is true for a missing key as well as for a null value, so both forms are
        // accepted here.
        QVERIFY(body.value("ref_code").isNull());
        QVERIFY(body.value("s_country").isNull());
    }

    void fieldErrorsLeadToTheirStep_data()
    {
        QTest::addColumn<QVariantMap>("fieldErrors");
        QTest::addColumn<int>("step");
        QTest::newRow("e-mail") << QVariantMap{{"u_email", "email_exists"}} << 0;
        // With errors on two steps the earlier one is shown, so that the person meets them in
        // order.
        QTest::newRow("e-mail and store name") << QVariantMap{{"u_email", "email_exists"}, {"s_name", "required"}} << 0;
        QTest::newRow("phone") << QVariantMap{{"u_phone", "invalid_phone"}} << 1;
        QTest::newRow("store field") << QVariantMap{{"s_currency", "invalid_currency"}} << 1;
        // A key that belongs to no field of the form leads to the store step.
        QTest::newRow("unknown field") << QVariantMap{{"ref_code", "bad_ref"}} << 1;
    }

    void fieldErrorsLeadToTheirStep()
    {
        QFETCH(QVariantMap, fieldErrors);
        QFETCH(int, step);
        service.on("auth_register", TestReply::refusal("validation_failed", 422, {{"errors", fieldErrors}}));
        auto ctl = loaded();
        // With no field filled in, only the scripted service can refuse, so the messages found
        // below are its own.
        ctl->goTo(2);
        awaitTask(ctl->nextTask());
        QCOMPARE(ctl->step(), step);
        QVERIFY(!ctl->done());
        // "_" is the key of the general message, which must not appear when the fields have their
        // own.
        QVERIFY(!ctl->errors().contains("_"));
        for (auto it = fieldErrors.cbegin(); it != fieldErrors.cend(); ++it)
            QCOMPARE(ctl->errors().value(it.key()), ApiException::errorText(it.value().toString()));
    }

    void aRefusalWithoutFieldsIsAGeneralMessage()
    {
        service.on("auth_register", TestReply::refusal("create_failed", 500));
        auto ctl = loaded();
        ctl->goTo(2);
        awaitTask(ctl->nextTask());
        // There is no field to lead to, so the confirmation stays open for another attempt.
        QCOMPARE(ctl->step(), 2);
        QCOMPARE(ctl->errors().keys(), QStringList{"_"});
        QCOMPARE(ctl->errors().form(), ApiException::errorText("create_failed"));
        QVERIFY(!ctl->submitting());
    }

    void typingRemovesOnlySomeServerErrors()
    {
        // One error for each of the five fields changed below.
        QVariantMap all{{"u_name", "required"}, {"u_email", "email_exists"}, {"u_password", "password_too_short"},
                        {"u_phone", "invalid_phone"}, {"s_name", "required"}};
        service.on("auth_register", TestReply::refusal("validation_failed", 422, {{"errors", all}}));
        auto ctl = loaded();
        ctl->goTo(2);
        awaitTask(ctl->nextTask());
        ctl->setName("Sam");
        ctl->setEmail("x@y.zz");
        ctl->setPhone("5551234567");
        ctl->setPassword("another1");
        ctl->setStoreName("Shop");
        // Name, e-mail and phone drop their message on a change; store name and password keep
        // theirs until the next submission. The keys come in sorted order.
        QCOMPARE(ctl->errors().keys(), (QStringList{"s_name", "u_password"}));
        // The next submission empties the map.
        service.on("auth_register", TestReply::ok({{"token", "t"}}));
        // Calls submit() directly, because the refusal has moved the controller off the last step.
        awaitTask(ctl->submit());
        QVERIFY(ctl->errors().isEmpty());
    }

    void passwordStrengthFollowsTheText()
    {
        RegisterController ctl;
        QCOMPARE(ctl.passwordStrength(), 0);
        // Six letters of one kind give 1, the lowest value above empty. Twelve characters with
        // capitals, a digit and a sign give 4.
        ctl.setPassword("abcdef");
        QCOMPARE(ctl.passwordStrength(), 1);
        ctl.setPassword("Abcdefghij1!");
        QCOMPARE(ctl.passwordStrength(), 4);
    }

    void reviewHelpers()
    {
        auto ctl = loaded();
        QCOMPARE(ctl->storeTypeLabel(), QString());
        ctl->pickType("pc");
        QCOMPARE(ctl->storeTypeLabel(), QString("Computers"));
        const QList<PickerItem> items = ctl->currencyItems();
        QCOMPARE(items.size(), 3);
        // The currencies come from a map ordered by code, so EUR is first although the service
        // listed TRY first.
        QCOMPARE(items[0].value, QVariant("EUR"));
        QCOMPARE(items[0].label, QString("Euro"));

        // The confirmation keeps e-mail and phone left to right; the place leaves out an empty city.
        fillAccount(*ctl);
        ctl->setPhone("0555 1234");
        // The country with the dash in its code, so that rows and prefix show "+1684" without it.
        ctl->pickCountry(ctl->countries()[2]);
        const QList<RegisterReviewRow> rows = ctl->reviewRows();
        QCOMPARE(rows.size(), 8);
        // U+2066 and U+2069 isolate the address as left-to-right text, so that its parts do not
        // change places in an Arabic line.
        QCOMPARE(rows[1].value, QString::fromUtf16(u"\u2066sam@shop.test\u2069"));
        QVERIFY(rows[2].divider);
        QCOMPARE(rows[5].value, QString("Country AS"));
        QCOMPARE(rows[7].value, QString::fromUtf16(u"\u2066+1684 555 1234\u2069"));
        // Each row names the step it was filled in on; the phone belongs to the store step.
        QCOMPARE(rows[7].step, 1);
        ctl->setCity(" Pago Pago ");
        QCOMPARE(ctl->reviewRows()[5].value, QString("Country AS · Pago Pago"));
        // The prefix shown in front of the phone field ends with two spaces, which keep it apart
        // from the typed digits.
        QCOMPARE(ctl->phonePrefix(), QString("+1684  "));
    }
};

QTEST_MAIN(TestRegisterController)
#include "tst_register_controller.moc"

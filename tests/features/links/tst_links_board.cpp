// The links board: what it shows for a search and a chosen category (a table of cases),
// the columns by width, the host icon rule, the site icon address, the form's category and
// body, the suggested links' ticks, the action sheet's entries; and against the loopback
// service: load, the form's required address, actions through scripted sheets, the click
// report that does not hold up the launch, and a refused address.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/links/links_board.h"
#include "features/links/links_controller.h"
#include "support/await.h"
#include "support/demo_links.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Builds the JSON of one link. An invalid cat leaves the key out altogether, and pin is a QVariant
// so that tests can send it as a bool, a number or text.
QVariantMap link(qint64 id, const QVariant &cat, const QString &title, const QString &host, const QString &note = {},
                 const QVariant &pin = false)
{
    QVariantMap l{{"id", id}, {"title", title}, {"host", host}, {"note", note}, {"pin", pin},
                  {"url", "https://" + host}, {"can_edit", true}};
    if (cat.isValid())
        l.insert("cat", cat);
    return l;
}

// Six links whose ids the expected strings below refer to. Links 1 and 4 are pinned, one with true
// and the other with the text "1"; link 3 has a category without a section of its own, and link 4
// has no category at all.
QList<Link> fixture()
{
    QList<Link> out;
    for (const QVariantMap &m : {link(1, "official", "Samsung support", "samsung.com", "", true),
            link(2, "firmware", "SamMobile", "sammobile.com", "Free account"),
            link(3, "forums", "Fix forum", "fixforum.example"),
            link(4, QVariant(), "Old archive", "old.example", "", "1"),
            link(5, "groups", "Parts group", "wa.me"),
            link(6, "official", "Apple", "apple.com")})
        out.append(Link::fromJson(m));
    return out;
}

// Joins the ids in list order, as in "1,4", so one string comparison checks both membership and
// order.
QString ids(const QList<Link> &links)
{
    QStringList out;
    for (const Link &l : links)
        out.append(QString::number(l.id));
    return out.join(',');
}

// Writes the sections as "official:1,6 firmware:2"; a board without sections gives an empty
// string.
QString sections(const LinksBoard::Board &b)
{
    QStringList out;
    for (const LinksBoard::Section &s : b.sections)
        out.append(s.key + ':' + ids(s.links));
    return out.join(' ');
}

// Writes the chips as "all:6* official:2": the chip with the empty key is the one for all links,
// and the star marks the selected chip.
QString chips(const LinksBoard::Board &b)
{
    QStringList out;
    for (const LinksBoard::Chip &c : b.chips)
        out.append((c.key.isEmpty() ? QString("all") : c.key) + ':' + QString::number(c.count) + (c.selected ? "*" : ""));
    return out.join(' ');
}
} // namespace

class TestLinksBoard : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        // The language is fixed because several tests compare English texts such as "Saved" and
        // "This field is required".
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        // The address is read after the service has started and is then used by every controller
        // in these tests.
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        // A test may end with a request still on its way, such as a click report. Waiting here
        // keeps it out of the record of the next test.
        QVERIFY(Quiet::settled(service));
        // Old scripts are cleared before the demo service is installed; a refusal or a stalled
        // answer from the last test could otherwise still reply to "links".
        service.clearScripts();
        service.requests.clear();
        DemoLinks::reset();
        DemoLinks::install(service);
        Toast::I().reset();
        // The favicon test changes this setting, so it is put back for the tests that follow.
        AppConfig::resetFaviconService();
        // Drops the scripted presenter of the previous test together with any answers it did not
        // use.
        SheetHost::I().setPresenter(nullptr);
    }

    void derive_data()
    {
        // The last three columns hold the expected board in the notation of ids(), sections() and
        // chips().
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QString>("chips");
        // Chips count exact categories and ignore the search: the two links outside the seven
        // are listed under "other" but not counted on a chip.
        const QString all = "all:6* official:2 firmware:1 groups:1";
        // A pinned link is listed twice: link 1 is among the pinned and also under official. Links
        // 3 and 4 fall into "other", which is why the section counts and the chips differ.
        QTest::newRow("everything") << "" << "" << "1,4" << "official:1,6 firmware:2 groups:5 other:3,4" << all;
        // The search is trimmed and ignores case. The pinned row stays empty during a search, even
        // though link 1 is pinned and matches.
        QTest::newRow("search title, case and blanks") << "" << "  SAMSUNG " << "" << "official:1" << all;
        // "free" occurs only in the note "Free account" of link 2.
        QTest::newRow("search note") << "" << "free" << "" << "firmware:2" << all;
        QTest::newRow("search host") << "" << "wa.me" << "" << "groups:5" << all;
        QTest::newRow("nothing matches") << "" << "zzz" << "" << "" << all;
        // A text of blanks alone is trimmed to nothing, so the pinned row comes back and no chip
        // or section changes.
        QTest::newRow("blank search is none") << "" << "   " << "1,4" << "official:1,6 firmware:2 groups:5 other:3,4" << all;
        // Choosing a category also empties the pinned row, although link 1 is pinned and official.
        // The star moves from "all" to the chosen chip.
        QTest::newRow("category") << "official" << "" << "" << "official:1,6"
                                  << "all:6 official:2* firmware:1 groups:1";
        // No chip carries the star here: no link has exactly the category "other", and a category
        // without links gets no chip.
        QTest::newRow("other holds the strays") << "other" << "" << "" << "other:3,4"
                                                << "all:6 official:2 firmware:1 groups:1";
        // Both filters must hold: Apple matches the text but is official, so nothing is left under
        // firmware.
        QTest::newRow("category and search") << "firmware" << "apple" << "" << ""
                                             << "all:6 official:2 firmware:1* groups:1";
    }
    void derive()
    {
        QFETCH(QString, selected);
        QFETCH(QString, search);
        QFETCH(QString, pinned);
        QFETCH(QString, sections);
        QFETCH(QString, chips);
        const LinksBoard::Board b = LinksBoard::derive(fixture(), selected, search);
        QCOMPARE(ids(b.pinned), pinned);
        // The fetched variables hide the helper functions of the same name, so the helpers need
        // the :: in front.
        QCOMPARE(::sections(b), sections);
        QCOMPARE(::chips(b), chips);
    }

    // toggled() takes the current choice and the tapped chip. Tapping another chip switches to it;
    // tapping the current one gives the empty key, which stands for all links.
    void chipTappedTwiceShowsAll()
    {
        QString selected = LinksBoard::toggled("", "tools");
        QCOMPARE(selected, QString("tools"));
        QCOMPARE(LinksBoard::toggled(selected, "groups"), QString("groups"));
        QCOMPARE(LinksBoard::toggled(selected, "tools"), QString());
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        QTest::newRow("narrow") << 559.0 << 1 << 559.0;
        // Two columns share the width less one gap of 10: (560 - 10) / 2 = 275.
        QTest::newRow("two from 560") << 560.0 << 2 << 275.0;
        QTest::newRow("two below 900") << 899.0 << 2 << 444.5;
        // Three columns have two gaps: (900 - 20) / 3 = 880 / 3, about 293.3.
        QTest::newRow("three from 900") << 900.0 << 3 << 880.0 / 3;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tile);
        QCOMPARE(LinksBoard::columns(width), columns);
        // QCOMPARE allows for rounding between doubles, so the uneven third can be compared
        // directly.
        QCOMPARE(LinksBoard::tileWidth(width, columns), tile);
    }

    void hostKind_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("kind");
        QTest::newRow("chat short") << "wa.me" << "whatsapp";
        // Mixed case on purpose: the host is compared without regard to case.
        QTest::newRow("chat sub-domain") << "API.WhatsApp.com" << "whatsapp";
        QTest::newRow("messenger short") << "t.me" << "telegram";
        QTest::newRow("messenger by name") << "web.telegram.org" << "telegram";
        QTest::newRow("social") << "m.facebook.com" << "facebook";
        QTest::newRow("social short") << "fb.com" << "facebook";
        QTest::newRow("video") << "www.youtube.com" << "youtube";
        QTest::newRow("video short") << "youtu.be" << "youtube";
        QTest::newRow("photos") << "instagram.com" << "instagram";
        QTest::newRow("only the end is compared") << "notwa.me" << "whatsapp";
        QTest::newRow("any other site") << "samsung.com" << "";
        QTest::newRow("no host") << "" << "";
    }
    void hostKind()
    {
        QFETCH(QString, host);
        QFETCH(QString, kind);
        QCOMPARE(LinksBoard::hostKind(host), kind);
        // Holds in both directions: a known kind must have an icon of its own, and an unknown host
        // must get the general one.
        QCOMPARE(LinksBoard::hostIcon(kind) == LinksBoard::hostIcon(""), kind.isEmpty());
    }

    // The expected address is the setting with the lower-case host appended, or empty when no site
    // icon is to be asked for.
    void favicon_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        const QString s = "https://icons.example/ico?sz=64&domain=";
        QTest::newRow("plain host") << s << "Www.Samsung.com" << s + "www.samsung.com";
        QTest::newRow("hyphen and digits") << s << "3u-tools.example" << s + "3u-tools.example";
        QTest::newRow("setting empty") << "" << "samsung.com" << "";
        QTest::newRow("no host") << s << "" << "";
        // The host is appended to a query, where an & would begin a second parameter. Such a host
        // gives no address at all instead of an escaped one.
        QTest::newRow("query smuggled") << s << "a.com&domain=b.com" << "";
        QTest::newRow("path") << s << "a.com/x" << "";
        QTest::newRow("blank") << s << "a .com" << "";
        // Letters outside ASCII are refused and not converted.
        QTest::newRow("not ascii") << s << "bücher.de" << "";
        // hostKind() already knows this site, so the tile shows its built-in icon and needs no
        // address.
        QTest::newRow("branded host has its icon") << s << "www.youtube.com" << "";
    }
    void favicon()
    {
        QFETCH(QString, service);
        QFETCH(QString, host);
        QFETCH(QString, url);
        // The rule is tested twice: here with the setting passed in, and below through AppConfig
        // and the tile that the controller builds, which must agree.
        QCOMPARE(LinksBoard::faviconUrl(host, service), url);
        AppConfig::setFaviconService(service);
        QCOMPARE(LinksController::tile(Link::fromJson({{"host", host}})).favicon, url);
    }

    void formCategoryAndBody()
    {
        // A missing category and a null one both open the form on "other".
        QCOMPARE(LinksBoard::formCategory(Link::fromJson({})), QString("other"));
        QCOMPARE(LinksBoard::formCategory(Link::fromJson({{"cat", QVariant()}})), QString("other"));
        // The board lists this link under "other", yet the form keeps the stored category, so
        // saving an edit does not change it.
        QCOMPARE(LinksBoard::formCategory(Link::fromJson({{"cat", "forums"}})), QString("forums"));
        QCOMPARE(LinksBoard::formCategory(Link::fromJson({{"cat", "tools"}})), QString("tools"));

        // Without an id the body has no "id" key, which marks a new link. The address, title and
        // note are trimmed, and the pin is sent as the number 1.
        const QVariantMap added = LinksBoard::LinkPost::save(std::nullopt, "  https://a.example ", " A ", " n ", "tools", true).toJson();
        QCOMPARE(added, (QVariantMap{{"action", "save"}, {"url", "https://a.example"}, {"title", "A"}, {"note", "n"},
                                     {"cat", "tools"}, {"pin", 1}}));
        // With an id the same call describes an edit of link 7.
        const QVariantMap edited = LinksBoard::LinkPost::save(qint64(7), "x", "", "", "forums", false).toJson();
        QCOMPARE(edited.value("id").toLongLong(), qint64(7));
        QCOMPARE(edited.value("pin").toInt(), 0);
        QCOMPARE(edited.value("cat").toString(), QString("forums"));
    }

    void presetPicks()
    {
        LinkPresetPicks picks;
        const LinkPreset have = LinkPreset::fromJson({{"i", 1}, {"have", true}, {"host", "samsung.com"}, {"cat", "official"}});
        // Both values come as text here: "4" is read as the number 4 and "0" as false.
        const LinkPreset text = LinkPreset::fromJson({{"i", "4"}, {"have", "0"}});
        // An i that is not a number is read as 0, and the entry still takes part in the picks.
        const LinkPreset junk = LinkPreset::fromJson({{"i", "x"}});
        picks.setPresetList({have, text, junk});
        // A new list starts with everything picked that is not on the board yet. The preset
        // already there is left out of picked(), though it shows as ticked.
        QCOMPARE(picks.picked(), (QVariantList{qint64(4), qint64(0)}));
        QVERIFY(picks.ticked(have) && LinkPresetPicks::locked(have));
        picks.toggle(have); // locked: stays
        picks.toggle(text);
        QVERIFY(!picks.ticked(text));
        // Unticking removes just that id; toggling it again below brings it back.
        QCOMPARE(picks.picked(), (QVariantList{qint64(0)}));
        picks.toggle(text);
        QVERIFY(picks.ticked(text));
        QCOMPARE(LinkPresetPicks::subtitle(have), QString("samsung.com · Official sites"));

        // Setting a list replaces the earlier picks, so the 4 and the 0 are gone, and the only
        // entry left is one that cannot be picked.
        picks.setPresetList({have});
        QVERIFY(picks.picked().isEmpty());
    }

    void menuEntries()
    {
        // The labels are translation keys, so this comparison does not depend on the language.
        const auto keys = [](const QList<LinkAction> &actions) {
            QStringList out;
            for (const LinkAction &a : actions)
                out.append(a.label);
            return out;
        };
        QVariantMap l = link(1, "tools", "T", "t.example");
        QCOMPARE(keys(LinksController::menuActions(Link::fromJson(l))),
                 (QStringList{"links.open", "links.copy", "links.pin", "links.edit", "links.delete"}));
        // The text "true" counts as pinned. The entry keeps its place at index 2 and turns from
        // pin into unpin.
        l.insert("pin", "true");
        QCOMPARE(keys(LinksController::menuActions(Link::fromJson(l))).at(2), QString("links.unpin"));
        // Without the right to edit, the three entries that change the link disappear, while open
        // and copy remain.
        l.insert("can_edit", 0);
        QCOMPARE(keys(LinksController::menuActions(Link::fromJson(l))), (QStringList{"links.open", "links.copy"}));
    }

    void loadsAndDerives()
    {
        LinksController c;
        // loading() is true before the first load has even started, so a fresh board does not look
        // like an empty one.
        QVERIFY(c.loading());
        awaitTask(c.loadTask());
        QVERIFY(!c.loading());
        QVERIFY(c.error().isNull());
        QCOMPARE(c.links().size(), 11);
        QCOMPARE(c.presets().size(), 8);
        const LinkBoardView board = c.board();
        QStringList pinned;
        for (const QVariant &tile : board.pinned)
            pinned.append(QString::number(tile.value<LinkTileView>().id));
        QCOMPARE(pinned, (QStringList{"1", "3", "8"}));
        // The search works on the links already loaded: no load runs between this and the next
        // call of board().
        c.setSearch("whatsapp");
        const QVariantList sections = c.board().sections;
        QCOMPARE(sections.size(), 1);
        QCOMPARE(sections.first().value<LinkChip>().key, QString("groups"));

        // Replaces the demo answer for "links" until init() clears the scripts.
        service.on("links", TestReply::refusal("server_error", 500));
        awaitTask(c.loadTask());
        QVERIFY(!c.error().isNull());
        QCOMPARE(c.links().size(), 11); // kept for the next good load
    }

    void formRequiresAddress()
    {
        LinkFormController form;
        QVERIFY(form.isNew());
        QCOMPARE(form.cat(), QString("other"));
        QVERIFY(!awaitTask(form.saveTask("   ", "x", "")));
        QCOMPARE(form.urlError(), QString("This field is required"));
        // The round trip gives a request that should not have been sent time to reach the service
        // before the count is checked.
        Quiet::roundTrip(service);
        QCOMPARE(service.count("links"), 0);

        // Setting a link turns the same form from adding to editing. The pin is given as the
        // number 1 and is read as true.
        form.setLink(Link::fromJson(link(4, "forums", "Fix forum", "fixforum.example", "", 1)));
        QVERIFY(!form.isNew());
        QCOMPARE(form.cat(), QString("forums"));
        QVERIFY(form.pin());
        // The spy has to exist before the save, because it records only what is emitted after its
        // creation.
        QSignalSpy saved(&form, &LinkFormController::saved);
        QVERIFY(awaitTask(form.saveTask(" https://www.3u.com ", " 3u ", "")));
        // The form still carried the error from the blank attempt; a successful save must leave it
        // empty.
        QVERIFY(form.urlError().isEmpty());
        QCOMPARE(saved.size(), 1);
        // The category and pin come from the form's own state and go out with the trimmed texts,
        // so an edit sends the full link and not just what changed.
        QCOMPARE(service.last("links").json(),
                 (QVariantMap{{"action", "save"}, {"id", 4}, {"url", "https://www.3u.com"}, {"title", "3u"}, {"note", ""},
                              {"cat", "forums"}, {"pin", 1}}));
        QCOMPARE(Toast::I().message(), QString("Saved"));

        // A refused address: the toast, the sheet stays.
        LinkFormController fresh;
        QVERIFY(!awaitTask(fresh.saveTask("ftp://x.example", "", "")));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.bad_url"));
        // The form must be free again after a refusal, so that the user can correct the address
        // and save once more.
        QVERIFY(!fresh.busy());
    }

    void clickReportDoesNotHoldTheLaunch()
    {
        FakeChannel launcher(QString::fromLatin1(Channels::UrlLauncher), [](const QString &, const QVariant &) { return true; });
        // The click report gets no answer. If openTask() waited for it, the await below could not
        // end normally.
        service.on("links", TestReply::stalled());
        LinksController c;
        awaitTask(c.openTask(Link::fromJson(link(3, "tools", "3u", "www.3u.com"))));
        QCOMPARE(launcher.methods().count("launch"), 1);
        QCOMPARE(launcher.calls.last().args.toMap().value("url").toString(), QString("https://www.3u.com"));
        // The report runs beside the launch and may arrive after openTask() has ended, so it is
        // polled for.
        QTRY_COMPARE(service.count("links"), 1);
        QCOMPARE(service.last("links").json(), (QVariantMap{{"action", "click"}, {"id", 3}}));
    }

    void refusedAddressSaysSo()
    {
        FakeChannel launcher(QString::fromLatin1(Channels::UrlLauncher), [](const QString &, const QVariant &) { return true; });
        LinksController c;
        QVariantMap l = link(11, {}, "Old", "old.example");
        // link() always builds an https address, so the one to be refused is put in afterwards.
        l.insert("url", "ftp://old.example/flash");
        awaitTask(c.openTask(Link::fromJson(l)));
        QVERIFY(launcher.calls.isEmpty());
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("err.bad_url"));
        // The click is counted although nothing was launched. DemoLinks::reset() in init() sets
        // the counter back, so exactly 1 is expected.
        QTRY_COMPARE(DemoLinks::clicks(11), 1);
    }

    // The first answer is the entry picked in the sheet and the second, for delete, is the
    // confirmation. An empty action means that nothing may be sent; linksAfter starts from the 11
    // demo links.
    void menuActionsPost_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("linksAfter");
        QTest::newRow("pin") << QVariantList{"pin"} << "pin" << 11;
        QTest::newRow("delete confirmed") << QVariantList{"delete", true} << "delete" << 10;
        QTest::newRow("delete cancelled") << QVariantList{"delete", false} << "" << 11;
        QTest::newRow("dismissed") << QVariantList{QVariant()} << "" << 11;
    }
    void menuActionsPost()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QString, action);
        QFETCH(int, linksAfter);
        LinksController c;
        awaitTask(c.loadTask());
        // Serves two purposes: as a count it shows whether anything more was sent, and as an index
        // it points to the first request after the load. With one load, the post is at index 1.
        const int loads = service.count("links");
        auto presenter = SheetHost::I().setScriptedAnswers(answers);
        // The second link in the list is the one with id 2, which the posted body must name.
        awaitTask(c.menuTask(c.linkList().at(1)));
        QCOMPARE(presenter->requests.first().name, QString("LinkActionSheet"));
        if (action.isEmpty()) {
            Quiet::roundTrip(service);
            QCOMPARE(service.count("links"), loads);
            return;
        }
        const QList<RecordedRequest> sent = service.requestsTo("links");
        QCOMPARE(sent.at(loads).json(), (QVariantMap{{"action", action}, {"id", 2}}));
        QCOMPARE(sent.last().method, QString("GET")); // reloaded after the post
        QCOMPARE(c.links().size(), linksAfter);
    }

    void failedPostKeepsTheBoard()
    {
        LinksController c;
        awaitTask(c.loadTask());
        const int loads = service.count("links");
        // The wholesale link may not be edited by this user: the service refuses.
        QVERIFY(!awaitTask(c.postTask(LinksBoard::LinkPost::on("delete", 8))));
        QCOMPARE(Toast::I().kind(), QString("error"));
        Quiet::roundTrip(service);
        QCOMPARE(service.count("links"), loads + 1); // the post only
    }

    void presetsSheetPicks()
    {
        LinksController c;
        awaitTask(c.loadTask());
        // The sheet's single answer is the whole list of picked ids, and it is posted unchanged as
        // "pre".
        auto presenter = SheetHost::I().setScriptedAnswers({QVariantList{2, 5}});
        awaitTask(c.presetsTask());
        const SheetRequest request = presenter->requests.first();
        QCOMPARE(request.name, QString("LinkPresetsSheet"));
        QCOMPARE(request.args.value("presets").toList().size(), 8);
        // Index 0 is the load, so index 1 is the post.
        QCOMPARE(service.requestsTo("links").at(1).json(),
                 (QVariantMap{{"action", "presets"}, {"pre", QVariantList{2, 5}}}));
        QCOMPARE(Toast::I().message(), QString("Saved"));
        // Two were picked but the board grows by one, from 11 to 12.
        QCOMPARE(c.links().size(), 12); // 3uTools was on the board already

        // Closed without a pick: nothing is sent.
        SheetHost::I().setScriptedAnswers({QVariantList{}});
        // Counted after the reload that followed the first picks, so an unchanged number means
        // that the empty pick sent neither a post nor a load.
        const int before = service.count("links");
        awaitTask(c.presetsTask());
        Quiet::roundTrip(service);
        QCOMPARE(service.count("links"), before);
    }
};

QTEST_MAIN(TestLinksBoard)
#include "tst_links_board.moc"

// The links board in the shell against the demo service, as a person uses it: screenshots
// of the board (wide and narrow) and its sheets in English and Arabic; sections in columns
// by width; searching and filtering; adding (the address required), editing, pinning and
// deleting through the menu; adding suggested links; opening a link (the click report and
// the browser); and the site icons asked only for checked host names, or not at all when
// the setting is empty.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/image_loader.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/links/links_controller.h"
#include "features/shell/shell_controller.h"
#include "support/demo_data.h"
#include "support/demo_links.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/screen_fixture.h"
#include "support/shell_screen.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <memory>

using ShownItems::shownIn;

class TestLinksScreens : public QObject, public ShellScreen
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;

    void open(QSize size, const QString &language = "en")
    {
        ShellScreen::open(size, language, "/links");
        QTRY_VERIFY(item("link:1"));
        QVERIFY(h->settle());
    }

    // Opens the menu of a link and picks an action.
    void menu(qint64 id, const QString &action)
    {
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(shownIn(item("link:" + QString::number(id)), "linkMore")));
        QTRY_VERIFY(item("linkAction:" + action));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("linkAction:" + action)));
    }

    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requestsTo("links"))
            if (r.method == "POST")
                out.append(r);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        fx.reset();
        DemoData::install(service, 4);
        DemoLinks::reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        QVariantMap p = ScreenFixture::profile("admin");
        p.insert("token", "demo-token:1");
        ScreenFixture::signIn(p);
        Toast::I().reset();
        AppConfig::setFaviconService("");
        ImageLoader::I().forget();
        WarningLog::clear();
    }

    void cleanup()
    {
        close();
        AppConfig::resetFaviconService();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("wide %s", lang) << lang << QSize(1300, 1600);
            QTest::addRow("narrow %s", lang) << lang << QSize(520, 2600);
        }
    }
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        open(size, language);
        const QString width = size.width() > 900 ? "wide" : "narrow";
        // Groups: two tiles side by side on a wide window, one above the other on a narrow one.
        QQuickItem *groupA = shownIn(item("linksSection:groups"), "link:5");
        QQuickItem *groupB = shownIn(item("linksSection:groups"), "link:6");
        QCOMPARE(qFuzzyCompare(groupA->mapToScene({0, 0}).y(), groupB->mapToScene({0, 0}).y()), size.width() > 900);
        // The branded hosts keep their own icons.
        QVERIFY(shownIn(groupA, "linkIcon"));
        h->grab(QStringLiteral("links-%1-%2").arg(width, language));

        if (size.width() < 900)
            return;
        // The sheets.
        QVERIFY(h->clickItem(shownIn(item("link:8"), "linkMore")));
        QTRY_VERIFY(item("linkAction:open"));
        QVERIFY(h->settle());
        QVERIFY(!item("linkAction:edit")); // the wholesale link may not be edited
        h->grab("links-menu-" + language);
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!item("linkAction:open"));

        menu(2, "edit");
        QTRY_VERIFY(item("linkFormSheet"));
        QVERIFY(h->settle());
        h->grab("links-form-" + language);
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!item("linkFormSheet"));

        QVERIFY(h->clickItem(item("linksPresets")));
        QTRY_VERIFY(item("linkPresetsSheet"));
        QVERIFY(h->settle());
        h->grab("links-presets-" + language);
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!item("linkPresetsSheet"));
    }

    void searchAndChips()
    {
        open({1200, 1600});
        QVERIFY(item("linksPinned"));
        type(item("linksSearch"), "samsung");
        QTRY_VERIFY(!item("linksPinned"));
        QVERIFY(item("link:1"));
        QVERIFY(!item("link:3"));
        close();

        open({1200, 1600});
        QVERIFY(h->clickItem(item("chip:groups")));
        QTRY_VERIFY(!item("linksSection:official"));
        QVERIFY(item("link:5") && item("link:6"));
        QVERIFY(!item("linksPinned"));
        QVERIFY(h->clickItem(item("chip:groups")));
        QTRY_VERIFY(item("linksSection:official"));
        QVERIFY(item("linksPinned"));
    }

    void addEditPinDelete()
    {
        open({1200, 1800});

        // Add: the address is required, then saved and shown.
        QVERIFY(h->clickItem(item("linksAdd")));
        QTRY_VERIFY(item("linkSave"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("linkSave")));
        QTRY_COMPARE(item("linkUrl")->property("errorText").toString(), QString("This field is required"));
        QCOMPARE(posts().size(), 0);
        type(item("linkUrl"), "https://www.gsmarena.com");
        type(shownIn(item("linkFormSheet"), "linkTitle"), "GSMArena");
        QVERIFY(h->clickItem(item("linkCat:tools")));
        QVERIFY(h->clickItem(item("linkSave")));
        QTRY_VERIFY(!item("linkFormSheet"));
        QCOMPARE(posts().last().json(), (QVariantMap{{"action", "save"}, {"url", "https://www.gsmarena.com"},
                                                     {"title", "GSMArena"}, {"note", ""}, {"cat", "tools"}, {"pin", 0}}));
        QTRY_VERIFY(item("link:100"));

        // Edit: the stray category is kept as it was.
        menu(10, "edit");
        QTRY_VERIFY(item("linkFormSheet"));
        QVERIFY(h->settle());
        QCOMPARE(item("linkUrl")->property("text").toString(), QString("https://www.facebook.com/groups/phonefix"));
        QVERIFY(h->clickItem(item("linkSave")));
        QTRY_VERIFY(!item("linkFormSheet"));
        QCOMPARE(posts().last().json().value("cat").toString(), QString("forums"));
        QCOMPARE(posts().last().json().value("id").toInt(), 10);

        // Pin, then delete after the question.
        menu(2, "pin");
        QTRY_COMPARE(posts().last().json(), (QVariantMap{{"action", "pin"}, {"id", 2}}));
        QTRY_VERIFY(shownIn(item("linksPinned"), "link:2"));
        menu(2, "delete");
        QTRY_VERIFY(item("confirmOk"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("confirmOk")));
        QTRY_COMPARE(posts().last().json(), (QVariantMap{{"action", "delete"}, {"id", 2}}));
        QTRY_VERIFY(!item("link:2"));
    }

    void suggestedLinks()
    {
        open({1200, 1600});
        QVERIFY(h->clickItem(item("linksPresets")));
        QTRY_VERIFY(item("presetsAdd"));
        QVERIFY(h->settle());
        // On the board already: ticked and locked.
        QVERIFY(item("preset:1")->property("locked").toBool());
        QVERIFY(item("preset:1")->property("checked").toBool());
        QVERIFY(item("preset:2")->property("checked").toBool());
        QVERIFY(h->clickItem(item("preset:2"))); // untick Apple
        QTRY_VERIFY(!item("preset:2")->property("checked").toBool());
        QVERIFY(h->clickItem(item("presetsAdd")));
        QTRY_COMPARE(Toast::I().message(), QString("Saved"));
        QCOMPARE(posts().last().json(), (QVariantMap{{"action", "presets"}, {"pre", QVariantList{7, 8}}}));
        QTRY_VERIFY(item("link:100") && item("link:101"));
    }

    void openingALink()
    {
        FakeChannel launcher(QString::fromLatin1(Channels::UrlLauncher), [](const QString &, const QVariant &) { return true; });
        open({1200, 1600});
        QVERIFY(h->clickItem(shownIn(item("linksSection:tools"), "link:4")));
        QTRY_COMPARE(launcher.methods().count("launch"), 1);
        QCOMPARE(launcher.calls.last().args.toMap().value("url").toString(), QString("https://www.3u.com"));
        QTRY_COMPARE(DemoLinks::clicks(4), 1);

        // An address the system may not open: told, nothing launched, the click still reported.
        QVERIFY(h->clickItem(item("link:11")));
        QTRY_COMPARE(Toast::I().message(), AppTranslations::I().tr("err.bad_url"));
        QTRY_COMPARE(DemoLinks::clicks(11), 1);
        QCOMPARE(launcher.methods().count("launch"), 1);
    }

    void siteIcons()
    {
        // Empty setting: no site icon is asked for.
        open({1200, 1600});
        Quiet::roundTrip(service);
        for (const RecordedRequest &r : service.requests)
            QVERIFY2(!r.path.contains("favicon"), qPrintable(r.path));
        close();

        // With a service: only checked host names, and none for the branded hosts.
        QVariantMap odd{{"id", 50}, {"url", "https://x.example"}, {"title", "Odd"}, {"cat", "tools"},
                        {"host", "a.example&sz=999"}, {"can_edit", true}};
        QVariantMap plain{{"id", 51}, {"url", "https://shop.example"}, {"title", "Shop"}, {"cat", "tools"},
                          {"host", "Shop.Example"}, {"can_edit", true}};
        QVariantMap first{{"id", 1}, {"url", "https://wa.me/1"}, {"title", "Chat"}, {"cat", "groups"}, {"host", "wa.me"}};
        service.on("links", TestReply::ok({{"data", QVariantList{first, odd, plain}}, {"presets", QVariantList{}}}));
        QByteArray png;
        {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            icon.save(&buffer, "PNG");
        }
        service.on("favicon", TestReply::raw(png, "image/png"));
        AppConfig::setFaviconService(service.base() + "app/api_mobile/favicon.php?sz=64&domain=");
        open({1200, 1600});
        QTRY_VERIFY(!service.requestsTo("favicon").isEmpty());
        Quiet::roundTrip(service);
        QStringList asked;
        for (const RecordedRequest &r : service.requestsTo("favicon"))
            asked.append(r.query.value("domain").toString());
        QCOMPARE(asked, QStringList{"shop.example"});
        // The site's icon in place of the generic one; the branded host keeps its own.
        QTRY_VERIFY(!shownIn(item("link:51"), "linkIcon"));
        QVERIFY(shownIn(item("link:51"), "linkFavicon")->property("loaded").toBool());
        QVERIFY(shownIn(item("link:50"), "linkIcon"));
        QVERIFY(shownIn(item("link:1"), "linkIcon"));
    }
};

QTEST_MAIN(TestLinksScreens)
#include "tst_links_screens.moc"

// Links, messaging and file export: the click-to-chat number rules, which addresses open
// and which are refused, the WhatsApp app/web preference and its question, the support
// contact, and files made from service data written under safe names into a private folder.
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/file_export.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

class TestLaunch : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeChannel> launcher;
    // Addresses the app scheme cannot open (no WhatsApp app installed).
    bool appInstalled = true;

    QStringList opened() const
    {
        QStringList out;
        for (const auto &c : launcher->calls)
            out.append(c.args.toMap().value("url").toString());
        return out;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
    }

    void init()
    {
        appInstalled = true;
        launcher = std::make_unique<FakeChannel>(Channels::UrlLauncher, [this](const QString &, const QVariant &args) {
            const QString url = args.toMap().value("url").toString();
            return QVariant(!url.startsWith("whatsapp:") || appInstalled);
        });
        awaitTask(AppStorage::removeRaw("wa_mode"));
        SessionService::I().resetForTests();
        SheetHost::I().setPresenter(nullptr);
    }

    void cleanup()
    {
        launcher.reset();
        SheetHost::I().setPresenter(nullptr);
    }

    void waDigits_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local with code") << "0555 123 45 67" << "+90" << "905551234567";
        QTest::newRow("several leading zeros") << "00 0555" << "90" << "0555";
        QTest::newRow("zero with code") << "(0) 555-12" << "+49" << "4955512";
        QTest::newRow("plus keeps all") << " +44 020 7946 " << "90" << "440207946";
        QTest::newRow("00 loses two") << "0044207946" << "90" << "44207946";
        QTest::newRow("no code keeps zero") << "0555 12" << "" << "055512";
        QTest::newRow("code without digits") << "0555" << "+" << "0555";
        QTest::newRow("no zero") << "555 12" << "90" << "55512";
        QTest::newRow("no digits") << "call me" << "90" << "";
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠٥٥٥") << "90" << "90555";
    }

    void waDigits()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(Launch::waDigits(phone, code), expected);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.test/a?b=1" << true;
        QTest::newRow("http") << "http://example.test" << true;
        QTest::newRow("mailto") << "mailto:help@example.test?body=Hi" << true;
        QTest::newRow("tel") << "tel:+905551234567" << true;
        QTest::newRow("not an address") << "not a link at all" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("smb") << "smb://host/share" << false;
        QTest::newRow("app scheme from outside") << "whatsapp://send?phone=1" << false;
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("empty tel") << "tel:" << false;
    }

    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(awaitTask(Launch::url(address)), opens);
        QCOMPARE(launcher->calls.size(), opens ? 1 : 0);
    }

    void unpromptedLinksMustBeWebAddresses()
    {
        QVERIFY(!awaitTask(Launch::serviceUrl("mailto:a@example.test")));
        QVERIFY(!awaitTask(Launch::serviceUrl("tel:123")));
        QVERIFY(!awaitTask(Launch::serviceUrl("https:relative")));
        QVERIFY(launcher->calls.isEmpty());
        QVERIFY(awaitTask(Launch::serviceUrl("https://example.test/n/5")));
        QCOMPARE(opened(), QStringList{"https://example.test/n/5"});
    }

    void callKeepsDigitsAndPlus()
    {
        QVERIFY(awaitTask(Launch::call("+90 (555) 123-45")));
        QCOMPARE(opened(), QStringList{"tel:+9055512345"});
    }

    void whatsappAppFallsBackToWeb()
    {
        awaitTask(AppStorage::setWaMode("app"));
        appInstalled = false;
        QVERIFY(awaitTask(Launch::whatsapp("+90 555 123", "Hi there & more")));
        QCOMPARE(opened(), QStringList({"whatsapp://send?phone=90555123&text=Hi%20there%20%26%20more",
                                        "https://web.whatsapp.com/send?phone=90555123&text=Hi%20there%20%26%20more"}));
    }

    void whatsappAppWhenInstalled()
    {
        awaitTask(AppStorage::setWaMode("app"));
        QVERIFY(awaitTask(Launch::url("https://API.WhatsApp.com/send?phone=+90555&text=Yo")));
        QCOMPARE(opened(), QStringList{"whatsapp://send?phone=90555&text=Yo"});
    }

    void whatsappQuestion()
    {
        // Dismissed: nothing opens.
        SheetHost::I().setScriptedAnswers({QVariant()});
        QVERIFY(!awaitTask(Launch::whatsapp("90555")));
        QVERIFY(launcher->calls.isEmpty());
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 1);
        QCOMPARE(SheetHost::I().scriptedRequests().first().kind, QString("dialog"));

        // "web" without remembering: opens once, asks again next time.
        SheetHost::I().setScriptedAnswers({QVariantMap{{"mode", "web"}, {"remember", false}}});
        QVERIFY(awaitTask(Launch::whatsapp("90555")));
        QCOMPARE(opened(), QStringList{"https://web.whatsapp.com/send?phone=90555"});
        QVERIFY(AppStorage::waMode().isEmpty());

        // "app" remembered: stored, and the next chat does not ask.
        SheetHost::I().setScriptedAnswers({QVariantMap{{"mode", "app"}, {"remember", true}}});
        QVERIFY(awaitTask(Launch::whatsapp("90555")));
        QCOMPARE(AppStorage::waMode(), QString("app"));
        SheetHost::I().setScriptedAnswers({});
        QVERIFY(awaitTask(Launch::whatsapp("90555")));
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 0);
    }

    void contactSupport()
    {
        awaitTask(AppStorage::setWaMode("web"));
        // Both: the sheet picks Telegram; the message is not passed there.
        awaitTask(SessionService::I().save(
            {{"support", QVariantMap{{"whatsapp", "+90 555"}, {"telegram", "https://t.me/mvhelp"}}}}));
        SheetHost::I().setScriptedAnswers({"telegram"});
        awaitTask(Launch::contactSupport("Help"));
        QCOMPARE(opened(), QStringList{"https://t.me/mvhelp"});

        // Only WhatsApp: the chat with the message.
        launcher->calls.clear();
        awaitTask(SessionService::I().save({{"support", QVariantMap{{"whatsapp", "+90 555"}}}}));
        awaitTask(Launch::contactSupport("Help me"));
        QCOMPARE(opened(), QStringList{"https://web.whatsapp.com/send?phone=90555&text=Help%20me"});

        // Neither: e-mail with the message as its body.
        launcher->calls.clear();
        awaitTask(SessionService::I().save({{"support", QVariantMap{{"email", "help@example.test"}}}}));
        awaitTask(Launch::contactSupport("Hi there"));
        QCOMPARE(opened(), QStringList{"mailto:help@example.test?body=Hi%20there"});
    }

    void launcherFailureIsFalse()
    {
        launcher->setAnswer([](const QString &, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable, "no browser");
        });
        QVERIFY(!awaitTask(Launch::url("https://example.test")));
    }

    // --- files ---

    void safeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "morvelta_AB12_thermal.pdf" << "morvelta_AB12_thermal.pdf";
        QTest::newRow("path climbing") << "../../etc/passwd" << "_.._etc_passwd";
        QTest::newRow("separators") << "a/b\\c:d" << "a_b_c_d";
        QTest::newRow("leading dots") << "...hidden.pdf" << "hidden.pdf";
        QTest::newRow("spaces and quotes") << "report \"May\".xlsx" << "report__May_.xlsx";
        QTest::newRow("letters of any script") << QString::fromUtf8("فاتورة-7.pdf") << QString::fromUtf8("فاتورة-7.pdf");
        QTest::newRow("direction mark") << QString::fromUtf8("a\u202Efdp.exe") << "a_fdp.exe";
        QTest::newRow("nothing left") << "..." << "file";
        QTest::newRow("empty") << "" << "file";
        QTest::newRow("long keeps extension") << QString(300, 'x') + ".pdf" << QString(116, 'x') + ".pdf";
    }

    void safeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FileExport::safeFileName(name), expected);
    }

    void deliverWritesIntoAFreshPrivateFolder()
    {
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) { return QVariant(true); });
        QVERIFY(awaitTask(FileExport::deliver("%PDF-1.4", "../receipt 7.pdf", "application/pdf")));
        QVERIFY(awaitTask(FileExport::deliver("%PDF-1.4", "../receipt 7.pdf", "application/pdf")));
        QCOMPARE(share.methods(), QStringList({"shareFile", "shareFile"}));
        const QString first = share.calls.at(0).args.toMap().value("path").toString();
        const QString second = share.calls.at(1).args.toMap().value("path").toString();
        QCOMPARE(QFileInfo(first).fileName(), QString("_receipt_7.pdf"));
        QVERIFY(QFileInfo(first).absolutePath() != QFileInfo(second).absolutePath());
        QVERIFY(QFileInfo(first).absolutePath().startsWith(QDir::tempPath()));
        const auto perms = QFileInfo(QFileInfo(first).absolutePath()).permissions();
        QVERIFY(!(perms & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::ExeOther)));
        QFile f(first);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4"));
        QCOMPARE(share.calls.at(0).args.toMap().value("mimeType").toString(), QString("application/pdf"));
        QDir(QFileInfo(first).absolutePath()).removeRecursively();
        QDir(QFileInfo(second).absolutePath()).removeRecursively();
    }

    void deliverReportsAFailedShare()
    {
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable);
        });
        QVERIFY(!awaitTask(FileExport::deliver("x", "a.txt", "text/plain")));
    }
};

QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"

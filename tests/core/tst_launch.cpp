// Links, messaging and file export: the click-to-chat number rules, which addresses open
// and which are refused, the WhatsApp app/web preference and its question, the support
// contact, files made from service data written under safe names into a private folder and
// removed once handed over, and print job names made one clean line.
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/private_temp.h"
#include "core/utils/file_export.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

// The tests put fake channels in place of the system's launcher, share and print services, call
// Launch or FileExport, and compare the recorded calls with what was expected. The launcher fake
// is rebuilt before every test and data row, together with a cleared toast, session and stored
// WhatsApp choice, so no row depends on an earlier one. Questions to the user are answered from a
// script set just before the call. The share and print fakes live inside their tests and inspect
// the file while the call is running, since it is removed afterwards.
class TestLaunch : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeChannel> launcher;
    QObject toastOverlay; // toasts show only with an overlay
    // Whether an application is registered for the app scheme, and whether opening the
    // app's link works.
    bool appInstalled = true;
    bool appOpens = true;

    // Lists the addresses handed to the launcher, in order, leaving out the canOpenScheme queries.
    // Attempts that were answered with false are listed too, which is how a fallback from the app
    // to the web link becomes visible.
    QStringList opened() const
    {
        QStringList out;
        for (const auto &c : launcher->calls) {
            if (c.method == "launch")
                out.append(c.args.toMap().value("url").toString());
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        appInstalled = true;
        appOpens = true;
        // The answers read appInstalled and appOpens at the time of the call, so a test can change
        // them after init() has run. Any scheme other than whatsapp counts as having an
        // application.
        launcher = std::make_unique<FakeChannel>(Channels::UrlLauncher, [this](const QString &method, const QVariant &args) {
            if (method == "canOpenScheme")
                return QVariant(args.toMap().value("scheme").toString() != "whatsapp" || appInstalled);
            const QString url = args.toMap().value("url").toString();
            // An app link opens only if the app is both installed and able to open; every other
            // address succeeds.
            return QVariant(!url.startsWith("whatsapp:") || (appInstalled && appOpens));
        });
        Toast::I().reset();
        // A choice remembered by an earlier test would suppress the question that later tests
        // count.
        awaitTask(AppStorage::removeRaw("wa_mode"));
        SessionService::I().resetForTests();
        SheetHost::I().setPresenter(nullptr);
    }

    void cleanup()
    {
        // Assigning a new fake in init() would build it before destroying the old one, so the old
        // one goes here and two never stand on the same channel.
        launcher.reset();
        SheetHost::I().setPresenter(nullptr);
    }

    void waDigits_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The single leading zero is dropped and the digits of the code go in front: 05551234567
        // becomes 90 and 5551234567.
        QTest::newRow("local with code") << "0555 123 45 67" << "+90" << "905551234567";
        // The spaces go first, leaving 000555. Two leading zeros count as an international prefix,
        // so just those two are removed and the code is not added, although another zero follows.
        QTest::newRow("several leading zeros") << "00 0555" << "90" << "0555";
        QTest::newRow("zero with code") << "(0) 555-12" << "+49" << "4955512";
        // A leading plus means the number is already international: the zero after 44 stays and
        // the code 90 is ignored.
        QTest::newRow("plus keeps all") << " +44 020 7946 " << "90" << "440207946";
        QTest::newRow("00 loses two") << "0044207946" << "90" << "44207946";
        QTest::newRow("no code keeps zero") << "0555 12" << "" << "055512";
        QTest::newRow("code without digits") << "0555" << "+" << "0555";
        // The code replaces a leading zero; a number without one is taken as it is, so 90 is not
        // added.
        QTest::newRow("no zero") << "555 12" << "90" << "55512";
        QTest::newRow("no digits") << "call me" << "90" << "";
        // Digits of other scripts become ASCII digits before the zero rule applies: 0555 gives 90
        // and 555.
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
        // Launch builds such links itself for chats, but an address passed in with this scheme is
        // refused.
        QTest::newRow("app scheme from outside") << "whatsapp://send?phone=1" << false;
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("empty tel") << "tel:" << false;
    }

    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(awaitTask(Launch::url(address)), opens);
        // A refused address must not reach the channel at all, not even as a query about its
        // scheme.
        QCOMPARE(launcher->methods(), opens ? QStringList{"launch"} : QStringList());
    }

    void mailLinksKeepOnlySubjectBodyAndCopy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        // The fields that stay keep their order and their percent-encoding: x%20y is passed on
        // without being decoded.
        QTest::newRow("attach dropped") << "mailto:a@example.test?subject=Hi&attach=/etc/passwd&body=x%20y"
                                        << "mailto:a@example.test?subject=Hi&body=x%20y";
        // The copy field stays while the blind copy is dropped along with the attachment, so a
        // link cannot add a recipient that way.
        QTest::newRow("attachment and bcc dropped") << "mailto:a@example.test?Attachment=%2Fhome%2Fu%2F.ssh%2Fid&cc=b@example.test&bcc=c@x.test"
                                                    << "mailto:a@example.test?cc=b@example.test";
        // When the last field goes, the question mark goes with it.
        QTest::newRow("nothing left") << "mailto:a@example.test?attach=~/x" << "mailto:a@example.test";
        QTest::newRow("no fields") << "mailto:a@example.test" << "mailto:a@example.test";
    }

    void mailLinksKeepOnlySubjectBodyAndCopy()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QVERIFY(awaitTask(Launch::url(address)));
        // The fetched variable has the same name as the method and hides it, hence this->.
        QCOMPARE(this->opened(), QStringList{opened});
    }

    // serviceUrl() is stricter than url(): mailto and tel addresses, which url() opens, are
    // refused here, and so is an https address without a host.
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
        // Spaces, brackets and the hyphen are dropped, while the plus stays because a tel link
        // needs it to mark an international number.
        QVERIFY(awaitTask(Launch::call("+90 (555) 123-45")));
        QCOMPARE(opened(), QStringList{"tel:+9055512345"});
    }

    // The app is offered only where its links have an application; otherwise the web link
    // opens without a question, and a remembered choice stays for when the app is there.
    void whatsappAppOrWeb_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QVariant>("answer"); // the chooser's answer when it asks
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("questions");
        // The ampersand in the message is sent as %26; left bare, it would end the text parameter
        // and start another one.
        const QString app = "whatsapp://send?phone=90555123&text=Hi%20there%20%26%20more";
        const QString web = "https://web.whatsapp.com/send?phone=90555123&text=Hi%20there%20%26%20more";
        const QVariant pickApp = QVariantMap{{"mode", "app"}, {"remember", true}};
        // An answer is scripted although no question is expected, so a question asked by mistake
        // would show in the count and in the stored choice.
        QTest::newRow("no app, ask every time") << "" << false << false << pickApp << QStringList{web} << 0;
        QTest::newRow("no app, app remembered") << "app" << false << false << QVariant() << QStringList{web} << 0;
        QTest::newRow("app there, ask every time") << "" << true << true << pickApp << QStringList{app} << 1;
        QTest::newRow("app there, remembered") << "app" << true << true << QVariant() << QStringList{app} << 0;
        // The app link is tried first and fails, then the web link opens. The remembered choice
        // stays "app" and no error is shown, because the chat did open.
        QTest::newRow("app there but fails") << "app" << true << false << QVariant() << QStringList{app, web} << 0;
        QTest::newRow("web remembered") << "web" << true << true << QVariant() << QStringList{web} << 0;
    }
    void whatsappAppOrWeb()
    {
        QFETCH(QString, stored);
        QFETCH(bool, installed);
        QFETCH(bool, opens);
        QFETCH(QVariant, answer);
        QFETCH(QStringList, urls);
        QFETCH(int, questions);
        // An empty value means no choice was ever stored, the state init() has left, so nothing is
        // written.
        if (!stored.isEmpty())
            awaitTask(AppStorage::setWaMode(stored));
        appInstalled = installed;
        appOpens = opens;
        SheetHost::I().setScriptedAnswers({answer});
        QVERIFY(awaitTask(Launch::whatsapp("+90 555 123", "Hi there & more")));
        QCOMPARE(opened(), urls);
        QCOMPARE(SheetHost::I().scriptedRequests().size(), questions);
        // The one row that asks is answered with "app" and remember, so "app" must be stored after
        // it; in the other rows the stored value must be unchanged.
        QCOMPARE(AppStorage::waMode(), questions ? QString("app") : stored);
        QCOMPARE(Toast::I().entry(), 0);
    }

    // A launcher that cannot tell which applications are there: the app is tried.
    void whatsappWhenTheSystemCannotTell()
    {
        awaitTask(AppStorage::setWaMode("app"));
        // This replaces the answers set up in init(), so appInstalled and appOpens play no part
        // here. A failed query is treated as "maybe": the app link is tried instead of going
        // straight to the web.
        launcher->setAnswer([](const QString &method, const QVariant &) -> QVariant {
            if (method == "canOpenScheme")
                throw PlatformException(ChannelCodes::Unavailable, "cannot tell");
            return true;
        });
        QVERIFY(awaitTask(Launch::whatsapp("90555")));
        // Without a message the link has no text parameter at all, not an empty one.
        QCOMPARE(opened(), QStringList{"whatsapp://send?phone=90555"});
    }

    // When nothing opens (no app, and no browser takes the web link) the user is told.
    void nothingOpensIsTold()
    {
        appInstalled = false;
        // Both the scheme query and the launch are answered with false, so no question is asked
        // and the web link is the only attempt.
        launcher->setAnswer([](const QString &, const QVariant &) { return QVariant(false); });
        QVERIFY(!awaitTask(Launch::whatsapp("90555")));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("common.cannot_open"));
        // Cleared in between, so that the message checked next can only come from call().
        Toast::I().reset();
        QVERIFY(!awaitTask(Launch::call("+90 555")));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("common.cannot_open"));
        Toast::I().reset();
        // A refused address is no attempt: nothing to tell.
        QVERIFY(!awaitTask(Launch::url("file:///etc/passwd")));
        QCOMPARE(Toast::I().entry(), 0);
    }

    void whatsappAppWhenInstalled()
    {
        awaitTask(AppStorage::setWaMode("app"));
        // A web chat link is recognised whatever the case of its host and is rewritten as an app
        // link: the plus before 90555 is dropped and the text is carried over.
        QVERIFY(awaitTask(Launch::url("https://API.WhatsApp.com/send?phone=+90555&text=Yo")));
        QCOMPARE(opened(), QStringList{"whatsapp://send?phone=90555&text=Yo"});
    }

    void whatsappQuestion()
    {
        // Dismissed: nothing opens.
        SheetHost::I().setScriptedAnswers({QVariant()});
        // An invalid answer stands for a closed dialog; the call then reports false and makes no
        // choice on the user's behalf.
        QVERIFY(!awaitTask(Launch::whatsapp("90555")));
        QVERIFY(opened().isEmpty());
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
        // Setting a new script also starts the record of requests afresh, so the count below
        // covers just the chat that follows.
        SheetHost::I().setScriptedAnswers({});
        QVERIFY(awaitTask(Launch::whatsapp("90555")));
        QCOMPARE(SheetHost::I().scriptedRequests().size(), 0);
    }

    void contactSupport()
    {
        // With a stored choice, the WhatsApp case further down opens the web link without a
        // question of its own.
        awaitTask(AppStorage::setWaMode("web"));
        // Both: the sheet picks Telegram; the message is not passed there.
        awaitTask(SessionService::I().save(
            {{"support", QVariantMap{{"whatsapp", "+90 555"}, {"telegram", "https://t.me/mvhelp"}}}}));
        // The sheet appears because two contacts are set; its scripted answer is the name of the
        // one picked.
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

    // An exception from the channel ends as a plain false, so callers of url() need no handler for
    // it.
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
        // The first two dots go as leading dots and each slash becomes an underscore. The second
        // pair of dots is no longer at the start and stays, harmless once no separator is left.
        QTest::newRow("path climbing") << "../../etc/passwd" << "_.._etc_passwd";
        QTest::newRow("separators") << "a/b\\c:d" << "a_b_c_d";
        QTest::newRow("leading dots") << "...hidden.pdf" << "hidden.pdf";
        // Each replaced character gives its own underscore, so the space and the quote after it
        // leave two.
        QTest::newRow("spaces and quotes") << "report \"May\".xlsx" << "report__May_.xlsx";
        QTest::newRow("letters of any script") << QString::fromUtf8("فاتورة-7.pdf") << QString::fromUtf8("فاتورة-7.pdf");
        // U+202E turns the text that follows it around on display, which could disguise the real
        // extension; it becomes an underscore.
        QTest::newRow("direction mark") << QString::fromUtf8("a\u202Efdp.exe") << "a_fdp.exe";
        // Leading dots are stripped before the check for an empty name, so a name made only of
        // dots gets the fallback too.
        QTest::newRow("nothing left") << "..." << "file";
        QTest::newRow("empty") << "" << "file";
        // The stem is cut, not the extension: 116 letters and the 4 bytes of .pdf make 120.
        QTest::newRow("long keeps extension") << QString(300, 'x') + ".pdf" << QString(116, 'x') + ".pdf";
        // Each of these characters takes 3 bytes in UTF-8: 38 of them and .pdf make 118, and one
        // more would make 121, over the limit.
        QTest::newRow("long CJK counts bytes") << QString(130, QChar(0x6F22)) + ".pdf" << QString(38, QChar(0x6F22)) + ".pdf";
    }

    void safeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(FileExport::safeFileName(name), expected);
    }

    void longNamesInAnyScriptMakeAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Latin") << QString(400, 'x') + ".pdf";
        QTest::newRow("CJK") << QString(130, QChar(0x6F22)) + ".pdf";
        QTest::newRow("Arabic") << QString(200, QChar(0x0641)) + ".xlsx";
        // Each emoji is two UTF-16 units and 4 bytes, so a cut made by units could split one.
        QTest::newRow("emoji pairs") << QString::fromUtf8("😀").repeated(100) + ".pdf";
        // One repeat holds characters of 1, 2, 3 and 4 bytes, 14 bytes in all, so the cut has to
        // cope with every width.
        QTest::newRow("mixed, no extension") << QString::fromUtf8("ab漢字ف😀").repeated(60);
    }

    // File systems count bytes: the name fits, whole characters, the extension kept.
    void longNamesInAnyScriptMakeAFile()
    {
        QFETCH(QString, name);
        const QString safe = FileExport::safeFileName(name);
        QVERIFY(safe.toUtf8().size() <= FileExport::kMaxNameBytes);
        // Rules out passing the length check with a name cut to almost nothing, or with the
        // fallback name.
        QVERIFY(safe.size() > 10);
        QVERIFY(!safe.contains(QChar::ReplacementCharacter));
        QCOMPARE(QString::fromUtf8(safe.toUtf8()), safe); // no half surrogate pair
        if (name.endsWith(".pdf"))
            QVERIFY(safe.endsWith(".pdf"));
        QString path;
        {
            // The value owns the file and its folder and removes both when it is destroyed. The
            // inner block ends its life before the last check, and the path is copied out to
            // survive it.
            const FileExport::TempFile file = FileExport::writePrivate("%PDF-1.4", name);
            path = file.path;
            QVERIFY(!path.isEmpty());
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(QFileInfo(path).fileName(), safe);
        }
        QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath())); // gone with the value
    }

    // What reaches the print system as a job's name: one line, nothing hidden or turning the
    // text's direction, at most 120 bytes of UTF-8 cut at a whole character.
    void jobNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "morvelta_S-1042" << "morvelta_S-1042";
        QTest::newRow("any script") << QString::fromUtf8("morvelta_فاتورة 7") << QString::fromUtf8("morvelta_فاتورة 7");
        QTest::newRow("emoji kept whole") << QString::fromUtf8("morvelta_😀 ok") << QString::fromUtf8("morvelta_😀 ok");
        // Control characters vanish without leaving a space, so the letters on both sides join up.
        QTest::newRow("NUL") << QString("morvelta_S") + QChar(0) + "1" << "morvelta_S1";
        // The escape character goes but the printable [31m after it stays, as only single
        // characters are judged, not whole sequences. U+0085 is a line break and so becomes a
        // space.
        QTest::newRow("controls") << QString("a\x01\x1b[31mb\x7f") + QChar(0x85) + "c" << "a[31mb c";
        // The backslash and n written out are two ordinary characters and stay. The real CR LF
        // pair gives one space, and so does U+2028, the Unicode line separator.
        QTest::newRow("line breaks") << QString("morvelta_S-1\\nPAID\r\nin full") + QChar(0x2028) + "ok"
                                     << "morvelta_S-1\\nPAID in full ok";
        // A run of white space shrinks to one space, and at the end of the name it is trimmed
        // away.
        QTest::newRow("real newline and tabs") << "morvelta_\n\tS-1 \n" << "morvelta_ S-1";
        QTest::newRow("right-to-left override") << QString("morvelta_") + QChar(0x202E) + "fdp.exe" << "morvelta_fdp.exe";
        QString marks;
        QString letter = "a";
        // Puts a different letter after each of the twelve marks, a to l, so the result shows both
        // a mark that survived and a letter lost along with one.
        for (const char16_t mark : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069, 0x200E,
                                    0x200F, 0x061C}) {
            marks += QChar(mark) + letter;
            letter = QChar(letter.at(0).unicode() + 1);
        }
        QTest::newRow("every direction mark") << marks << "abcdefghijkl";
        // Half a pair is no character and has no valid UTF-8 form, so it is dropped.
        QTest::newRow("half a surrogate pair") << QString("a") + QChar(0xD83D) + "b" << "ab";
        // Unlike a file name, a job name has no fallback: when nothing readable is left, the
        // result is empty.
        QTest::newRow("only noise") << QString(QChar(0x202E)) + "\n\t" + QChar(0x200F) << "";
        // The 9 bytes of the prefix and 111 letters make exactly 120.
        QTest::newRow("300 bytes") << "morvelta_" + QString(300, 'x') << "morvelta_" + QString(111, 'x');
        // 9 bytes and 37 characters of 3 bytes each make 120, so the limit is reached without
        // splitting one.
        QTest::newRow("long CJK cut at a character")
            << "morvelta_" + QString(130, QChar(0x6F22)) << "morvelta_" + QString(37, QChar(0x6F22));
        // 30 emoji of 4 bytes each fill the 120 bytes.
        QTest::newRow("long emoji cut at a pair")
            << QString::fromUtf8("😀").repeated(40) << QString::fromUtf8("😀").repeated(30);
    }

    void jobNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString clean = FileExport::safeJobName(name);
        QCOMPARE(clean, expected);
        QVERIFY(clean.toUtf8().size() <= 120);
        QCOMPARE(FileExport::safeJobName(clean), clean); // cleaning twice changes nothing
    }

    // The share service gets the file in a fresh owner-only folder of the private temporary
    // folder; once it has answered, taken or refused, the file is gone.
    void deliverWritesIntoAFreshPrivateFolder()
    {
        QByteArray seen;
        bool ownerOnly = false;
        int asked = 0;
        // The file exists only while the share call is running, so its content and the rights of
        // its folder are captured in here and compared later.
        FakeChannel share(Channels::Share, [&](const QString &, const QVariant &args) -> QVariant {
            const QString path = args.toMap().value("path").toString();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                seen = f.readAll();
            const auto perms = QFileInfo(QFileInfo(path).absolutePath()).permissions();
            ownerOnly = !(perms & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::ExeOther));
            // The first two deliveries are accepted and the third throws, so one fake covers both
            // outcomes.
            if (++asked > 2)
                throw PlatformException(ChannelCodes::Unavailable);
            return QVariant(true);
        });
        QVERIFY(awaitTask(FileExport::deliver("%PDF-1.4", "../receipt 7.pdf", "application/pdf")));
        QCOMPARE(seen, QByteArray("%PDF-1.4"));
        QVERIFY(ownerOnly);
        QVERIFY(awaitTask(FileExport::deliver("%PDF-1.4", "../receipt 7.pdf", "application/pdf")));
        // The channel's exception turns into false here, and the file still has to be removed.
        QVERIFY(!awaitTask(FileExport::deliver("%PDF-1.4", "refused.pdf", "application/pdf")));
        QCOMPARE(share.methods(), QStringList({"shareFile", "shareFile", "shareFile"}));
        const QString first = share.calls.at(0).args.toMap().value("path").toString();
        const QString second = share.calls.at(1).args.toMap().value("path").toString();
        // The leading dots are gone, and the slash and the space have each become an underscore.
        QCOMPARE(QFileInfo(first).fileName(), QString("_receipt_7.pdf"));
        // The same name delivered twice lands in two folders, so one delivery cannot overwrite the
        // file of another.
        QVERIFY(QFileInfo(first).absolutePath() != QFileInfo(second).absolutePath());
        QVERIFY(QFileInfo(first).absolutePath().startsWith(PrivateTemp::folder() + '/'));
        QCOMPARE(share.calls.at(0).args.toMap().value("mimeType").toString(), QString("application/pdf"));
        // After two accepted deliveries and a refused one, neither files nor empty folders are
        // left behind.
        QCOMPARE(QDir(PrivateTemp::folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void deliverReportsAFailedShare()
    {
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable);
        });
        QVERIFY(!awaitTask(FileExport::deliver("x", "a.txt", "text/plain")));
    }

    // Every print goes one way: a private copy handed to the print channel under the job's
    // name, gone once it answered; handed over is told, a cancelled dialog is not, a failure
    // is thrown for the caller's error toast.
    void printTellsTheOutcome_data()
    {
        QTest::addColumn<QVariant>("answer"); // a string: the channel fails with that code
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("toast");
        // The text is looked up while the rows are built, which is after initTestCase() has set
        // the language, so it matches the toast shown later.
        QTest::newRow("handed over") << QVariant(true) << true << AppTranslations::I().tr("print.sent");
        QTest::newRow("cancelled") << QVariant(false) << false << QString();
        // A channel that returns nothing counts as not printed, just like a cancelled dialog.
        QTest::newRow("no answer") << QVariant() << false << QString();
        QTest::newRow("refused") << QVariant(QString(ChannelCodes::Unavailable)) << false << QString();
    }
    void printTellsTheOutcome()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, printed);
        QFETCH(QString, toast);
        QString path;
        QByteArray seen;
        bool ownerOnly = false;
        FakeChannel print(Channels::Print, [&](const QString &, const QVariant &args) -> QVariant {
            path = args.toMap().value("path").toString();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                seen = f.readAll();
            const auto perms = QFileInfo(QFileInfo(path).absolutePath()).permissions();
            ownerOnly = !(perms & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::ExeOther));
            // The row's string is thrown as the error code, and the same type check below decides
            // whether an exception is expected.
            if (answer.typeId() == QMetaType::QString)
                throw PlatformException(answer.toString());
            return answer;
        });
        // Unlike deliver(), print() lets the exception through with its code intact, so that the
        // caller can report it.
        if (answer.typeId() == QMetaType::QString)
            QCOMPARE(awaitThrows<PlatformException>(FileExport::print("%PDF-1.4", "../receipt 7.pdf", "Receipt 7")).code(),
                     answer.toString());
        else
            QCOMPARE(awaitTask(FileExport::print("%PDF-1.4", "../receipt 7.pdf", "Receipt 7")), printed);
        QCOMPARE(print.methods(), QStringList{"printPdf"});
        // The job's name is passed separately from the file name and keeps its capital and its
        // space.
        QCOMPARE(print.calls.at(0).args.toMap().value("name").toString(), QString("Receipt 7"));
        // The file name is built differently from deliver(), which turns the same input into
        // _receipt_7.pdf: here nothing takes the place of the removed characters.
        QCOMPARE(QFileInfo(path).fileName(), QString("receipt7.pdf"));
        QVERIFY(QFileInfo(path).absolutePath().startsWith(PrivateTemp::folder() + '/'));
        QCOMPARE(seen, QByteArray("%PDF-1.4"));
        QVERIFY(ownerOnly);
        // Checked for all four outcomes, so the copy must also be removed when the channel throws.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(Toast::I().message(), toast);
        // With no toast shown, the kind is still the empty value left by the reset in init().
        QCOMPARE(Toast::I().kind(), toast.isEmpty() ? QString() : QString("success"));
    }
};

QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"

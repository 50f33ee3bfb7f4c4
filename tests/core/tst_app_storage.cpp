// Local store rules: defaults, language choice, hidden announcements, drafts, sign-out
// clean-up, the credential store (also a locked one that answers late or not at all),
// unreadable containers and unfinished writes, and the private folder for temporary files.
#include "core/api/api_cache.h"
#include "core/storage/app_storage.h"
#include "core/storage/secrets_wait.h"
#include "core/storage/kv_store.h"
#include "core/storage/private_temp.h"
#include "core/utils/clock.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/late_secure_store.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

class TestAppStorage : public QObject
{
    Q_OBJECT

    QString m_dir;

    void reopen()
    {
        AppStorage::resetForTests();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
    }

    void wipe()
    {
        QDir(m_dir).removeRecursively();
        reopen();
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        m_dir = AppStorage::dataDir();
    }
    void init()
    {
        Clock::reset();
        AppStorage::setSystemLanguage({});
        wipe();
    }

    void defaults()
    {
        QCOMPARE(AppStorage::token(), QString());
        QVERIFY(!AppStorage::profile().has_value());
        QCOMPARE(AppStorage::themeMode(), QString("auto"));
        QCOMPARE(AppStorage::motion(), true);
        QCOMPARE(AppStorage::waMode(), QString());
        QCOMPARE(AppStorage::waAfterStatus(), true);
        QCOMPARE(AppStorage::buyMode(), QString("none"));
        QCOMPARE(AppStorage::printProfile(), QString("regular"));
        QCOMPARE(AppStorage::guideOff(), false);
        QCOMPARE(AppStorage::lastEmail(), QString());
        QCOMPARE(AppStorage::annHidden(), QList<int>());
        QCOMPARE(AppStorage::pushEnabled(), true);
    }

    void valuesSurviveAReopen()
    {
        awaitTask(AppStorage::setThemeMode("dark"));
        awaitTask(AppStorage::setProfile({{"user", QVariantMap{{"id", 7}}}}));
        awaitTask(AppStorage::setGuideOff(true));
        reopen();
        QCOMPARE(AppStorage::themeMode(), QString("dark"));
        QCOMPARE(AppStorage::profile()->value("user").toMap().value("id").toInt(), 7);
        QCOMPARE(AppStorage::guideOff(), true);
    }

    void locale_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored wins") << QVariant("tr") << "fr" << "tr";
        QTest::newRow("device french") << QVariant() << "fr" << "fr";
        QTest::newRow("device spanish") << QVariant() << "es" << "ar";
        QTest::newRow("stored unknown, device german") << QVariant("xx") << "de" << "de";
        QTest::newRow("stored unknown, device unknown") << QVariant("es") << "pt" << "ar";
    }
    void locale()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        AppStorage::setSystemLanguage(system);
        if (stored.isValid())
            awaitTask(AppStorage::setLocale(stored.toString()));
        QCOMPARE(AppStorage::locale(), expected);
    }

    void hideAnnKeepsThirtyOneNewestLast()
    {
        for (int id = 1; id <= 40; ++id)
            awaitTask(AppStorage::hideAnn(id));
        QList<int> expected;
        for (int id = 10; id <= 40; ++id)
            expected.append(id);
        QCOMPARE(AppStorage::annHidden(), expected);

        awaitTask(AppStorage::hideAnn(15)); // already there: moves to the end
        const QList<int> ids = AppStorage::annHidden();
        QCOMPARE(ids.size(), 31);
        QCOMPARE(ids.last(), 15);
        QCOMPARE(ids.count(15), 1);
    }

    void draftExpiry_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("kept");
        QTest::newRow("71 hours") << qint64(71) * 3600 * 1000 << true;
        QTest::newRow("exactly 72 hours") << AppStorage::kDraftMaxAgeMs << true;
        QTest::newRow("72 hours and 1 ms") << AppStorage::kDraftMaxAgeMs + 1 << false;
        QTest::newRow("73 hours") << qint64(73) * 3600 * 1000 << false;
    }
    void draftExpiry()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, kept);
        const QDateTime saved(QDate(2026, 3, 1), QTime(10, 0));
        Clock::setFixed(saved);
        awaitTask(AppStorage::setDraft("repair_add_0_0", {{"client", "Ali"}}));
        Clock::setFixed(saved.addMSecs(ageMs));
        const auto d = AppStorage::draft("repair_add_0_0");
        QCOMPARE(d.has_value(), kept);
        if (kept)
            QCOMPARE(d->value("client").toString(), QString("Ali"));
        else
            QVERIFY(!AppStorage::raw("draft_repair_add_0_0").isValid()); // removed when read
    }

    void draftWhoseFieldsAreNotAMapIsKept()
    {
        awaitTask(AppStorage::setRaw("draft_x", QVariantMap{{"t", Clock::nowMs()}, {"v", "text"}}));
        QVERIFY(!AppStorage::draft("x").has_value());
        QVERIFY(AppStorage::raw("draft_x").isValid());
    }

    void nullWritesRemoveKeys()
    {
        awaitTask(AppStorage::setOwnerToken(QString("owner")));
        awaitTask(AppStorage::setUpdateSkipped(QString("2.2.0")));
        QCOMPARE(AppStorage::ownerToken(), QString("owner"));
        awaitTask(AppStorage::setOwnerToken(std::nullopt));
        awaitTask(AppStorage::setUpdateSkipped(std::nullopt));
        QCOMPARE(AppStorage::ownerToken(), QString());
        QCOMPARE(AppStorage::updateSkipped(), QString());
        QVERIFY(!AppStorage::raw("owner_token").isValid());
        QVERIFY(!AppStorage::raw("update_skipped").isValid());
    }

    void clearSessionKeepsPreferences()
    {
        awaitTask(AppStorage::setToken("tok:1"));
        awaitTask(AppStorage::setOwnerToken(QString("own:1")));
        awaitTask(AppStorage::setProfile({{"user", QVariantMap{{"id", 1}}}}));
        awaitTask(AppStorage::setInstallationId("0123456789abcdef"));
        awaitTask(AppStorage::setPushEnabled(false));
        awaitTask(AppStorage::setLocale("de"));
        awaitTask(AppStorage::setDraft("a", {{"x", 1}}));
        ApiCache::write(ApiCache::key("repairs_list", {}), {{"data", QVariantList{}}});
        QVERIFY(!ApiCache::index().isEmpty());

        awaitTask(AppStorage::clearSession());
        QCOMPARE(AppStorage::token(), QString());
        QCOMPARE(AppStorage::ownerToken(), QString());
        QVERIFY(!AppStorage::profile().has_value());
        QVERIFY(ApiCache::index().isEmpty());
        QCOMPARE(AppStorage::installationId(), QString("0123456789abcdef"));
        QCOMPARE(AppStorage::pushEnabled(), false);
        QCOMPARE(AppStorage::locale(), QString("de"));
        QVERIFY(AppStorage::draft("a").has_value());
    }

    void storeFileIsOwnerOnly()
    {
        awaitTask(AppStorage::setLastEmail("a@b.c"));
        const auto perms = QFile::permissions(AppStorage::store().filePath());
        QVERIFY(perms & QFile::ReadOwner);
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
    }

    void corruptContainerStartsEmptyAndIsSetAside()
    {
        const QString path = AppStorage::store().filePath();
        auto corrupt = [&path] {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("{\"last_email\": \"a@b");
        };
        auto aside = [this] { return QDir(m_dir).entryList({"morvelta.json.bad-*"}, QDir::Files | QDir::Hidden); };
        const QDateTime start = QDateTime::currentDateTime();
        Clock::setFixed(start);
        awaitTask(AppStorage::setLastEmail("a@b.c"));
        corrupt();
        reopen();
        QCOMPARE(AppStorage::lastEmail(), QString());
        QCOMPARE(aside().size(), 1);
        // The set-aside copy holds the old data: owner-only.
        QCOMPARE(QFile::permissions(QDir(m_dir).filePath(aside().first()))
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        // A second bad container replaces the first copy.
        Clock::setFixed(start.addSecs(60));
        corrupt();
        reopen();
        QCOMPARE(aside().size(), 1);
        QVERIFY(aside().first().endsWith(QString::number(start.addSecs(60).toMSecsSinceEpoch())));

        // The store works again after the bad file was set aside.
        awaitTask(AppStorage::setLastEmail("x@y.z"));
        reopen();
        QCOMPARE(AppStorage::lastEmail(), QString("x@y.z"));
        QCOMPARE(aside().size(), 1);

        // Not kept forever.
        Clock::setFixed(start.addMSecs(KvStore::kSetAsideKeepMs + 120'000));
        reopen();
        QVERIFY(aside().isEmpty());
        QCOMPARE(AppStorage::lastEmail(), QString("x@y.z"));
        Clock::reset();
    }

    // A write killed between QSaveFile's temporary copy and its rename leaves the copy (with
    // the token, without a credential store): opening the store removes it.
    void unfinishedWritesAreRemovedOnOpen()
    {
        awaitTask(AppStorage::setLastEmail("a@b.c"));
        const QDir dir(m_dir);
        const QStringList left{"morvelta.json.Ab12Cd", "morvelta.json.zzzzzz", "morvelta_cache.json.q1W2e3"};
        const QStringList other{"morvelta.json.keep-1", "morvelta.json.notes", "other.json.Ab12Cd"};
        for (const QString &name : left + other) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"({"token": "tok:left"})");
        }
        reopen();
        for (const QString &name : left)
            QVERIFY2(!dir.exists(name), qPrintable(name));
        for (const QString &name : other)
            QVERIFY2(dir.exists(name), qPrintable(name));
        QCOMPARE(AppStorage::lastEmail(), QString("a@b.c"));
    }

    // Files on their way out live in this run's owner-only folder under the data folder; a
    // sign-out empties it, even of files still in use.
    void privateTempIsOwnerOnlyAndGoesAtSignOut()
    {
        const QString folder = PrivateTemp::folder();
        QVERIFY(folder.startsWith(m_dir + "/temp/"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        for (const QString &d : {folder, m_dir + "/temp"}) {
            const QFile::Permissions perms = QFile::permissions(d);
            QVERIFY2((perms & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                         == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                     qPrintable(d));
            QVERIFY2(!(perms & others), qPrintable(d));
        }
        const std::unique_ptr<QTemporaryFile> photo = PrivateTemp::write("jpeg", "photo", "jpg");
        QVERIFY(photo);
        QVERIFY(photo->fileName().startsWith(folder + '/'));
        QVERIFY(!(QFile::permissions(photo->fileName()) & others));
        const std::unique_ptr<QTemporaryDir> doc = PrivateTemp::newDir();
        QVERIFY(doc && doc->path().startsWith(folder + '/'));
        QFile inside(doc->filePath("morvelta_S-1.pdf"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        {
            // Gone with its object.
            const std::unique_ptr<QTemporaryFile> brief = PrivateTemp::write("x", "brief", "bin");
            QVERIFY(brief && QFile::exists(brief->fileName()));
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);

        awaitTask(AppStorage::setToken("tok:1"));
        awaitTask(AppStorage::clearSession());
        QVERIFY(!QFile::exists(photo->fileName()));
        QVERIFY(!QFile::exists(inside.fileName()));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // Still usable afterwards.
        QVERIFY(PrivateTemp::write("y", "next", "bin"));
    }

    // The start-up sweeps what ended runs left (their folders, their locks, stray files) and
    // leaves the folder of a run that is still going.
    void startSweepsWhatEndedRunsLeft()
    {
        const QString base = m_dir + "/temp";
        QVERIFY(QDir().mkpath(base + "/run-ended"));
        QVERIFY(QDir().mkpath(base + "/run-going"));
        QVERIFY(QDir().mkpath(base + "/run-unlocked"));
        for (const QString &f : {base + "/run-ended/photo-Ab12Cd.jpg", base + "/run-going/report.pdf",
                                 base + "/run-unlocked/x.jpg", base + "/loose.jpg"}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The lock of a run whose process has ended.
        QProcess ended;
        ended.start("true", {});
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        for (const QString &lock : {base + "/run-ended.lock", base + "/run-gone.lock"}) {
            QFile f(lock);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(pid) + "\n\n\n");
        }
        // A run still going holds its lock.
        QLockFile going(base + "/run-going.lock");
        going.setStaleLockTime(0);
        QVERIFY(going.tryLock(0));

        reopen();
        const QStringList kept = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(kept.contains("run-going") && kept.contains("run-going.lock"), qPrintable(kept.join(' ')));
        QVERIFY(QFile::exists(base + "/run-going/report.pdf"));
        for (const char *name : {"run-ended", "run-ended.lock", "run-gone.lock", "run-unlocked", "loose.jpg"})
            QVERIFY2(!kept.contains(name), qPrintable(name));
    }

    void tokensLiveInTheCredentialStoreWhenOneAnswers()
    {
        // A token left in the file by a run without a credential store moves over.
        awaitTask(AppStorage::setToken("file-token:1"));
        {
            FakeSecureStore secure;
            reopen();
            QVERIFY(AppStorage::secureTokens());
            QCOMPARE(AppStorage::token(), QString("file-token:1"));
            QCOMPARE(secure.values.value("token"), QString("file-token:1"));
            QVERIFY(!AppStorage::raw("token").isValid());

            awaitTask(AppStorage::setToken("new:2"));
            QCOMPARE(secure.values.value("token"), QString("new:2"));
            QFile f(AppStorage::store().filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains("new:2"));

            awaitTask(AppStorage::clearSession());
            QVERIFY(!secure.values.contains("token"));
        }
        reopen(); // no credential store any more: falls back to the file
        QVERIFY(!AppStorage::secureTokens());
    }

    // Signing out while the keyring is locked (its prompt dismissed) leaves the old token in
    // it; the signed-out mark keeps that token from signing anyone in at the next start,
    // where it is deleted once the store answers. A sign-in the store refuses is for this
    // run only and keeps the mark.
    void signedOutMarkOutlivesALockedStore()
    {
        LateSecureStore secure(LateSecureStore::Answer);
        secure.values.insert("token", "old:1");
        reopen();
        QCOMPARE(AppStorage::token(), QString("old:1"));
        QVERIFY(!AppStorage::signedOutMark());

        // Sign-out with the keyring locked: forgotten here at once, refused by the store.
        secure.setMode(LateSecureStore::Hold);
        QCoro::Task<void> signingOut = AppStorage::clearSession();
        QVERIFY(AppStorage::signedOutMark());
        QCOMPARE(AppStorage::token(), QString());
        QCOMPARE(secure.waiting, 1);
        secure.setMode(LateSecureStore::Refuse);
        awaitTask(std::move(signingOut));
        QCOMPARE(secure.values.value("token"), QString("old:1"));

        // The next start: the store answers late with the old token.
        secure.setMode(LateSecureStore::Hold);
        AppStorage::resetForTests();
        AppStorage::start();
        QVERIFY(AppStorage::isOpen());
        QVERIFY(!AppStorage::secretsKnown());
        QCOMPARE(AppStorage::token(), QString());
        QVERIFY(AppStorage::signedOutMark()); // read from the file, before the store answers
        secure.setMode(LateSecureStore::Answer);
        awaitTask(AppStorage::secretsReady());
        QCOMPARE(AppStorage::token(), QString());
        QTRY_VERIFY(!secure.values.contains("token"));
        QVERIFY(secure.calls.contains("delete token"));

        // A kept sign-in clears the mark...
        QVERIFY(awaitTask(AppStorage::setToken("new:2")));
        QVERIFY(!AppStorage::signedOutMark());
        QCOMPARE(secure.values.value("token"), QString("new:2"));

        // ...one the store refuses is used for this run only, and the mark stays.
        awaitTask(AppStorage::clearSession());
        secure.values.insert("token", "new:2"); // as if the removal had been missed
        secure.setMode(LateSecureStore::Refuse);
        QVERIFY(!awaitTask(AppStorage::setToken("new:3")));
        QCOMPARE(AppStorage::token(), QString("new:3"));
        QVERIFY(AppStorage::signedOutMark());
        secure.setMode(LateSecureStore::Answer);
        reopen();
        QCOMPARE(AppStorage::token(), QString());
        QTRY_VERIFY(!secure.values.contains("token"));
    }

    // A store that has not answered within its wait is gone on without: tokens set meanwhile
    // stay in memory (not kept) and reach the store once it answers; what it held is not
    // used in this run, and a token it held through a sign-out is deleted.
    void aStoreThatAnswersTooLate_data()
    {
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("tokenNow");
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing") << QStringList{} << "" << "old:1";
        QTest::newRow("signed in") << QStringList{"new:2"} << "new:2" << "new:2";
        QTest::newRow("signed out") << QStringList{""} << "" << "";
        QTest::newRow("signed in and out") << QStringList{"new:2", ""} << "" << "";
    }
    void aStoreThatAnswersTooLate()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, tokenNow);
        QFETCH(QString, stored);
        LateSecureStore secure(LateSecureStore::Hold);
        secure.values.insert("token", "old:1");
        SecretsWait::setLimitMs(150);
        AppStorage::resetForTests();
        AppStorage::start();
        QVERIFY(!awaitTask(SecretsWait::inTime(), 3000));
        QCOMPARE(AppStorage::token(), QString());
        for (const QString &token : meanwhile) {
            if (token.isEmpty()) {
                awaitTask(AppStorage::clearSession(), 3000);
            } else {
                QVERIFY(!awaitTask(AppStorage::setToken(token), 3000)); // not kept yet
            }
        }
        QCOMPARE(AppStorage::token(), tokenNow);
        QCOMPARE(secure.values.value("token"), QString("old:1"));

        secure.setMode(LateSecureStore::Answer);
        QTRY_VERIFY(AppStorage::secretsKnown());
        QTRY_COMPARE(secure.values.value("token"), stored);
        QCOMPARE(AppStorage::token(), tokenNow);
        QVERIFY(!AppStorage::raw("token").isValid());

        SecretsWait::setLimitMs(4000);
        reopen();
        QCOMPARE(AppStorage::token(), stored);
    }

    // A store that locks after it answered: a sign-out does not wait on it, and the token it
    // may still hold is not used at the next start.
    void signOutDoesNotWaitForAStoreThatLocked()
    {
        LateSecureStore secure(LateSecureStore::Answer);
        secure.values.insert("token", "old:1");
        reopen();
        QCOMPARE(AppStorage::token(), QString("old:1"));
        SecretsWait::setLimitMs(150);
        secure.setMode(LateSecureStore::Hold);
        awaitTask(AppStorage::clearSession(), 3000);
        QCOMPARE(AppStorage::token(), QString());
        QVERIFY(AppStorage::signedOutMark());

        // The store comes back and answers the deletes it held.
        secure.setMode(LateSecureStore::Answer);
        QTRY_COMPARE(secure.waiting, 0);
        SecretsWait::setLimitMs(4000);
        reopen();
        QCOMPARE(AppStorage::token(), QString());
        QTRY_VERIFY(!secure.values.contains("token"));
    }

    // A token written to the file while the store did not answer is newer than what the
    // store holds: it wins when the store is back.
    void fileTokenFromARunWithoutTheStoreWins()
    {
        LateSecureStore secure(LateSecureStore::Refuse);
        secure.values.insert("token", "older:1");
        reopen();
        QVERIFY(!AppStorage::secureTokens());
        QVERIFY(awaitTask(AppStorage::setToken("newer:2")));
        secure.setMode(LateSecureStore::Answer);
        reopen();
        QVERIFY(AppStorage::secureTokens());
        QCOMPARE(AppStorage::token(), QString("newer:2"));
        QTRY_COMPARE(secure.values.value("token"), QString("newer:2"));
        QTRY_VERIFY(!AppStorage::raw("token").isValid());
    }
};

QTEST_MAIN(TestAppStorage)
#include "tst_app_storage.moc"

// The offline answer cache: keys, what is cacheable, eviction by write order, secrets kept
// off disk, and the owner-only container.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/storage/kv_store.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

// Drives the static cache directly for key building, admission, eviction and corrupt entries, and
// goes through the real client and a local test service to see what a fetched answer leaves on
// disk. Cache and token are shared by the whole process, so the setup before each test empties the
// one and resets the other, and a test may change either freely. A key depends on the token
// current when it is built, so tests set the token first, then build the key, then write or read
// with it.
class TestApiCache : public QObject
{
    Q_OBJECT

    TestService service;

    // Works out the expected account prefix independently of the cache: 16 hex characters, which
    // is the first 8 bytes of the SHA-256 digest.
    static QString account(const QString &part)
    {
        return QString::fromLatin1(QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
    }

    // Qt Test runs this before each test function and again before each data row. Eviction counts
    // therefore start from an empty index, and a token changed by one test does not carry over to
    // the next.
    void init()
    {
        awaitTask(ApiCache::clear());
        awaitTask(AppStorage::setToken(QStringLiteral("acct42:s3cret")));
    }

    void keys()
    {
        // The entries are given unsorted on purpose. "Zeta" must come first because Z (0x5A) sorts
        // below l (0x6C); a case-insensitive sort would put it last.
        const QString key = ApiCache::key("repairs_list", {{"status", "pending"}, {"page", 1}, {"Zeta", "z"}, {"limit", 25}});
        // Plain character-code order: upper case before lower case.
        QCOMPARE(key, account("acct42") + "|repairs_list|Zeta=z&limit=25&page=1&status=pending");
        // Only the part of the token before the colon goes into the hash, so a new secret for the
        // same account still finds its old entries.
        QVERIFY(!key.contains("s3cret"));
        QCOMPARE(account("acct42").size(), 16);

        // Same entries given in another order share a key.
        QVariantMap a;
        a.insert("b", 2);
        a.insert("a", 1);
        QVariantMap b;
        b.insert("a", 1);
        b.insert("b", 2);
        QCOMPARE(ApiCache::key("dashboard", a), ApiCache::key("dashboard", b));

        QCOMPARE(ApiCache::key("dashboard", {}), account("acct42") + "|dashboard|");
        // A token without ":" is its own account part.
        awaitTask(AppStorage::setToken(QStringLiteral("plain")));
        QCOMPARE(ApiCache::key("dashboard", {}), account("plain") + "|dashboard|");
        // With no token the account part is empty rather than a hash of empty text, so the key
        // starts with the separator.
        awaitTask(AppStorage::setToken(QString()));
        QCOMPARE(ApiCache::key("dashboard", {}), QString("|dashboard|"));
    }

    // Being signed out does not switch caching off: a key with an empty account part works for
    // both write and read.
    void noTokenStillCaches()
    {
        awaitTask(AppStorage::setToken(QString()));
        const QString key = ApiCache::key("dashboard", {});
        ApiCache::write(key, {{"today", 2}});
        QCOMPARE(ApiCache::read(key).value().value("today"), QVariant(2));
    }

    // Two conditions must hold together: the endpoint is listed, and the page is absent or equal
    // to 1. The page counts the same as a number or as text, and page 1 does not admit an unlisted
    // endpoint.
    void cacheable_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QVariantMap>("query");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no query") << "dashboard" << QVariantMap() << true;
        QTest::newRow("no page") << "repairs_list" << QVariantMap{{"status", "x"}} << true;
        QTest::newRow("page 1") << "repairs_list" << QVariantMap{{"page", 1}} << true;
        QTest::newRow("page text 1") << "repairs_list" << QVariantMap{{"page", "1"}} << true;
        QTest::newRow("page 2") << "repairs_list" << QVariantMap{{"page", 2}} << false;
        QTest::newRow("page text 2") << "customers_list" << QVariantMap{{"page", "2"}} << false;
        QTest::newRow("not listed") << "ping" << QVariantMap() << false;
        QTest::newRow("not listed page 1") << "notifications_list" << QVariantMap{{"page", 1}} << false;
        QTest::newRow("referral") << "referral" << QVariantMap() << true;
    }

    void cacheable()
    {
        QFETCH(QString, endpoint);
        QFETCH(QVariantMap, query);
        QFETCH(bool, expected);
        QCOMPARE(ApiCache::cacheable(endpoint, query), expected);
    }

    void evictionFollowsWriteOrder()
    {
        // Pins the size of the endpoint list, so adding or removing a cacheable endpoint means
        // updating this number too.
        QCOMPARE(ApiCache::endpoints().size(), 19);
        auto keyOf = [](int i) { return ApiCache::key("repairs_detail", {{"id", i}}); };
        // Writes 121 distinct keys against a limit of 120, so exactly one, the first written, has
        // to go. It must leave the index and the stored box alike.
        for (int i = 0; i < 121; ++i)
            ApiCache::write(keyOf(i), {{"n", i}});
        QCOMPARE(ApiCache::index().size(), 120);
        QVERIFY(!ApiCache::read(keyOf(0)));
        QVERIFY(!ApiCache::box().contains(keyOf(0)));
        QCOMPARE(ApiCache::index().first(), keyOf(1));

        // Reading does not move a key; writing it again moves it to the end without growth.
        QVERIFY(ApiCache::read(keyOf(1)));
        // The write order was 1, 2, 3 ... 120 and becomes 1, 3 ... 120, 2. Adding 121 then pushes
        // out 1, while 2 survives through its rewrite.
        ApiCache::write(keyOf(2), {{"n", 2}, {"again", true}});
        QCOMPARE(ApiCache::index().size(), 120);
        QCOMPARE(ApiCache::index().last(), keyOf(2));
        ApiCache::write(keyOf(121), {{"n", 121}});
        QVERIFY(!ApiCache::read(keyOf(1))); // oldest written, though read most recently
        QVERIFY(ApiCache::read(keyOf(2)));
        QVERIFY(ApiCache::read(keyOf(3)));
    }

    void clearEmptiesEverything()
    {
        ApiCache::write(ApiCache::key("dashboard", {}), {{"a", 1}});
        awaitTask(ApiCache::clear());
        QVERIFY(ApiCache::index().isEmpty());
        QVERIFY(ApiCache::box().all().isEmpty());
    }

    void corruptEntryReadsAsAbsent()
    {
        const QString key = ApiCache::key("dashboard", {});
        // Goes straight to the box, past the normal write, to plant text that does not parse. The
        // second case is valid JSON but an array, and only an object counts as an answer.
        awaitTask(ApiCache::box().put(key, QStringLiteral("{broken")));
        QVERIFY(!ApiCache::read(key));
        awaitTask(ApiCache::box().put(key, QStringLiteral("[1,2]")));
        QVERIFY(!ApiCache::read(key));
    }

    void cachedAnswersKeepNoUnlockSecrets_data()
    {
        // Tickets carry the device PIN and pattern wherever they appear in an answer.
        const QVariantMap ticket{{"r_id", 7}, {"pass", "4711"}, {"pattern", "0,1,2,5"}, {"device", "Phone"}};
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QVariantMap>("answer");
        // The rows place the fields directly in an object, in lists, in a list inside a list, and
        // several objects deep, so stripping only the top level would fail.
        QTest::newRow("repairs_detail") << "repairs_detail"
                                        << QVariantMap{{"repair", ticket},
                                                       {"parts", QVariantList{QVariantMap{{"pass", "4711"}, {"name", "Screen"}}}}};
        QTest::newRow("repairs_list") << "repairs_list" << QVariantMap{{"data", QVariantList{ticket, ticket}}};
        QTest::newRow("dashboard") << "dashboard"
                                   << QVariantMap{{"recent", QVariantMap{{"repairs", QVariantList{ticket}}}},
                                                  {"nested", QVariantList{QVariantList{ticket}}}};
        QTest::newRow("customers_detail") << "customers_detail"
                                          << QVariantMap{{"customer", QVariantMap{{"id", 3}, {"repairs", QVariantList{ticket}}}}};
    }

    // Through the real client: what reaches the cache file has no "pass" or "pattern" at any depth.
    void cachedAnswersKeepNoUnlockSecrets()
    {
        QFETCH(QString, endpoint);
        QFETCH(QVariantMap, answer);
        service.on(endpoint, TestReply::ok(answer));
        // Requested without a query, so the answer is stored under the key with an empty query
        // that is read back below.
        const QVariantMap got = awaitTask(ApiClient::I().get(endpoint));
        QVERIFY(QJsonDocument::fromVariant(got).toJson().contains("4711")); // the caller still sees it

        QFile f(ApiCache::box().filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray disk = f.readAll();
        // Shows that the answer really reached the file. Without this, the checks for missing
        // values would also pass on an empty cache.
        QVERIFY(disk.contains("Phone") || disk.contains("Screen"));
        QVERIFY2(!disk.contains("4711"), disk.constData());
        QVERIFY2(!disk.contains("0,1,2,5"), disk.constData());
        // Each answer is stored as JSON text inside a JSON file, so its quotes appear on disk with
        // a backslash before them. The answer read back is unwrapped, so the checks below look for
        // plain quotes.
        QVERIFY(!disk.contains("\\\"pass\\\"") && !disk.contains("\\\"pattern\\\""));
        const QVariantMap cached = ApiCache::read(ApiCache::key(endpoint, {})).value();
        QVERIFY(!QJsonDocument::fromVariant(cached).toJson().contains("\"pass\""));
        QVERIFY(!QJsonDocument::fromVariant(cached).toJson().contains("\"pattern\""));
    }

    void containerIsOwnerOnly()
    {
        ApiCache::write(ApiCache::key("dashboard", {}), {{"a", 1}});
        const QFileInfo file(ApiCache::box().filePath());
        QVERIFY(file.exists());
        QCOMPARE(file.fileName(), QString("morvelta_cache.json"));
        // Masks out the owner bits and expects nothing left: mode 0600 gives 0, while 0644 would
        // leave 0044 and fail.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        const QFileInfo dir(file.absolutePath());
        // For the directory the execute bit matters, as it is what lets others reach files inside
        // by name; 0700 passes and 0755 does not.
        QCOMPARE(dir.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
        // The cache has a file of its own, apart from the store that holds the app's other data.
        QVERIFY(file.absoluteFilePath() != AppStorage::store().filePath());
    }
};

QTEST_MAIN(TestApiCache)
#include "tst_api_cache.moc"

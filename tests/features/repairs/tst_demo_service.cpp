// The demo service follows what the user does: its list holds as many tickets as asked,
// dated back from the demo's day; status labels and its own words follow the request's
// language; notifications open tickets that exist; prepared messages go to the customer's
// own phone.
#include "core/i18n/app_translations.h"
#include "support/demo_data.h"
#include "support/demo_desk.h"
#include "support/demo_repairs.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTest>

class TestDemoService : public QObject
{
    Q_OBJECT

    TestService service;
    QNetworkAccessManager nam;

    // One request to the demo as the client sends it, in `lang`; the decoded answer.
    QVariantMap ask(const QString &endpoint, const QVariantMap &query, const QString &lang = "en",
                    const QVariantMap &body = {})
    {
        QUrl url(service.base() + "app/api_mobile/" + endpoint + ".php");
        QUrlQuery q;
        for (auto it = query.cbegin(); it != query.cend(); ++it)
            q.addQueryItem(it.key(), it.value().toString());
        url.setQuery(q);
        QNetworkRequest req(url);
        req.setRawHeader("X-Lang", lang.toUtf8());
        QNetworkReply *reply = nullptr;
        if (body.isEmpty()) {
            reply = nam.get(req);
        } else {
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            reply = nam.post(req, QJsonDocument::fromVariant(body).toJson());
        }
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished() && !done.wait(10000))
            return {};
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
    }
    QVariantMap post(const QString &endpoint, const QVariantMap &body, const QString &lang = "en")
    {
        return ask(endpoint, {}, lang, body);
    }
    QVariantList rows(const QVariantMap &query, const QString &lang = "en")
    {
        return ask("repairs_list", query, lang).value("data").toList();
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(service.start());
    }

    void init()
    {
        service.clearScripts();
        DemoData::install(service);
    }

    void cleanup() { TestEnv::init(); }

    // What `--tickets N` of the standalone service gives: a list of N tickets.
    void ticketCountSizesTheList_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("seven") << 7;
        QTest::newRow("default") << 320;
        QTest::newRow("ten thousand") << 10000;
    }
    void ticketCountSizesTheList()
    {
        QFETCH(int, count);
        service.clearScripts();
        DemoData::install(service, count);
        const QVariantMap answer = ask("repairs_list", {{"page", 1}, {"limit", 25}});
        QCOMPARE(answer.value("counts").toMap().value("all").toInt(), count);
        QCOMPARE(answer.value("pagination").toMap().value("total").toInt(), count);
        QCOMPARE(answer.value("data").toList().size(), std::min(count, 25));
        if (count > 0) {
            // The last page holds the oldest ticket, and it opens.
            const int pages = answer.value("pagination").toMap().value("pages").toInt();
            const QVariantList last = rows({{"page", pages}, {"limit", 25}});
            QVERIFY(!last.isEmpty());
            const QVariantMap oldest = last.last().toMap();
            QVERIFY(ask("repairs_detail", {{"id", oldest.value("r_id")}}).value("success").toBool());
        }
    }

    // The tickets are dated back from the demo's day: the newest was taken in that day, the
    // oldest within the last year and a half, only tickets due before it are overdue, and a
    // repair delivered last week is still under warranty.
    void datesFollowTheDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::newRow("fixed") << QDateTime(QDate(2031, 3, 14), QTime(16, 30));
        QTest::newRow("today") << QDateTime();
    }
    void datesFollowTheDay()
    {
        QFETCH(QDateTime, now);
        DemoRepairs::setNow(now);
        const QDate day = now.isValid() ? now.date() : QDate::currentDate();
        service.clearScripts();
        DemoData::install(service);
        auto created = [](const QVariantMap &t) {
            return QDateTime::fromString(t.value("created").toString(), "yyyy-MM-dd HH:mm:ss");
        };
        const QVariantMap newest = rows({{"page", 1}, {"limit", 1}}).first().toMap();
        QVERIFY(qAbs(created(newest).date().daysTo(day)) <= 1);
        const QVariantMap oldest = rows({{"page", 1}, {"limit", 1}, {"sort", "oldest"}}).first().toMap();
        const qint64 age = created(oldest).date().daysTo(day);
        QVERIFY2(age > 300 && age < 600, qPrintable(QString::number(age)));

        int overdue = 0;
        for (const QVariant &v : rows({{"page", 1}, {"limit", 200}, {"overdue", 1}})) {
            const QDate due = QDate::fromString(v.toMap().value("due_at").toString().left(10), "yyyy-MM-dd");
            QVERIFY(due < day);
            ++overdue;
        }
        QVERIFY(overdue > 0);

        bool underWarranty = false;
        for (const QVariant &v : rows({{"page", 1}, {"limit", 200}, {"status", "delivered"}})) {
            if (created(v.toMap()).date().daysTo(day) > 7)
                continue;
            const QVariantMap detail = ask("repairs_detail", {{"id", v.toMap().value("r_id")}});
            const QVariantMap w = detail.value("repair").toMap().value("warranty").toMap();
            QVERIFY(w.value("active").toBool());
            QVERIFY(QDate::fromString(w.value("end").toString(), "yyyy-MM-dd") > day);
            underWarranty = true;
        }
        QVERIFY(underWarranty);
    }

    // Status labels in the list, the detail, a status change and the print data are the
    // app's own words in the request's language; so are the print captions.
    void labelsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString &l : AppTranslations::kLanguages)
            QTest::newRow(qPrintable(l)) << l;
    }
    void labelsFollowTheLanguage()
    {
        QFETCH(QString, lang);
        const QHash<QString, QString> words = AppTranslations::I().table(lang);
        const QVariantList list = rows({{"page", 1}, {"limit", 50}}, lang);
        QVERIFY(!list.isEmpty());
        for (const QVariant &v : list) {
            const QVariantMap t = v.toMap();
            QCOMPARE(t.value("status_label").toString(), words.value("status." + t.value("status").toString()));
        }
        const qint64 id = list.first().toMap().value("r_id").toLongLong();
        const QVariantMap changed = post("repairs_update_status", {{"repair_id", id}, {"status", "ready"}}, lang);
        QCOMPARE(changed.value("status_label").toString(), words.value("status.ready"));
        const QVariantMap detail = ask("repairs_detail", {{"id", id}}, lang);
        QCOMPARE(detail.value("repair").toMap().value("status_label").toString(), words.value("status.ready"));
        const QVariantMap print = ask("repairs_print", {{"id", id}}, lang);
        QCOMPARE(print.value("repair").toMap().value("status_label").toString(), words.value("status.ready"));
        QCOMPARE(print.value("labels").toMap().value("fields").toMap().value("status").toString(),
                 words.value("repair.status"));
        QCOMPARE(print.value("dir").toString(), lang == "ar" ? QString("rtl") : QString("ltr"));
        if (lang == "ar") {
            // The demo's own words too: no English left in the printed captions and texts.
            QCOMPARE(print.value("labels").toMap().value("footer_default").toString(), QString("شكراً لثقتكم"));
            QVERIFY(!print.value("repair").toMap().value("warranty").toString().contains("days"));
        }
    }

    // Every notification about a repair opens a ticket of the demo; the ready one names the
    // ticket's own customer and device, in the request's language.
    void notificationsOpenExistingTickets()
    {
        const QVariantList list = ask("notifications_list", {{"page", 1}, {"limit", 50}}, "ar").value("data").toList();
        int repairs = 0;
        for (const QVariant &v : list) {
            const QVariantMap n = v.toMap();
            const QVariantMap data = n.value("data").toMap();
            if (data.value("go") != "repair")
                continue;
            ++repairs;
            const QVariantMap detail = ask("repairs_detail", {{"id", data.value("id")}});
            QVERIFY2(detail.value("success").toBool(), qPrintable(data.value("id").toString()));
            if (n.value("level") != "success")
                continue;
            const QVariantMap t = detail.value("repair").toMap();
            QCOMPARE(t.value("status").toString(), QString("ready"));
            QCOMPARE(n.value("title").toString(), QString("الإصلاح جاهز"));
            QVERIFY(n.value("body").toString().contains(t.value("client").toMap().value("name").toString()));
            QVERIFY(n.value("body").toString().contains(t.value("device_title").toString()));
        }
        QVERIFY(repairs > 0);
        const QVariantMap unread = ask("notifications_unread", {{"since_id", 0}});
        for (const QVariant &v : unread.value("latest").toList()) {
            const QVariantMap data = v.toMap().value("data").toMap();
            if (data.value("go") == "repair")
                QVERIFY(ask("repairs_detail", {{"id", data.value("id")}}).value("success").toBool());
        }
    }

    // Prepared messages go to the ticket's own customer; a walk-in without a customer gets
    // no message link.
    void messagesUseTheCustomersPhone()
    {
        QVariantMap withClient, walkIn;
        for (const QVariant &v : rows({{"page", 1}, {"limit", 50}})) {
            const QVariantMap t = v.toMap();
            QVariantMap &slot = t.value("client").toMap().isEmpty() ? walkIn : withClient;
            if (slot.isEmpty())
                slot = t;
        }
        QVERIFY(!withClient.isEmpty() && !walkIn.isEmpty());
        const QString phone = DemoDesk::digits(withClient.value("client").toMap().value("phone").toString());
        QVERIFY(phone.size() >= 8);
        const QString link = "https://wa.me/" + phone + "?text=";
        const qint64 id = withClient.value("r_id").toLongLong();

        const QVariantMap detail = ask("repairs_detail", {{"id", id}});
        QCOMPARE(detail.value("whatsapp").toMap().value("phone").toString(), phone);
        QVERIFY(detail.value("whatsapp").toMap().value("current").toMap().value("url").toString().startsWith(link));
        const QVariantMap changed = post("repairs_update_status", {{"repair_id", id}, {"status", "awaiting"}});
        QVERIFY(changed.value("whatsapp").toMap().value("current").toMap().value("url").toString().startsWith(link));
        const QVariantMap approval = post("repairs_approval_request", {{"repair_id", id}, {"mode", "price"}, {"price", "80"}});
        QVERIFY(approval.value("wa").toString().startsWith(link));
        QCOMPARE(ask("repairs_print", {{"id", id}}).value("wa").toMap().value("phone").toString(), phone);
        // The price asked for is the ticket's total now.
        QCOMPARE(ask("repairs_detail", {{"id", id}}).value("repair").toMap().value("total").toDouble(), 80.0);

        const qint64 walkInId = walkIn.value("r_id").toLongLong();
        const QVariantMap none = post("repairs_update_status", {{"repair_id", walkInId}, {"status", "ready"}});
        QVERIFY(none.value("success").toBool());
        QCOMPARE(none.value("whatsapp").toMap().value("current").toMap().value("url").toString(), QString());
        QCOMPARE(ask("repairs_print", {{"id", walkInId}}).value("wa").toMap().value("phone").toString(), QString());
    }

    // Parts used on a ticket: an added part shows on it with its cost and leaves the stock;
    // one taken back to stock leaves the ticket and returns its units; closing a repair with
    // its parts back empties its list. Nothing of it touches another ticket.
    void partsFollowTheTicket()
    {
        const QVariantList list = rows({{"page", 1}, {"limit", 2}, {"status", "pending"}});
        QCOMPARE(list.size(), 2);
        const qint64 id = list.at(0).toMap().value("r_id").toLongLong();
        const qint64 other = list.at(1).toMap().value("r_id").toLongLong();
        auto stockOf = [this](int partId) {
            for (const QVariant &v : post("repairs_parts", {{"action", "search"}, {"q", ""}}).value("items").toList())
                if (v.toMap().value("part_id").toInt() == partId)
                    return v.toMap().value("quantity").toInt();
            return -1;
        };
        const int before = stockOf(502);
        const QVariantList partsBefore = ask("repairs_detail", {{"id", id}}).value("parts").toList();
        QVERIFY(post("repairs_parts", {{"action", "add"}, {"repair_id", id}, {"part_id", 502}, {"qty", 2}})
                    .value("success").toBool());
        QVariantMap detail = ask("repairs_detail", {{"id", id}});
        const QVariantList parts = detail.value("parts").toList();
        QCOMPARE(parts.size(), partsBefore.size() + 1);
        const QVariantMap line = parts.last().toMap();
        QCOMPARE(line.value("name").toString(), QString("iPhone 13 battery"));
        QCOMPARE(line.value("qty").toInt(), 2);
        QCOMPARE(line.value("cost").toDouble(), 44.0);
        QCOMPARE(detail.value("parts_cost").toDouble(), 44.0);
        QCOMPARE(stockOf(502), before - 2);
        QCOMPARE(ask("repairs_detail", {{"id", other}}).value("parts").toList().size(), 0);

        const QVariantMap options = post("repairs_parts", {{"action", "remove_options"}, {"repair_id", id}, {"rp_id", line.value("rp_id")}});
        QCOMPARE(options.value("part").toMap().value("name").toString(), QString("iPhone 13 battery"));
        QVERIFY(post("repairs_parts", {{"action", "remove"}, {"repair_id", id}, {"rp_id", line.value("rp_id")},
                                       {"dest", "stock"}, {"note", ""}})
                    .value("success").toBool());
        QCOMPARE(ask("repairs_detail", {{"id", id}}).value("parts").toList().size(), partsBefore.size());
        QCOMPARE(stockOf(502), before);

        // A cancelled repair asks for its closing figures, with its parts counted.
        post("repairs_parts", {{"action", "add"}, {"repair_id", id}, {"part_id", 504}, {"qty", 3}});
        const QVariantMap refused = post("repairs_update_status", {{"repair_id", id}, {"status", "cancelled"}});
        QCOMPARE(refused.value("message").toString(), QString("need_close"));
        QCOMPARE(refused.value("parts").toInt(), 1);
        const int protectors = stockOf(504);
        QVERIFY(post("repairs_update_status", {{"repair_id", id}, {"status", "cancelled"}, {"close_fee", 0},
                                               {"close_refund", 1}, {"close_parts", 1}})
                    .value("success").toBool());
        detail = ask("repairs_detail", {{"id", id}});
        QCOMPARE(detail.value("parts").toList().size(), 0);
        QCOMPARE(stockOf(504), protectors + 3);
        QCOMPARE(detail.value("repair").toMap().value("status").toString(), QString("cancelled"));
        QCOMPARE(detail.value("status_log").toList().last().toMap().value("status").toString(), QString("cancelled"));
    }
};

QTEST_MAIN(TestDemoService)
#include "tst_demo_service.moc"

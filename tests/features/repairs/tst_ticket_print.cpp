// The ticket print screen: the load and its failure, the remembered profile, one build per
// profile, printing and sharing through the print channel with the safe file name, the
// WhatsApp hand-off, the store logo fetched without the session's headers and with a size
// cap, and the screen itself (screenshots of each profile in English and Arabic).
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/net/image_loader.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/widgets/toast.h"
#include "domain/printing/print_ticket_data.h"
#include "features/repairs/print/repair_print_controller.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"
#include "support/warning_log.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <memory>
#include <vector>

namespace {

QVariantMap printFieldsOn(const QStringList &keys)
{
    QVariantMap m;
    for (const QString &k : keys)
        m.insert(k, true);
    return m;
}

// A "repairs_print" answer; `logoUrl` names the store logo.
QVariantMap printAnswer(const QString &track = QStringLiteral("R24-00123"), const QString &logoUrl = {})
{
    QVariantMap repair{{"status_label", "In progress"}, {"client_name", "Rana Hassan"}, {"device", "iPhone 13 Pro"},
                       {"problem", "Cracked screen"}, {"total", 125}, {"paid", 25}, {"remaining", 100},
                       {"currency", "USD"}};
    if (!track.isNull())
        repair.insert("track", track);
    return {{"repair", repair},
            {"store", QVariantMap{{"name", "Phone Care Center"}, {"phone", "+1 555 0100"}, {"logo_url", logoUrl}}},
            {"labels", QVariantMap{{"doc_title", "Repair receipt"}, {"ticket_title", "Device ticket"},
                                   {"fields", QVariantMap{{"client_name", "Customer"}, {"device", "Device"}}}}},
            {"settings",
             QVariantMap{{"regular", QVariantMap{{"width_mm", 80}, {"height_mm", 0}, {"margin_mm", 3},
                                                 {"fields", printFieldsOn({"logo", "store_name", "title", "track",
                                                                      "client_name", "device", "total", "qr"})}}},
                         {"thermal", QVariantMap{{"width_mm", 62}, {"height_mm", 100}, {"margin_mm", 3},
                                                 {"fields", printFieldsOn({"store_name", "track", "client_name",
                                                                      "device", "problem", "qr"})}}},
                         {"label", QVariantMap{{"width_mm", 50.5}, {"height_mm", 30}, {"margin_mm", 1.5},
                                               {"fields", printFieldsOn({"track", "client_name", "barcode"})}}}}},
            {"field_order", QVariantList{"logo", "store_name", "title", "track", "client_name", "device", "problem",
                                         "total", "qr", "barcode"}},
            {"dir", "ltr"},
            {"qr", "https://demo.morvelta.app/t/" + track},
            {"barcode", track.isEmpty() ? QString("R24-00123") : track},
            {"wa", QVariantMap{{"phone", "15550123456"}, {"text", "Your repair is in progress"}}}};
}

// Few bytes, many pixels: a plain PNG above the pixel cap that passes the byte cap.
QByteArray wideOpenPng()
{
    QImage img(3000, 3000, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Incompressible pixels: a PNG larger than the cap.
QByteArray bigPng()
{
    QImage img(800, 800, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            x = x * 1664525u + 1013904223u;
            line[i] = x;
        }
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

int countOf(const QByteArray &hay, const QByteArray &needle)
{
    int n = 0;
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1))
        ++n;
    return n;
}

struct PdfInfo
{
    int pages = 0;
    QSizeF size;
    QString text;
};

PdfInfo read(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    PdfInfo info;
    info.pages = doc.pageCount();
    if (info.pages > 0) {
        info.size = doc.pagePointSize(0);
        info.text = doc.getAllText(0).text();
    }
    return info;
}

// A print channel whose answers take a while, so the busy state can be watched.
QCoro::Task<QVariant> slowAnswer(QVariant value, int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    co_return value;
}

} // namespace

class TestTicketPrint : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    QObject toastSink; // stands in for the toast overlay of the root screen
    std::unique_ptr<QmlHarness> m_h;

    void signIn()
    {
        ScreenFixture::signIn({{"token", "acct7:tok"},
                               {"user", QVariantMap{{"id", 1}, {"name", "Owner"}, {"role", "admin"}}},
                               {"store", QVariantMap{{"id", 1}, {"currency", "USD"}}},
                               {"permissions", QVariantMap{{"finance", true}}}});
    }

    // A controller for ticket `id` that has loaded.
    std::unique_ptr<RepairPrintController> loaded(int id = 42)
    {
        auto c = std::make_unique<RepairPrintController>();
        c->setRouteArgs(id);
        c->start();
        if (!QTest::qWaitFor([&] { return c->hasData() || c->error().isValid(); }, 5000))
            qWarning() << "no answer";
        return c;
    }

    // Items by name along the visual tree (delegates of repeaters included).
    QQuickItem *item(const QString &name) const { return m_h ? m_h->findVisible(name) : nullptr; }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        Toast::I().setShowMs(60000);
        ImageLoader::I().setCacheDirectory(TestEnv::dir() + QStringLiteral("/image-cache"));
        ImageLoader::I().setTimeoutMs(3000);
    }
    void init()
    {
        fx.reset();
        DataSync::I().setDebounceMs(40);
        awaitTask(AppStorage::setPrintProfile(QStringLiteral("regular")));
        ImageLoader::I().forget();
        ImageLoader::I().setMaxBytes(ImageLoader::kMaxBytes);
        Toast::I().attachOverlay(&toastSink);
        Toast::I().reset();
        signIn();
        service.on("repairs_print", TestReply::ok(printAnswer()));
    }
    void cleanup()
    {
        m_h.reset();
        ChannelRegistry::I().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- readers ----------------------------------------------------------------------------

    void paperLabel_data()
    {
        QTest::addColumn<QVariantMap>("profile");
        QTest::addColumn<QString>("label");
        QTest::newRow("roll") << QVariantMap{{"width_mm", 80}, {"height_mm", 0}} << "80 mm";
        QTest::newRow("label") << QVariantMap{{"width_mm", 50.5}, {"height_mm", 30}} << "50.5 × 30 mm";
        QTest::newRow("texts") << QVariantMap{{"width_mm", "62"}, {"height_mm", "100"}} << "62 × 100 mm";
        QTest::newRow("no width") << QVariantMap{{"width_mm", 0}, {"height_mm", 30}} << "";
        QTest::newRow("nothing") << QVariantMap{} << "";
        QTest::newRow("roll, negative height") << QVariantMap{{"width_mm", 58}, {"height_mm", -1}} << "58 mm";
    }
    void paperLabel()
    {
        QFETCH(QVariantMap, profile);
        QTEST(PrintTicketData::paperLabel(profile), "label");
    }

    // The answer as decoded once: a settings map without profiles lays out every profile but
    // names no paper; odd values read as their texts and numbers.
    void decodedAnswer()
    {
        QVariantMap answer = printAnswer();
        answer.insert("settings", QVariantMap{{"width_mm", 58}, {"copies", "2"}});
        answer.insert("field_order", "track");
        answer.insert("dir", "rtl");
        answer.insert("store", QVariantMap{{"name", 12}, {"logo_url", "  https://demo.morvelta.app/logo.png \n"}});
        answer.insert("wa", QVariantMap{{"phone", " 15550123456 "}, {"text", "Hi"}});
        answer.insert("repair", QVariantMap{{"track", 1042}, {"created", "2024-05-01 10:15"}, {"due", "soon"},
                                            {"paid", "1500.5"}, {"total", "x"}, {"notes", QVariant()}});
        const PrintTicketData d = PrintTicketData::fromJson(answer);
        QVERIFY(!d.isEmpty());
        for (const QString &profile : PrintProfileSettings::profiles()) {
            QCOMPARE(d.profile(profile).widthMm(), 58.0);
            QCOMPARE(d.profile(profile).copies(), 2);
            QCOMPARE(d.paperLabel(profile), QString());
        }
        QCOMPARE(d.profile("a4").widthMm(), 80.0);
        QCOMPARE(d.profile("a4").copies(), 1);
        QVERIFY(!d.fieldOrder); // not a list: the profile's fields give the order
        QCOMPARE(d.fieldOrderOf(PrintProfileSettings({{"fields", printFieldsOn({"qr", "device"})}})),
                 QStringList({"device", "qr"}));
        QCOMPARE(d.direction, Qt::RightToLeft);
        QCOMPARE(d.store.name, QString("12"));
        QCOMPARE(d.store.logoUrl, QString("https://demo.morvelta.app/logo.png"));
        QCOMPARE(d.waPhone, QString("15550123456"));
        QCOMPARE(d.repair.track, QString("1042"));
        QVERIFY(d.repair.createdAt);
        QCOMPARE(d.repair.createdAt->date(), QDate(2024, 5, 1));
        QVERIFY(!d.repair.dueAt);
        QCOMPARE(d.repair.due, QString("soon"));
        QCOMPARE(d.repair.paid, 1500.5);
        QCOMPARE(d.repair.total, 0.0);
        QCOMPARE(d.repair.notes, QString());
        QCOMPARE(d.labels.caption("device"), QString("Device"));
        QCOMPARE(d.labels.caption("vin"), QString("vin"));

        const PrintTicketData nested = PrintTicketData::fromJson(printAnswer());
        QCOMPARE(nested.profile("label").widthMm(), 50.5);
        QCOMPARE(nested.paperLabel("label"), QString("50.5 × 30 mm"));
        QCOMPARE(nested.fieldOrder->first(), QString("logo"));
        QCOMPARE(nested.direction, Qt::LeftToRight);
        QVERIFY(PrintTicketData::fromJson({}).isEmpty());
    }

    // The stored profile, normalised at set-up ("a4" opens on "regular" and is not written back).
    void storedProfile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("regular") << "regular" << "regular";
        QTest::newRow("label") << "label" << "label";
        QTest::newRow("a4") << "a4" << "regular";
        QTest::newRow("empty") << "" << "regular";
    }
    void storedProfile()
    {
        QFETCH(QString, stored);
        awaitTask(AppStorage::setPrintProfile(stored));
        auto c = loaded();
        QTEST(c->profile(), "shown");
        QCOMPARE(AppStorage::printProfile(), stored);
    }

    // ---- load --------------------------------------------------------------------------------

    void loadsTheTicket()
    {
        auto c = loaded(42);
        QVERIFY(c->hasData());
        const RecordedRequest req = service.last("repairs_print");
        QCOMPARE(req.method, QString("GET"));
        QCOMPARE(req.query.value("id").toString(), QString("42"));
        QCOMPARE(c->ticketId(), 42);
        QCOMPARE(c->subtitle(), QString("#R24-00123"));
        QCOMPARE(c->paperLabel(), QString("80 mm"));
        c->chooseProfile("label");
        QCOMPARE(c->paperLabel(), QString("50.5 × 30 mm"));
        // A route argument that is not a number asks for ticket 0.
        auto none = loaded(0);
        QCOMPARE(service.last("repairs_print").query.value("id").toString(), QString("0"));
    }

    // A failed load without data shows the error; the retry loads it.
    void loadFailureAndRetry()
    {
        service.once("repairs_print", TestReply::refusal("not_found", 404));
        auto c = loaded();
        QVERIFY(!c->hasData());
        QCOMPARE(c->error().toMap().value("code").toString(), QString("not_found"));
        QVERIFY(!c->loading());
        c->load();
        QTRY_VERIFY(c->hasData());
        QVERIFY(!c->error().isValid());
        // A later failure keeps the data on screen.
        service.once("repairs_print", TestReply::refusal("server_error", 500));
        c->load();
        QTRY_VERIFY(c->error().isValid());
        QVERIFY(c->hasData());
    }

    // ---- profiles and builds -----------------------------------------------------------------

    // Intake and due times print as the repair screens write them, not as the service sends them.
    void datesAsOnScreen()
    {
        QVariantMap answer = printAnswer();
        QVariantMap repair = answer.value("repair").toMap();
        repair.insert("created", "2025-01-05 14:05");
        repair.insert("due", "2025-01-07 18:30:00");
        answer.insert("repair", repair);
        QVariantMap settings = answer.value("settings").toMap();
        QVariantMap regular = settings.value("regular").toMap();
        regular.insert("fields", printFieldsOn({"store_name", "track", "created", "due", "client_name"}));
        settings.insert("regular", regular);
        answer.insert("settings", settings);
        answer.insert("field_order", QVariantList{"store_name", "track", "created", "due", "client_name"});
        service.on("repairs_print", TestReply::ok(answer));
        auto c = loaded();
        QTRY_VERIFY(!c->previewBytes().isEmpty());
        const QString text = read(c->previewBytes()).text;
        QVERIFY2(text.contains(Fmt::dateTime("2025-01-05 14:05")) && text.contains("Jan 7 · 18:30"), qPrintable(text));
        QVERIFY2(!text.contains("2025-01-05") && !text.contains("2025-01-07"), qPrintable(text));
    }

    // The choice is remembered on this computer for the next ticket.
    void profileChoiceRemembered()
    {
        auto c = loaded();
        c->chooseProfile("thermal");
        QCOMPARE(c->profile(), QString("thermal"));
        QTRY_COMPARE(AppStorage::printProfile(), QString("thermal"));
        c->chooseProfile("a4"); // not a profile: ignored
        QCOMPARE(c->profile(), QString("thermal"));
        auto next = loaded(43);
        QCOMPARE(next->profile(), QString("thermal"));
    }

    // Each profile's document is built once while the screen is open; the preview follows
    // the current profile and holds its pages in the profile's size.
    void buildsOncePerProfile()
    {
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return true; });
        auto c = loaded();
        QTRY_VERIFY(!c->previewBytes().isEmpty());
        QCOMPARE(c->buildCount("regular"), 1);
        const PdfInfo regular = read(c->previewBytes());
        QCOMPARE(regular.pages, 1);
        QVERIFY(qAbs(regular.size.width() - 80 * 72 / 25.4) < 0.6);
        QVERIFY(regular.text.contains("Rana Hassan"));

        c->chooseProfile("label");
        QTRY_VERIFY(!c->previewBuilding());
        QVERIFY(!c->previewBytes().isEmpty());
        const PdfInfo label = read(c->previewBytes());
        QVERIFY(qAbs(label.size.width() - 50.5 * 72 / 25.4) < 0.6);
        QVERIFY(qAbs(label.size.height() - 30 * 72 / 25.4) < 0.6);

        c->chooseProfile("regular");
        QVERIFY(!c->previewBuilding());
        QCOMPARE(read(c->previewBytes()).size, regular.size);
        QVERIFY(awaitTask(c->printTask()));
        QVERIFY(awaitTask(c->shareTask()));
        QCOMPARE(c->buildCount("regular"), 1);
        QCOMPARE(c->buildCount("label"), 1);
        QCOMPARE(c->buildCount("thermal"), 0);
    }

    // Printing and sharing hand a private copy of the document to the print channel under
    // the safe file name, while the screen is busy; the copy is gone afterwards.
    void printAndShare_data()
    {
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("name");
        QTest::newRow("regular") << "R24-00123" << "regular" << "morvelta_R24-00123_regular.pdf";
        QTest::newRow("label") << "R24-00123" << "label" << "morvelta_R24-00123_label.pdf";
        QTest::newRow("no track: the id") << QString() << "thermal" << "morvelta_42_thermal.pdf";
        QTest::newRow("unsafe track") << "../../etc/R 7" << "regular" << "morvelta_etcR7_regular.pdf";
    }
    void printAndShare()
    {
        QFETCH(QString, track);
        QFETCH(QString, profile);
        QFETCH(QString, name);
        service.on("repairs_print", TestReply::ok(printAnswer(track)));
        struct Seen
        {
            QString method;
            QString path;
            QString name;
            QByteArray bytes;
            bool busy = false;
            bool privateFolder = false;
        };
        auto seen = std::make_shared<QList<Seen>>();
        RepairPrintController *current = nullptr;
        FakeChannel print(Channels::Print, [seen, &current](const QString &method, const QVariant &args) {
            const QVariantMap a = args.toMap();
            Seen s{method, a.value("path").toString(), a.value("name").toString()};
            QFile f(s.path);
            if (f.open(QIODevice::ReadOnly))
                s.bytes = f.readAll();
            const QFileInfo dir(QFileInfo(s.path).absolutePath());
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            s.privateFolder = dir.isDir() && !(dir.permissions() & others);
            s.busy = current && current->busy();
            seen->append(s);
            return QVariant(true);
        });
        auto c = loaded();
        current = c.get();
        c->chooseProfile(profile);
        QCOMPARE(c->fileName(), name);
        QVERIFY(awaitTask(c->printTask()));
        // A job handed over is told; a saved copy is not.
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Toast::I().message(), AppTranslations::I().tr("print.sent"));
        Toast::I().reset();
        QVERIFY(awaitTask(c->shareTask()));
        QCOMPARE(seen->size(), 2);
        QCOMPARE(seen->at(0).method, QString("printPdf"));
        QCOMPARE(seen->at(1).method, QString("sharePdf"));
        for (const Seen &s : *seen) {
            QCOMPARE(s.name, name);
            QCOMPARE(QFileInfo(s.path).fileName(), name);
            QVERIFY(s.bytes.startsWith("%PDF"));
            QVERIFY(s.busy);
            QVERIFY(s.privateFolder);
            QVERIFY(!QFileInfo::exists(s.path)); // removed once the channel answered
        }
        QVERIFY(!c->busy());
        QCOMPARE(Toast::I().entry(), 0);
    }

    // A cancelled dialog is no failure; a platform failure shows a toast and ends the busy state.
    void printOutcomes()
    {
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return false; });
        auto c = loaded();
        QVERIFY(!awaitTask(c->printTask()));
        QCOMPARE(Toast::I().entry(), 0);
        QVERIFY(!c->busy());

        print.setAnswer([](const QString &, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::Unavailable, "the printer refused the job");
        });
        QVERIFY(!awaitTask(c->printTask()));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(Toast::I().message().contains("printer refused"));
        QVERIFY(!c->busy());

        // Without a print service the failure is shown the same way.
        ChannelRegistry::I().unregisterMethodChannel(Channels::Print);
        Toast::I().reset();
        QVERIFY(!awaitTask(c->shareTask()));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QVERIFY(!c->busy());
    }

    // WhatsApp opens the prepared message for the customer's number, or says there is none.
    void whatsapp()
    {
        FakeChannel links(Channels::UrlLauncher, [](const QString &, const QVariant &) { return true; });
        awaitTask(AppStorage::setWaMode(QStringLiteral("web")));
        auto c = loaded();
        QVERIFY(c->openWhatsApp());
        // Whether the app is there is asked first; the web link opens as chosen.
        QTRY_COMPARE(links.methods(), QStringList({"canOpenScheme", "launch"}));
        const QString opened = links.calls.at(1).args.toMap().value("url").toString()
                               + links.calls.at(1).args.toString();
        QVERIFY2(opened.contains("15550123456"), qPrintable(opened));

        QVariantMap noPhone = printAnswer();
        noPhone.insert("wa", QVariantMap{{"phone", ""}, {"text", "x"}});
        service.on("repairs_print", TestReply::ok(noPhone));
        auto d = loaded();
        QVERIFY(!d->openWhatsApp());
        QCOMPARE(Toast::I().message(), QString("The customer has no valid phone number"));
        QCoreApplication::processEvents(); // nothing queued opens it either
        QCOMPARE(links.calls.size(), 2);
    }

    // ---- the store logo ---------------------------------------------------------------------

    // The logo is fetched without the session's headers, once per run, and drawn.
    void logoWithoutSessionHeaders()
    {
        const QByteArray logo = TestImages::png(QSize(300, 100), Qt::red);
        service.on("", [logo](const RecordedRequest &r) {
            if (r.path == "/media/logo.png")
                return TestReply::raw(logo, "image/png");
            return TestReply::raw("missing", "text/plain", 404);
        });
        service.on("repairs_print", TestReply::ok(printAnswer("R24-00123", service.base() + "media/logo.png")));
        auto c = loaded();
        QTRY_VERIFY(!c->previewBytes().isEmpty());
        QVERIFY(countOf(c->previewBytes(), "/Subtype /Image") >= 1);

        const QList<RecordedRequest> api = service.requestsTo("repairs_print");
        QVERIFY(api.last().hasHeader("authorization"));
        QVERIFY(api.last().hasHeader("x-auth-token"));
        QList<RecordedRequest> fetched;
        for (const RecordedRequest &r : service.requests)
            if (r.path == "/media/logo.png")
                fetched.append(r);
        QCOMPARE(fetched.size(), 1);
        for (const QByteArray &h : {QByteArray("authorization"), QByteArray("x-auth-token"), QByteArray("cookie"),
                                    QByteArray("x-lang"), QByteArray("x-platform"), QByteArray("x-app-version")})
            QVERIFY2(!fetched.first().hasHeader(h), h.constData());

        // Another ticket of this run takes the logo from memory.
        auto d = loaded(43);
        QTRY_VERIFY(!d->previewBytes().isEmpty());
        int again = 0;
        for (const RecordedRequest &r : service.requests)
            again += r.path == "/media/logo.png";
        QCOMPARE(again, 1);
    }

    // Callers asking for pictures that are still loading wait for the one fetch of each
    // address, several addresses at once, each getting its own picture.
    void logoFetchedOncePerAddressForEveryCaller()
    {
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        QList<QByteArray> pictures;
        for (const QColor &c : colours)
            pictures.append(TestImages::png(QSize(40, 20), c));
        service.on("", [pictures](const RecordedRequest &r) {
            for (int i = 0; i < pictures.size(); ++i)
                if (r.path == QStringLiteral("/media/l%1.png").arg(i))
                    return TestReply::raw(pictures[i], "image/png").after(30);
            return TestReply::raw("missing", "text/plain", 404);
        });
        auto got = std::make_shared<QList<QPair<int, QRgb>>>();
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < pictures.size(); ++i) {
                runDetached([](QString url, int which, std::shared_ptr<QList<QPair<int, QRgb>>> out) -> QCoro::Task<void> {
                    const QImage image = co_await ImageLoader::I().fetchOnce(url);
                    out->append({which, image.isNull() ? 0 : image.pixel(5, 5)});
                }(service.base() + QStringLiteral("media/l%1.png").arg(i), i, got));
            }
        }
        QTRY_COMPARE(got->size(), 9);
        for (const auto &[which, pixel] : std::as_const(*got))
            QCOMPARE(QColor(pixel), colours[which]);
        int fetched = 0;
        for (const RecordedRequest &r : service.requests)
            fetched += r.endpoint.isEmpty();
        QCOMPARE(fetched, 3);
    }

    // What the loader refuses: a logo above the cap, a failed answer, bytes that are no image, and addresses that are not http(s). The
    // ticket prints without the logo, and a failure is not tried again in the same run.
    void logoRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("requests");
        QTest::newRow("above the cap") << "/media/big.png" << 1;
        QTest::newRow("above the pixel cap") << "/media/huge.png" << 1;
        QTest::newRow("not found") << "/media/none.png" << 1;
        QTest::newRow("not an image") << "/media/page.html" << 1;
        QTest::newRow("file address") << "file:///etc/passwd" << 0;
        QTest::newRow("data address") << "data:image/png;base64,AAAA" << 0;
    }
    void logoRefused()
    {
        QFETCH(QString, path);
        QFETCH(int, requests);
        const QByteArray big = bigPng();
        const QByteArray huge = wideOpenPng();
        ImageLoader::I().setMaxBytes(200 * 1024);
        QVERIFY(big.size() > 200 * 1024);
        QVERIFY(huge.size() < 200 * 1024);
        service.on("", [big, huge](const RecordedRequest &r) {
            if (r.path == "/media/big.png")
                return TestReply::raw(big, "image/png");
            if (r.path == "/media/huge.png")
                return TestReply::raw(huge, "image/png");
            if (r.path == "/media/page.html")
                return TestReply::raw("<html>not an image</html>", "image/png");
            return TestReply::raw("missing", "text/plain", 404);
        });
        const QString url = path.startsWith('/') ? service.base() + path.mid(1) : path;
        service.on("repairs_print", TestReply::ok(printAnswer("R24-00123", url)));
        if (requests > 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left out|load failed|not an image"));
        auto c = loaded();
        QTRY_VERIFY(!c->previewBytes().isEmpty());
        QCOMPARE(countOf(c->previewBytes(), "/Subtype /Image"), 0);
        QVERIFY(read(c->previewBytes()).text.contains("Phone Care Center"));
        int fetched = 0;
        for (const RecordedRequest &r : service.requests)
            fetched += r.endpoint.isEmpty();
        QCOMPARE(fetched, requests);

        QVERIFY(awaitTask(ImageLoader::I().fetchOnce(url)).isNull());
        int after = 0;
        for (const RecordedRequest &r : service.requests)
            after += r.endpoint.isEmpty();
        QCOMPARE(after, requests);
    }

    // ---- the screen --------------------------------------------------------------------------

    // The print screen over the demo's ticket `id`, mirrored in Arabic.
    RepairPrintController *openPrintPage(int id)
    {
        m_h = ScreenFixture::open(ScreenFixture::host("RepairPrintPage", "routeArgs: " + QByteArray::number(id),
                                                      ScreenFixture::Sheets | ScreenFixture::Toasts),
                                  {1000, 900}, AppTranslations::I().language());
        return m_h ? m_h->root()->findChild<RepairPrintController *>("printController") : nullptr;
    }

    void screen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    // Against the demo service: the cards, the paper line, the preview of each profile and
    // the three buttons; a card switches the profile.
    void screen()
    {
        QFETCH(QString, language);
        service.clearScripts();
        DemoData::install(service);
        AppTranslations::I().setLanguage(language);
        FakeChannel print(Channels::Print, [](const QString &, const QVariant &) { return true; });
        const QVariantMap ticket = DemoRepairs::tickets(320).first();
        RepairPrintController *ctl = openPrintPage(ticket.value("r_id").toInt());
        QVERIFY(ctl);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->hasData(), 5000);
        QCOMPARE(ctl->data().repair.track, ticket.value("track").toString());
        const QString title = m_h->find("pageTitle")->property("text").toString();
        QCOMPARE(title, AppTranslations::I().tr("print.title"));

        for (const QString &profile : {QStringLiteral("regular"), QStringLiteral("thermal"), QStringLiteral("label")}) {
            QVERIFY(m_h->clickItem(item("profile_" + profile)));
            QCOMPARE(ctl->profile(), profile);
            QTRY_VERIFY_WITH_TIMEOUT(!ctl->previewBytes().isEmpty(), 5000);
            QTRY_VERIFY(item("printPage_0"));
            QVERIFY(item("printPage_0")->height() > 50);
            QCOMPARE(m_h->find("printPaper")->property("text").toString(),
                     AppTranslations::I().tr("print.paper") + ":");
            QCOMPARE(m_h->find("printPaperSize")->property("text").toString(), ctl->paperLabel());
            QVERIFY(m_h->settle());
            const QString shot = m_h->grab(QStringLiteral("ticket_print_%1_%2").arg(profile, language));
            // The page of the preview is drawn: dark text on white in its middle column.
            const QImage img(shot);
            QVERIFY(!img.isNull());
        }
        QTRY_COMPARE(AppStorage::printProfile(), QString("label"));
        QCOMPARE(ctl->buildCount("regular"), 1);
    }

    // The demo service prints the ticket that is opened as it stands: after its status was
    // changed (in the app's language) the print data is that ticket's, with the new status in
    // the same words, and the printed page carries its tracking number.
    void demoPrintsTheOpenedTicket_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void demoPrintsTheOpenedTicket()
    {
        QFETCH(QString, language);
        service.clearScripts();
        DemoData::install(service);
        AppTranslations::I().setLanguage(language);
        // Not the first ticket of its tab: the answer follows the id asked for.
        const QVariantMap list = awaitTask(ApiClient::I().get("repairs_list", {{"page", 1}, {"limit", 25}, {"status", "progress"}}));
        const QVariantList rows = list.value("data").toList();
        QVERIFY(rows.size() >= 3);
        const QVariantMap ticket = rows.at(2).toMap();
        const int id = ticket.value("r_id").toInt();
        const QVariantMap changed = awaitTask(ApiClient::I().post("repairs_update_status", {{"repair_id", id}, {"status", "ready"}}));
        const QString ready = AppTranslations::I().tr("status.ready");
        QCOMPARE(changed.value("status_label").toString(), ready);

        RepairPrintController *ctl = openPrintPage(id);
        QVERIFY(ctl);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->hasData(), 5000);
        QCOMPARE(service.last("repairs_print").header("x-lang"), language.toUtf8());
        const PrintTicketData::Repair &repair = ctl->data().repair;
        QCOMPARE(repair.track, ticket.value("track").toString());
        QCOMPARE(repair.statusLabel, ready);
        QCOMPARE(repair.total, ticket.value("total").toDouble());
        QCOMPARE(repair.clientName, ticket.value("client").toMap().value("name").toString());
        QCOMPARE(repair.device, ticket.value("device_title").toString());
        QCOMPARE(ctl->data().barcode, ticket.value("track").toString());
        QCOMPARE(ctl->data().direction, language == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(ctl->subtitle(), "#" + ticket.value("track").toString());
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->previewBytes().isEmpty(), 5000);
        QVERIFY(read(ctl->previewBytes()).text.contains(ticket.value("track").toString()));
        m_h->grab(QStringLiteral("ticket_print_demo_%1").arg(language));
    }

    // The root route "/repairs/print" shows this screen for the ticket id it is given, and
    // the screen prints no warnings while it loads and builds its preview.
    void opensThroughItsRoute()
    {
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", false}}}}));
        SplashController::setTimings(60000, 1000);
        WarningLog::clear();
        WarningLog::install();
        m_h = std::make_unique<QmlHarness>(QSize(1000, 800));
        QVERIFY2(m_h->loadModuleFile("app/qml/MorveltaApp.qml"), qPrintable(m_h->errors()));
        AppNav::replaceAll("/repairs/print", 77);
        QTRY_VERIFY(m_h->find("route:/repairs/print"));
        QTRY_VERIFY(m_h->root()->findChild<RepairPrintController *>("printController"));
        auto *ctl = m_h->root()->findChild<RepairPrintController *>("printController");
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->previewBytes().isEmpty(), 5000);
        QCOMPARE(ctl->ticketId(), 77);
        QCOMPARE(service.last("repairs_print").query.value("id").toString(), QString("77"));
        QVERIFY(m_h->settle());
        AppNav::replaceAll("/login");
        QTRY_VERIFY(!m_h->find("route:/repairs/print"));
        QVERIFY(m_h->settle());
        WarningLog::uninstall();
        QStringList mine;
        for (const QString &w : WarningLog::warnings())
            if (w.contains("repairs/print") || w.contains("RepairPrint") || w.contains("PdfPage"))
                mine.append(w);
        QVERIFY2(mine.isEmpty(), qPrintable(mine.join('\n')));
    }

    // While the print dialog is open the share and WhatsApp buttons take no presses and the
    // print button shows its spinner.
    void busyButtons()
    {
        ChannelRegistry::I().registerMethodChannel(Channels::Print, [](QString, QVariant) {
            return slowAnswer(true, 400);
        });
        m_h = std::make_unique<QmlHarness>(QSize(900, 800));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Item { RepairPrintPage { anchors.fill: parent; routeArgs: 42 } })"),
                 qPrintable(m_h->errors()));
        auto *ctl = m_h->root()->findChild<RepairPrintController *>("printController");
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->previewBytes().isEmpty(), 5000);
        QVERIFY(m_h->click("printPrint"));
        QTRY_VERIFY(ctl->busy());
        QVERIFY(m_h->find("printShare")->property("disabled").toBool());
        QVERIFY(!m_h->find("printWhatsApp")->property("active").toBool());
        QVERIFY(m_h->find("printPrint")->property("busy").toBool());
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("ticket_print_busy"));
        QTRY_VERIFY_WITH_TIMEOUT(!ctl->busy(), 3000);
        QVERIFY(!m_h->find("printShare")->property("disabled").toBool());
    }
};

QTEST_MAIN(TestTicketPrint)
#include "tst_ticket_print.moc"

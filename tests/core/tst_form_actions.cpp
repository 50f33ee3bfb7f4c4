// The form pieces the features share, against the loopback service: a save that is one post
// (busy while on its way, the success or failure toast, the done signal only after a success,
// nothing touched once the form is gone) and a form's photo (shown from its local file while
// it uploads, stored once sent, the stored picture back after a failed upload).
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/photo_slot.h"
#include "core/widgets/post_action.h"
#include "core/widgets/toast.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
// A form whose save is one post to "probe_save".
class Form : public QObject
{
    Q_OBJECT
public:
    QList<bool> busyChanges;

    QCoro::Task<bool> saveTask()
    {
        const QVariantMap body{{QStringLiteral("n"), 7}};
        return PostAction::post(this, [this](bool on) { busyChanges.append(on); }, QStringLiteral("probe_save"), body,
                                QStringLiteral("common.saved"));
    }
    void save() { PostAction::thenEmit(this, saveTask(), &Form::saved, QStringLiteral("tests")); }

signals:
    void saved();
};
} // namespace

class TestFormActions : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay; // toasts show only with an overlay

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
    }

    void postShowsTheOutcome_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("toastKind");
        QTest::newRow("posted") << true << "success";
        QTest::newRow("refused") << false << "error";
    }
    void postShowsTheOutcome()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, toastKind);
        service.on("probe_save", accepted ? TestReply::ok() : TestReply::refusal("no_room", 422));
        Form form;
        QSignalSpy saved(&form, &Form::saved);
        form.save();
        QCOMPARE(form.busyChanges, QList<bool>{true});
        QTRY_COMPARE(form.busyChanges, (QList<bool>{true, false}));
        QCOMPARE(Toast::I().kind(), toastKind);
        if (accepted)
            QCOMPARE(Toast::I().message(), AppTranslations::I().tr(QStringLiteral("common.saved")));
        QCOMPARE(saved.size(), accepted ? 1 : 0);
        QCOMPARE(service.count("probe_save"), 1);
        QCOMPARE(service.last("probe_save").method, QStringLiteral("POST"));
    }

    // The form closes while its post is on its way: the answer touches nothing of it.
    void formGoneDuringThePost()
    {
        service.on("probe_save", TestReply::ok().after(150));
        Toast::I().reset();
        auto *form = new Form;
        QList<bool> *changes = &form->busyChanges;
        form->save();
        QCOMPARE(*changes, QList<bool>{true});
        delete form;
        QTRY_COMPARE(service.count("probe_save"), 1);
        QTRY_COMPARE(Toast::I().kind(), QStringLiteral("success"));
    }

    void photoUploadAndRollBack()
    {
        service.on("upload_image", TestReply::ok({{"path", "products/a.jpg"}, {"url", "http://x/a.jpg"}}).after(80));
        PhotoSlot slot(QStringLiteral("probe"), QStringLiteral("products"));
        slot.setStored(QStringLiteral("products/old.jpg"), QStringLiteral("http://x/old.jpg"));
        QSignalSpy changed(&slot, &PhotoSlot::changed);

        auto upload = slot.upload("first bytes");
        QVERIFY(slot.uploading());
        QFile shown(slot.file());
        QVERIFY(shown.open(QIODevice::ReadOnly));
        QCOMPARE(shown.readAll(), QByteArray("first bytes"));
        QCOMPARE(slot.path(), QStringLiteral("products/old.jpg")); // until the service has it
        awaitTask(std::move(upload));
        QVERIFY(!slot.uploading());
        QCOMPARE(slot.path(), QStringLiteral("products/a.jpg"));
        QCOMPARE(slot.url(), QStringLiteral("http://x/a.jpg"));
        QVERIFY(!slot.file().isEmpty());
        QCOMPARE(changed.size(), 2);
        const RecordedRequest sent = service.last("upload_image");
        QVERIFY(sent.body.contains("name=\"subfolder\""));
        QVERIFY(sent.body.contains("products"));

        // A failed upload drops the picked picture and its file; the stored one stays.
        service.on("upload_image", TestReply::refusal("too_large", 413));
        const QString before = slot.file();
        awaitTask(slot.upload("second bytes"));
        QCOMPARE(slot.file(), QString());
        QVERIFY(!QFile::exists(before));
        QCOMPARE(slot.path(), QStringLiteral("products/a.jpg"));
        QCOMPARE(slot.url(), QStringLiteral("http://x/a.jpg"));
        QCOMPARE(Toast::I().kind(), QStringLiteral("error"));
        QVERIFY(!slot.uploading());
    }

    void photoOwnerGoneDuringTheUpload()
    {
        service.on("upload_image", TestReply::ok({{"path", "p.jpg"}, {"url", "http://x/p.jpg"}}).after(100));
        auto *slot = new PhotoSlot(QStringLiteral("probe"), QStringLiteral("inventory"));
        auto upload = slot->upload("bytes");
        delete slot;
        awaitTask(std::move(upload));
        QCOMPARE(service.count("upload_image"), 1);
    }
};

QTEST_MAIN(TestFormActions)
#include "tst_form_actions.moc"

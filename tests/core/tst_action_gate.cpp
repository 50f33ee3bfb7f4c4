// One press acts once: after a write leaves for the service, mouse presses and Return, Enter
// and Space are dropped in the window for the double-click interval, while other keys reach
// the focused field; a press begun before the hold ends normally; a blocker (a sheet or page
// coming in) holds presses until it unblocks or is gone.
#include "core/api/api_client.h"
#include "core/utils/app_config.h"
#include "core/storage/app_storage.h"
#include "core/widgets/action_gate.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

class TestActionGate : public QObject
{
    Q_OBJECT

    TestService service;
    std::unique_ptr<QmlHarness> h;

    int clicks() const { return h->root()->property("clicks").toInt(); }
    int enters() const { return h->root()->property("enters").toInt(); }
    QString typed() const { return h->find("field")->property("text").toString(); }
    void click() { QTest::mouseClick(&h->view(), Qt::LeftButton, {}, QPoint(50, 50)); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        service.on("probe_save", TestReply::ok());
    }

    void init()
    {
        h = std::make_unique<QmlHarness>(QSize(300, 200));
        QVERIFY2(h->loadInline(R"(
import QtQuick
Item {
    property int clicks: 0
    property int enters: 0
    MouseArea { x: 0; y: 0; width: 100; height: 100; onClicked: parent.clicks++ }
    TextInput {
        objectName: "field"
        x: 150; y: 0; width: 140; height: 40
        focus: true
        Keys.onReturnPressed: parent.enters++
    }
}
)"),
                 qPrintable(h->errors()));
        h->view().show();
        QVERIFY(QTest::qWaitForWindowExposed(&h->view()));
        h->find("field")->forceActiveFocus();
        ActionGate::I().setInterval(400);
    }

    void cleanup()
    {
        QTRY_VERIFY(!ActionGate::I().holding());
        h.reset();
        ActionGate::I().setInterval(-1);
    }

    // A post starts the hold: the second click and Enter go nowhere, letters and digits do.
    void aWriteHoldsPressesOnly()
    {
        click();
        QCOMPARE(clicks(), 1);
        QVERIFY(!ActionGate::I().holding());
        auto post = ApiClient::I().post("probe_save");
        QVERIFY(ActionGate::I().holding());
        click();
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTest::keyClick(&h->view(), Qt::Key_Enter);
        QTest::keyClick(&h->view(), Qt::Key_Space);
        h->typeText("30a");
        QCOMPARE(clicks(), 1);
        QCOMPARE(enters(), 0);
        QCOMPARE(typed(), QStringLiteral("30a"));
        awaitTask(std::move(post));

        // Over after the interval: presses act again.
        QTRY_VERIFY(!ActionGate::I().holding());
        click();
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QCOMPARE(clicks(), 2);
        QCOMPARE(enters(), 1);
    }

    // A press made before the hold ends with its release; a dropped press takes its release.
    void aPressBeganBeforeTheHoldEnds()
    {
        QTest::mousePress(&h->view(), Qt::LeftButton, {}, QPoint(50, 50));
        ActionGate::I().hold();
        QTest::mouseRelease(&h->view(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(clicks(), 1);

        QTest::mousePress(&h->view(), Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_VERIFY(!ActionGate::I().holding());
        QTest::mouseRelease(&h->view(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(clicks(), 1);
        click();
        QCOMPARE(clicks(), 2);
    }

    // Held while a blocker blocks, however long; over once it unblocks or is gone.
    void blockersHoldUntilTheyLetGo()
    {
        QObject a;
        auto *b = new QObject;
        ActionGate::I().block(&a);
        ActionGate::I().block(b);
        ActionGate::I().block(b);
        click();
        QCOMPARE(clicks(), 0);
        ActionGate::I().unblock(&a);
        QVERIFY(ActionGate::I().holding());
        delete b;
        QVERIFY(!ActionGate::I().holding());
        click();
        QCOMPARE(clicks(), 1);
    }

    // An interval of 0 turns the guard off, blockers included (the platform's own interval
    // is used when none is set).
    void intervals()
    {
        ActionGate::I().setInterval(-1);
        QVERIFY(ActionGate::I().interval() > 0);
        ActionGate::I().setInterval(0);
        QObject blocker;
        ActionGate::I().block(&blocker);
        ActionGate::I().hold();
        QVERIFY(!ActionGate::I().holding());
        click();
        QCOMPARE(clicks(), 1);
    }
};

QTEST_MAIN(TestActionGate)
#include "tst_action_gate.moc"

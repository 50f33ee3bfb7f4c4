// Every action that writes counts once however it is pressed: the settings, the team, the
// catalogue, notifications, links and the account (pressed_twice.h).
#include "app/pressed_twice.h"

#include <QTest>

class TestPressedTwiceSettings : public QObject
{
    Q_OBJECT
    PressedTwice t;

private slots:
    void initTestCase() { QVERIFY(t.start()); }
    void cleanupTestCase() { PressedTwice::finish(); }
    void init() { PressedTwice::prepare(); }
    void cleanup() { t.close(); }

    void pressedTwiceCountsOnce_data()
    {
        PressedTwice::rows({"store settings", "print settings", "sales settings", "fields settings",
                            "save user", "block user", "unblock user", "add category", "hide category",
                            "delete category", "notification settings", "test notification", "add link",
                            "change password"});
    }

    void pressedTwiceCountsOnce()
    {
        QFETCH(QString, action);
        QFETCH(PressedTwice::How, how);
        t.pressTwice(action, how);
    }
};

QTEST_MAIN(TestPressedTwiceSettings)
#include "tst_pressed_twice_settings.moc"

// Every action that writes counts once however it is pressed: staff, repairs, settings, team,
// catalogue, notifications, links and the account (pressed_twice.h).
#include "app/pressed_twice.h"

#include <QTest>

// Feeds a list of action names to PressedTwice and lets pressTwice() do the work for each row. The
// object t is started once and kept for the whole run, while prepare() and close() bracket every
// single row. Each name here also stands in the list of TestPressedTwiceBooks or
// TestPressedTwiceSettings, so renaming an action means changing it in both places.
class TestPressedTwiceBack : public QObject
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
        PressedTwice::rows({"pay salary", "salary advance", "set day", "undo salary", "new repair",
                            "repair status", "delete repair", "repair part", "store settings",
                            "print settings", "sales settings", "fields settings", "save user",
                            "block user", "unblock user", "add category", "hide category",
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

QTEST_MAIN(TestPressedTwiceBack)
#include "tst_pressed_twice_back.moc"

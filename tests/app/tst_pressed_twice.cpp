// Every action that writes counts once however it is pressed: the counter, debts, stock and
// trading (pressed_twice.h).
#include "app/pressed_twice.h"

#include <QTest>

// Runs each listed action through the shared PressedTwice object, one data row at a time. Qt Test
// calls start() once, then prepare() before and close() after every row, and finish() at the end.
// The rows must carry the columns "action" and "how", which the test fetches and hands to
// pressTwice().
class TestPressedTwice : public QObject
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
        PressedTwice::rows({"customer payment", "supplier payment", "restock", "sell used device", "check in",
                            "complete sale", "add expense", "add customer", "undo payment", "buy used device",
                            "edit used device", "delete used device", "sale return", "add part"});
    }

    void pressedTwiceCountsOnce()
    {
        QFETCH(QString, action);
        QFETCH(PressedTwice::How, how);
        t.pressTwice(action, how);
    }
};

QTEST_MAIN(TestPressedTwice)
#include "tst_pressed_twice.moc"

// Every action that writes counts once however it is pressed: stock, expenses, customers,
// purchasing, staff pay and attendance, and repair tickets (pressed_twice.h).
#include "app/pressed_twice.h"

#include <QTest>

class TestPressedTwiceBooks : public QObject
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
        PressedTwice::rows({"delete part", "print labels", "delete expense", "edit customer", "add supplier",
                            "void purchase", "new purchase", "pay salary", "salary advance", "set day",
                            "undo salary", "new repair", "repair status", "delete repair", "repair part"});
    }

    void pressedTwiceCountsOnce()
    {
        QFETCH(QString, action);
        QFETCH(PressedTwice::How, how);
        t.pressTwice(action, how);
    }
};

QTEST_MAIN(TestPressedTwiceBooks)
#include "tst_pressed_twice_books.moc"

// The new-ticket draft's keeping on its own: when a write reaches the store, when the stored
// draft goes, and when nothing may be touched (a form restoring or emptying itself, an edit or
// a saved form, a closed one).
#include "core/storage/app_storage.h"
#include "features/repairs/intake/repair_form_draft_keeper.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QTest>

class TestRepairFormDraftKeeper : public QObject
{
    Q_OBJECT

    bool active = true;
    bool worth = true;
    QString problem = QStringLiteral("new");
    int maps = 0;

    RepairFormDraftKeeper::Form form()
    {
        return {[this] { return active; }, [this] { return worth; },
                [this] {
                    ++maps;
                    return QVariantMap{{"problem", problem}};
                }};
    }

    static QString storedProblem()
    {
        const std::optional<QVariantMap> d = RepairFormDraftKeeper::stored();
        return d ? d->value("problem").toString() : QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
    }

    void init()
    {
        active = worth = true;
        problem = QStringLiteral("new");
        maps = 0;
        awaitTask(AppStorage::setDraft(RepairFormDraftKeeper::name(), {{"problem", "old"}}));
    }

    // What a write does to a stored draft for the form's state.
    void writeNow_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<bool>("isWorth");
        QTest::addColumn<QString>("stored");
        QTest::newRow("something typed: written") << false << true << true << "new";
        QTest::newRow("nothing left: removed") << false << true << false << "<none>";
        QTest::newRow("restoring: untouched") << true << true << true << "old";
        QTest::newRow("emptying itself: untouched") << true << true << false << "old";
        QTest::newRow("an edit or a saved form: untouched") << false << false << false << "old";
    }
    void writeNow()
    {
        QFETCH(bool, quiet);
        QFETCH(bool, isActive);
        QFETCH(bool, isWorth);
        active = isActive;
        worth = isWorth;
        RepairFormDraftKeeper keeper(form());
        keeper.setQuiet(quiet);
        keeper.writeNow();
        QVERIFY(Quiet::pastTimers(0));
        QTEST(storedProblem(), "stored");
    }

    // A burst of changes is written once, after the last one, with what was typed last; a
    // change made while the form restores itself is written once it is done.
    void laterWritesOnceAfterTheLastChange()
    {
        RepairFormDraftKeeper keeper(form());
        keeper.setQuiet(true);
        keeper.later();
        QVERIFY(keeper.pending());
        QVERIFY(Quiet::pastTimers(RepairFormDraftKeeper::kDelayMs + 50));
        QCOMPARE(storedProblem(), QString("old")); // fired while quiet: nothing written
        keeper.setQuiet(false);
        keeper.later();
        problem = QStringLiteral("newer");
        keeper.later();
        QCOMPARE(maps, 0);
        QTRY_COMPARE(storedProblem(), QString("newer"));
        QVERIFY(!keeper.pending());
        QCOMPARE(maps, 1);
    }

    // Leaving writes what is pending at once; after that no change arms a write.
    void closeWritesTheLastStateThenNothing()
    {
        RepairFormDraftKeeper keeper(form());
        keeper.later();
        keeper.close();
        QVERIFY(!keeper.pending());
        QTRY_COMPARE(storedProblem(), QString("new"));
        problem = QStringLiteral("after close");
        keeper.later();
        QVERIFY(!keeper.pending());
        keeper.close();
        QVERIFY(Quiet::pastTimers(RepairFormDraftKeeper::kDelayMs + 50));
        QCOMPARE(storedProblem(), QString("new"));
        QCOMPARE(maps, 1);
    }

    // A saved ticket's draft goes, and a pending write goes with it.
    void removeDropsAPendingWrite()
    {
        RepairFormDraftKeeper keeper(form());
        keeper.later();
        keeper.remove();
        QVERIFY(!keeper.pending());
        QTRY_COMPARE(storedProblem(), QString("<none>"));
        QVERIFY(Quiet::pastTimers(RepairFormDraftKeeper::kDelayMs + 50));
        QCOMPARE(storedProblem(), QString("<none>"));
        QCOMPARE(maps, 0);
    }
};

QTEST_MAIN(TestRepairFormDraftKeeper)
#include "tst_repair_form_draft_keeper.moc"

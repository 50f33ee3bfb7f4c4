// The list kit: the paged list view over a paged model, the search box, pill tabs, the
// amount field rules, and new rows of a filtered list as removals and insertions.
#include "core/data/list_diff.h"
#include "core/data/record_list_model.h"
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/motion.h"
#include "core/widgets/paged_list_state.h"
#include "core/widgets/row_scroll.h"
#include "core/widgets/search_debounce.h"
#include "kit_testing.h"
#include "support/model_steps.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QAbstractListModel>
#include <QQmlIncubationController>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

// A paged model with the paged-controller face, driven by the test.
class FakePaged : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool loading MEMBER loading NOTIFY stateChanged)
    Q_PROPERTY(bool loadingMore MEMBER loadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode MEMBER errorCode NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore MEMBER hasMore NOTIFY stateChanged)
    Q_PROPERTY(QString search MEMBER search NOTIFY stateChanged)
    Q_PROPERTY(QString searchText MEMBER searchText NOTIFY stateChanged)
public:
    // A new model starts as a first load with no rows, so a test that changes nothing sees the
    // placeholder state. loadMoreBand reads the "loading" mode this way without a call to set().
    bool loading = true;
    bool loadingMore = false;
    QString errorCode;
    bool hasMore = false;
    QString search;
    QString searchText;
    // The counters and string lists only record what was asked for. The methods that fill them
    // change no state and emit nothing, so the test itself plays the controller's answer with
    // set(), setRows() or a direct write.
    int loads = 0;
    int loadMores = 0;
    QStringList searchEdits;
    QStringList submits;
    int clears = 0;

    // Derived from errorCode, so the flag and the code cannot disagree; an empty code means no
    // error.
    bool hasError() const { return !errorCode.isEmpty(); }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_rows.size()); }
    // value() gives an empty map for a row out of range, where at() would assert. Roles other than
    // the record role give an invalid QVariant.
    QVariant data(const QModelIndex &i, int role) const override
    {
        return role == Qt::UserRole + 1 ? QVariant(m_rows.value(i.row())) : QVariant();
    }
    // The name must stay "record": the delegates in the inline QML declare `required property var
    // record`, which is filled by role name.
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "record"}}; }

    // Rows are numbered from 0, so after a fill the id, the name and the index agree. It is a
    // model reset and does not emit stateChanged, so tests call set() afterwards to leave the
    // loading state.
    void setRows(int n)
    {
        beginResetModel();
        m_rows.clear();
        for (int i = 0; i < n; ++i)
            m_rows.append({{"id", i}, {"name", QStringLiteral("Row %1").arg(i)}});
        endResetModel();
    }
    // Drops rows [first, first + n) as a paged controller does (no reset).
    void removeRows(int first, int n)
    {
        // The last index is inclusive: removeRows(0, 1) announces 0..0. n must be at least 1,
        // since 0 would announce a last index before the first. The rows left keep their ids, so
        // after that call the row at index 0 has id 1.
        beginRemoveRows({}, first, first + n - 1);
        m_rows.remove(first, n);
        endRemoveRows();
    }
    // Writes all three values at once and then signals. Arguments left out clear the error code
    // and hasMore, so set(true) also ends an earlier error. loadingMore and search are not
    // touched; tests write them first and let a signal announce them.
    void set(bool isLoading, const QString &code = {}, bool more = false)
    {
        loading = isLoading;
        errorCode = code;
        hasMore = more;
        emit stateChanged();
    }

    Q_INVOKABLE void load() { ++loads; }
    Q_INVOKABLE void loadMore() { ++loadMores; }
    Q_INVOKABLE void onSearchChanged(const QString &t) { searchEdits.append(t); }
    Q_INVOKABLE void submitSearch(const QString &t) { submits.append(t); }
    Q_INVOKABLE void clearSearch() { ++clears; }

signals:
    void stateChanged();

private:
    QList<QVariantMap> m_rows;
};

// A paged model that only says whether more pages exist.
class PlainPaged : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasMore MEMBER hasMore NOTIFY stateChanged)
public:
    // Public so that a test can write it directly. A write from C++ to a MEMBER property emits
    // nothing, so stateChanged has to be emitted by hand after it.
    bool hasMore = true;
    // A row count is all this model holds. Like FakePaged it answers 0 for a valid parent, as a
    // flat list has no children.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    void setRows(int n)
    {
        beginResetModel();
        m_rows = n;
        endResetModel();
    }

signals:
    void stateChanged();

private:
    int m_rows = 0;
};

// Part of the tests load inline QML through the harness and look at the items; the others call the
// C++ classes directly with no window. init() and cleanup() run around each data row, so no row
// sees the counters or items of the one before.
class TestListKit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;
    // Declared after m_h, so plain member destruction would delete the model while the view still
    // shows it. cleanup() therefore resets the two by hand in the other order.
    std::unique_ptr<FakePaged> m_model;

    // Loads the list that several tests share, with m_model as its controller, so init() must have
    // made the model already. The delegates are named by index ("row_0") and are 60 px high; the
    // scroll sums in nextPageNearTheEnd rest on that height and on the 400 px window.
    void loadList()
    {
        m_h = std::make_unique<QmlHarness>(QSize(480, 400));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                property QtObject source
                color: "#F5F6F1"
                PagedListView {
                    objectName: "list"
                    anchors.fill: parent
                    controller: parent.source
                    skeletonHeight: 60
                    delegate: Rectangle {
                        required property var record
                        required property int index
                        objectName: "row_" + index
                        width: ListView.view.width; height: 60; radius: 12; color: "white"
                        Text { anchors.centerIn: parent; text: parent.record.name }
                    }
                    empty: Component { EmptyView { objectName: "emptyPart"; title: "No rows" } }
                }
            })",
                                 {{"source", QVariant::fromValue<QObject *>(m_model.get())}}),
                 qPrintable(m_h->errors()));
    }
    // Gives null when no visible item has the name, so `!visibleItem(x)` holds both for a hidden
    // item and for one never made. Visible means the item's own flag, not that it lies in the
    // viewport: a footer scrolled out of sight is still found.
    QQuickItem *visibleItem(const QString &name) const { return KitTesting::findVisible(m_h->root(), name); }

private slots:
    // The language is fixed because the expected texts and number formats are English. Motion is
    // turned off because many checks read an item straight after a state change, with no wait for
    // a transition to end.
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
        AppTranslations::I().setLanguage(QStringLiteral("en"));
        Motion::I().setEnabled(false);
    }
    void init() { m_model = std::make_unique<FakePaged>(); }
    void cleanup()
    {
        // The view goes first, because its items still hold the model as their controller.
        m_h.reset();
        m_model.reset();
    }

    // New keys from old ones: the steps, applied in turn, give the new list, remove only the
    // rows that went and insert only the ones that came; an order the steps cannot keep, or a
    // repeated key, is a reset.
    void listDiff_data()
    {
        // Each row gives the old keys, the new keys and whether the change has to be a reset. With
        // reset true the steps are not looked at.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("reset");
        const QStringList abcde{"a", "b", "c", "d", "e"};
        QTest::newRow("same") << abcde << abcde << false;
        QTest::newRow("a filter narrows") << abcde << QStringList{"b", "d"} << false;
        QTest::newRow("a filter widens") << QStringList{"b", "d"} << abcde << false;
        // Here a and d go while x, y and z come, so listDiff() expects 2 removed and 3 inserted;
        // b, c and e stay in their order and must not be touched.
        QTest::newRow("ends and middle") << abcde << QStringList{"x", "b", "c", "y", "e", "z"} << false;
        QTest::newRow("all go") << abcde << QStringList{} << false;
        QTest::newRow("from none") << QStringList{} << abcde << false;
        QTest::newRow("none kept") << QStringList{"a", "b"} << QStringList{"c", "d"} << false;
        // e, c and a are all kept but in the opposite order. Removals and insertions alone cannot
        // reorder kept rows, hence the reset.
        QTest::newRow("kept rows turned around") << abcde << QStringList{"e", "c", "a"} << true;
        QTest::newRow("a repeated new key") << abcde << QStringList{"a", "a"} << true;
        QTest::newRow("a repeated old key") << QStringList{"a", "b", "a"} << QStringList{"a"} << true;
    }
    void listDiff()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, reset);
        const ListDiff d = ListDiff::between(before, after);
        QCOMPARE(d.reset, reset);
        if (reset)
            return;
        // apply() edits this copy in place, so afterwards it can be compared with the wanted list.
        QStringList rows = before;
        int removed = 0, inserted = 0;
        // The first callback has to run while the rows are still in the list, since it looks each
        // one up by index to check that it really goes. The insertion callback checks that the
        // place is no further than one past the end. Both ranges are inclusive, hence last - first
        // + 1.
        const ListDiff::Steps steps{[&](int first, int last) {
                                        for (int i = first; i <= last; ++i)
                                            QVERIFY2(!after.contains(rows.at(i)), qPrintable(rows.at(i)));
                                        removed += last - first + 1;
                                    },
                                    [] {},
                                    [&](int first, int last) { inserted += last - first + 1; QVERIFY(first <= rows.size()); },
                                    [] {}};
        // The comparison tells whether a kept row has new content. These rows are their own keys,
        // so a kept row is equal to its old self and no changed index may come back.
        const QList<int> changed = d.apply(rows, after, steps, [](const QString &a, const QString &b) { return a == b; });
        QCOMPARE(rows, after);
        QVERIFY(changed.isEmpty());
        // Counts the entries of the first list that the second lacks. Comparing both directions
        // with the step totals proves that no kept row was taken out and put in again.
        const auto only = [](const QStringList &a, const QStringList &b) {
            return int(std::count_if(a.cbegin(), a.cend(), [&b](const QString &k) { return !b.contains(k); }));
        };
        QCOMPARE(removed, only(before, after));
        QCOMPARE(inserted, only(after, before));
        QCOMPARE(d.unchanged(), before == after);
        // oldRow gives the former index for each new row, and -1 for a key that was not there, as
        // indexOf does. For abcde turned into x b c y e z that is -1, 1, 2, -1, 4, -1.
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(d.oldRow.at(i), int(before.indexOf(after.at(i))));
    }

    // A filtered record list through a run of filters: never a reset, the rows that stay keep
    // their indexes, a record that changed redraws its row alone.
    void recordListKeepsRowsThatStay()
    {
        RecordListModel model;
        // The key is the id as text. Only the record with id 3 carries the version, so two lists
        // with the same ids and different versions differ in that one record.
        auto rowsOf = [](const QList<int> &ids, int version = 0) {
            QList<RecordListModel::Row> out;
            for (const int id : ids)
                out.append({QString::number(id), QStringLiteral("p"),
                            QVariantMap{{"id", id}, {"v", id == 3 ? version : 0}}});
            return out;
        };
        auto keysNow = [&model] {
            QStringList out;
            for (const auto &r : model.rows())
                out.append(r.key);
            return out;
        };
        ModelSteps steps(&model, [](const QModelIndex &i) {
            return i.data(RecordListModel::KeyRole).toString();
        });
        model.setRows(rowsOf({1, 2, 3, 4, 5, 6}));
        // Made after the first fill, so that fill is not counted.
        QSignalSpy counts(&model, &RecordListModel::countChanged);
        // The row count goes 6, 3, 1, 3, 6, 0, 2. It differs at each step, which is why one
        // countChanged per filter is expected at the end. A filter added here with the same length
        // as its neighbour would need that expectation looked at again.
        const QList<QList<int>> filters{{2, 3, 5}, {3}, {1, 3, 6}, {1, 2, 3, 4, 5, 6}, {}, {4, 5}};
        for (const QList<int> &ids : filters) {
            // Both calls come before setRows(), so the key comparison and the counts below cover
            // this filter alone.
            steps.follow();
            steps.clear();
            const int before = model.count();
            model.setRows(rowsOf(ids));
            QCOMPARE(keysNow().size(), ids.size());
            for (int i = 0; i < ids.size(); ++i)
                QCOMPARE(model.get(i).value("id").toInt(), ids.at(i));
            QCOMPARE(steps.resets, 0);
            QVERIFY(steps.followed(keysNow()));
            QCOMPARE(steps.changed, 0);
            // Net change only: going from {3} to {1, 3, 6} inserts 2 and removes 0, which matches
            // 3 - 1. The zero count of changed rows above shows that kept records with equal
            // content are not redrawn.
            QCOMPARE(steps.inserted - steps.removed, int(ids.size()) - before);
        }
        QCOMPARE(counts.count(), filters.size());
        // Same keys, one record changed: that row alone.
        model.setRows(rowsOf({1, 2, 3, 4}));
        // Cleared after the list is filled with version 0, so only the next call, which differs in
        // one record, is counted.
        steps.clear();
        model.setRows(rowsOf({1, 2, 3, 4}, 7));
        QCOMPARE(steps.changed, 1);
        QCOMPARE(steps.inserted + steps.removed + steps.resets, 0);
        // The record with id 3 sits at index 2, and its new content must have been stored as well
        // as announced.
        QCOMPARE(model.get(2).value("v").toInt(), 7);
    }

    // A long filtered list: the rows the controller still holds (shared records) or decoded
    // again (equal records, not shared) are found without keys built per row; changes in a
    // few runs keep the rows that stay, however long; most rows changing in scattered runs,
    // or many runs, reset.
    void recordListLongChanges_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<bool>("decodedAgain");
        QTest::addColumn<int>("changedId"); // a record whose value changes, 0: none
        QTest::addColumn<bool>("reset");
        QList<int> all;
        for (int id = 1; id <= 1000; ++id)
            all.append(id);
        // Takes a position and a length, not ids: without(100, 30) drops indexes 100 to 129, which
        // are the ids 101 to 130, and leaves 970 rows.
        const auto without = [&all](int from, int count) {
            QList<int> out = all;
            out.remove(from, count);
            return out;
        };
        QList<int> scattered, sparse, reversed(all.crbegin(), all.crend());
        for (const int id : all) {
            // Dropping each fifth id leaves 800 rows with 200 separate gaps of one row. The sparse
            // list keeps only 100, 200 and so on to 1000, ten rows that stand far apart.
            if (id % 5)
                scattered.append(id);
            if (id % 100 == 0)
                sparse.append(id);
        }
        QTest::newRow("one run goes") << all << without(100, 30) << false << 0 << false;
        QTest::newRow("one run comes back") << without(100, 30) << all << false << 0 << false;
        // mid(20, 950) keeps the ids 21 to 970, so 20 rows go at the front and 30 at the back: two
        // runs.
        QTest::newRow("ends trimmed") << all << all.mid(20, 950) << false << 0 << false;
        // 999 of 1000 rows go, but in two runs only, 776 before the kept row and 223 after it. The
        // number of removed rows alone must not cause a reset.
        QTest::newRow("a scanned code") << all << QList<int>{777} << false << 0 << false;
        QTest::newRow("and the whole list again") << QList<int>{777} << all << false << 0 << false;
        QTest::newRow("every fifth row goes") << all << scattered << false << 0 << true;
        // Compare this with the single kept row above: 990 rows go here, in ten runs of 99, and
        // this time a reset is expected. How the removals are scattered counts as well as how many
        // there are.
        QTest::newRow("a few rows stay, here and there") << all << sparse << false << 0 << true;
        QTest::newRow("and the rest back") << sparse << all << false << 0 << true;
        // All records are built anew here and only id 500 has another value, so a kept row has to
        // be compared by content. If not sharing data were enough to call a row changed, 1000 rows
        // would be redrawn instead of one.
        QTest::newRow("decoded again, one changed") << all << all << true << 500 << false;
        QTest::newRow("decoded again, a run gone") << all << without(0, 40) << true << 0 << false;
        // 900 rows go in one run at the end, so the rows that stay are kept although most of the
        // list is gone.
        QTest::newRow("decoded again, most gone") << all << all.mid(0, 100) << true << 0 << false;
        QTest::newRow("decoded again, a few stay") << all << sparse << true << 0 << true;
        QTest::newRow("turned around") << all << reversed << false << 0 << true;
    }
    void recordListLongChanges()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(bool, decodedAgain);
        QFETCH(int, changedId);
        QFETCH(bool, reset);
        // One map for each id, used for the rows before and after. QVariantMap is implicitly
        // shared, so rows copied from here point to the same data, as with a controller that still
        // holds its records.
        QHash<int, QVariantMap> held;
        for (int id = 1; id <= 1000; ++id)
            held.insert(id, {{"id", id}, {"v", 0}});
        // A row gets a map of its own when everything is decoded again or when it is the changed
        // one; otherwise it shares the held map. A fresh map that is not the changed one has equal
        // content, so nothing may be announced for it.
        auto rowsOf = [&held](const QList<int> &ids, bool fresh, int changed) {
            QList<RecordListModel::Row> out;
            for (const int id : ids)
                out.append({QString::number(id), QStringLiteral("p"),
                            fresh || id == changed ? QVariantMap{{"id", id}, {"v", id == changed ? 1 : 0}} : held.value(id)});
            return out;
        };
        RecordListModel model;
        model.setRows(rowsOf(before, false, 0));
        // Attached after the first fill, so the steps and resets counted belong to the change
        // under test alone.
        ModelSteps steps(&model, [](const QModelIndex &i) { return i.data(RecordListModel::KeyRole).toString(); });
        steps.follow();
        QStringList keysAfter;
        for (const int id : after)
            keysAfter.append(QString::number(id));
        model.setRows(rowsOf(after, decodedAgain, changedId));
        QCOMPARE(model.count(), after.size());
        // Content is checked before the way it was reached: a reset also has to end with the right
        // records in the right order.
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(model.get(i).value("id").toInt(), after.at(i));
            QCOMPARE(model.get(i).value("v").toInt(), after.at(i) == changedId ? 1 : 0);
        }
        QCOMPARE(steps.resets, reset ? 1 : 0);
        // After a reset there are no single steps to follow or count.
        if (reset)
            return;
        QVERIFY(steps.followed(keysAfter));
        QCOMPARE(steps.changed, changedId ? 1 : 0);
        QCOMPARE(steps.inserted - steps.removed, int(after.size() - before.size()));
        // In the cases that reach this check one list contains the other, so the fewest steps
        // equal the difference in length. Trimming 1000 rows to 950 allows 50 removals and no
        // insertion; a kept row removed and inserted again would push the sum to 52.
        QVERIFY(steps.inserted + steps.removed <= std::abs(int(after.size() - before.size())));
    }

    void firstLoadShowsPlaceholderThenErrorWithRetry()
    {
        // Nothing is set on the model first: its starting values, loading with no rows, are the
        // state under test.
        loadList();
        QVERIFY(visibleItem("pagedSkeleton"));
        QVERIFY(visibleItem("skeletonList"));
        QCOMPARE(visibleItem("skeletonList")->property("count").toInt(), 6);
        QVERIFY(!visibleItem("pagedError"));
        m_h->grab(QStringLiteral("paged_first_load"));

        // With no rows to fall back on, an error takes the whole view. The checks that follow do
        // not retry, so the switch has to be done by the time set() returns.
        m_model->set(false, QStringLiteral("no_connection"));
        QVERIFY(!visibleItem("pagedSkeleton"));
        auto *error = visibleItem("pagedError");
        QVERIFY(error);
        QCOMPARE(error->property("offline").toBool(), true);
        // Nothing saved to show: said in the offline words, not as a failure.
        QCOMPARE(visibleItem("stateTitle")->property("text").toString(), AppTranslations::I().tr("net.nothing_saved"));
        auto *retry = visibleItem("stateAction");
        QVERIFY(retry);
        QCOMPARE(retry->property("label").toString(), AppTranslations::I().tr("common.retry"));
        // The layouts have to come to rest before the picture is taken and before the click, which
        // aims at the button's place on screen.
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("paged_error"));
        QVERIFY(m_h->clickItem(retry));
        // The button asks the controller to load exactly once. The fake does not start loading by
        // itself, so the next step sets that state by hand.
        QCOMPARE(m_model->loads, 1);

        // The retry loads again: the placeholder comes back.
        m_model->set(true);
        QVERIFY(visibleItem("pagedSkeleton"));
        // A failure that is not the connection's keeps its own words.
        m_model->set(false, QStringLiteral("server_error"));
        QCOMPARE(visibleItem("stateTitle")->property("text").toString(), AppTranslations::I().tr("err.server_error"));
    }

    void failedReloadKeepsTheRows()
    {
        loadList();
        // The rows go in before loading ends. The other way round the list would pass through the
        // empty state on its way to showing rows.
        m_model->setRows(8);
        m_model->set(false);
        QTRY_VERIFY(visibleItem("row_0"));
        // A reload fails while rows are shown: nothing changes on screen.
        m_model->set(false, QStringLiteral("timeout"));
        // The error code is set at this point, and the rows still win over it. loadMoreBand checks
        // the same precedence on PagedListState itself.
        QVERIFY(!visibleItem("pagedError"));
        QVERIFY(visibleItem("row_0"));
        QVERIFY(visibleItem("pagedRows"));
        // A running reload of a list with rows shows no placeholder either.
        m_model->set(true);
        // This set(true) also clears the error code, so what is checked here is loading against
        // rows, with no error in play.
        QVERIFY(!visibleItem("pagedSkeleton"));
        QVERIFY(visibleItem("row_0"));
    }

    void emptyAnswerShowsTheEmptyPart()
    {
        loadList();
        // Not loading, no error and no rows: only these three together mean empty. The part itself
        // is a Component, so its content is waited for.
        m_model->set(false);
        QVERIFY(visibleItem("pagedEmpty"));
        QTRY_VERIFY(visibleItem("emptyPart"));
        QVERIFY(!visibleItem("pagedRows"));
    }

    // A header that grows or shrinks once its data is in (a summary card) leaves a view that
    // was at its top at its top, list and grid; a view scrolled down stays where it is.
    void headerGrowingKeepsTheTop_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }
    void headerGrowingKeepsTheTop()
    {
        QFETCH(bool, grid);
        m_h = std::make_unique<QmlHarness>(QSize(480, 400));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                property QtObject source
                property bool gridded
                property real headerHeight: 40
                PagedListView {
                    objectName: "list"
                    anchors.fill: parent
                    controller: parent.source
                    grid: parent.gridded; maxTileWidth: 200; aspectRatio: 2
                    header: Rectangle { objectName: "head"; width: 480; height: headerHeight; color: "green" }
                    delegate: Rectangle {
                        required property int index
                        width: 100; height: 60; color: "white"
                    }
                    empty: Component { Item {} }
                }
            })",
                                 {{"source", QVariant::fromValue<QObject *>(m_model.get())}, {"gridded", grid}}),
                 qPrintable(m_h->errors()));
        m_model->setRows(30);
        m_model->set(false);
        QTRY_VERIFY(visibleItem("pagedRows"));
        QTRY_VERIFY(visibleItem("head"));
        auto *rows = visibleItem("pagedRows");
        // How far the view is from its top. A header lies before the first row and moves originY:
        // with one of 40 px the origin is -40 and so is contentY at the top. contentY alone would
        // therefore change with each new header height.
        const auto top = [rows] { return rows->property("contentY").toReal() - rows->property("originY").toReal(); };
        QCOMPARE(top(), 0.0);
        // Grows from 40 to 180, shrinks to 70, then grows to 300, so both directions start from a
        // view at its top.
        for (const qreal h : {180.0, 70.0, 300.0}) {
            m_h->root()->setProperty("headerHeight", h);
            QTRY_COMPARE(visibleItem("head")->height(), h);
            QCOMPARE(top(), 0.0);
            // Checks the picture as well as the offsets: the upper edge of the header must not lie
            // above the view.
            QVERIFY(visibleItem("head")->mapToItem(rows, QPointF(0, 0)).y() >= 0);
        }
        // Now 200 px below the top. The header grows once more, and the check is only that the
        // view is not pulled back to the top; the exact offset is left open.
        rows->setProperty("contentY", rows->property("originY").toReal() + 200);
        m_h->root()->setProperty("headerHeight", 340.0);
        QTRY_COMPARE(visibleItem("head")->height(), 340.0);
        QVERIFY(top() > 0);
    }

    // Rows removed above a row that is still being made, then every row: the view forgets no
    // row it asked for (Qt 6.4 loses track of a row made in the background when rows before
    // it go, and warns "DelegateModel::cancel: index out range" once the list is emptied).
    // Background making is held here, so the order does not depend on the machine's speed.
    void removingRowsLeavesNoRowHalfMade_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }
    void removingRowsLeavesNoRowHalfMade()
    {
        QFETCH(bool, grid);
        // Any warning with text in it fails the test from here on. The fault this guards against
        // shows itself only as a Qt warning, with no wrong item to look for.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        m_h = std::make_unique<QmlHarness>(QSize(480, 400));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                property QtObject source
                property bool gridded
                PagedListView {
                    anchors.fill: parent
                    controller: parent.source
                    grid: parent.gridded; maxTileWidth: 200
                    delegate: Rectangle {
                        required property var record
                        objectName: "row_" + record.id
                        width: 100; height: 60; color: "white"
                    }
                    empty: Component { Item {} }
                }
            })",
                                 {{"source", QVariant::fromValue<QObject *>(m_model.get())}, {"gridded", grid}}),
                 qPrintable(m_h->errors()));
        // A bare controller incubates nothing until incubateFor() is called. It has to be in place
        // before the rows arrive, or the first background rows would already be made. row_0 is
        // still expected to appear, as the rows in view do not wait for it.
        QQmlIncubationController held; // makes nothing until told
        m_h->engine()->setIncubationController(&held);
        m_model->setRows(30);
        m_model->set(false);
        QTRY_VERIFY(visibleItem("row_0"));
        auto *rows = visibleItem("pagedRows");
        // Views create and place their delegates while polishing, so each change is followed by
        // this wait before the next one. Without it two changes could fall into one layout pass
        // and the order under test would be lost.
        QVERIFY(QQuickTest::qWaitForPolish(rows));
        // A nudge: a view with a cache buffer asks for the rows past its end now.
        rows->setProperty("contentY", rows->property("contentY").toReal() + 1);
        QVERIFY(QQuickTest::qWaitForPolish(rows));

        // Removes a row above those whose making was asked for and is still held, so their indexes
        // shift by one while they are unfinished.
        m_model->removeRows(0, 1);
        QVERIFY(QQuickTest::qWaitForPolish(rows));
        // The delegates of this list are named by record id and not by index, so row_1 is now the
        // topmost row and row_0 must be gone.
        QTRY_VERIFY(visibleItem("row_1"));
        QVERIFY(!visibleItem("row_0"));
        // Empties the list in one removal: rowCount() is 29 here and is read before the removal
        // starts. This is the moment at which a forgotten row would cause the warning.
        m_model->removeRows(0, m_model->rowCount());
        QVERIFY(QQuickTest::qWaitForPolish(m_h->root()));
        // Whatever is still being made is finished before the view goes.
        held.incubateFor(1000);
        QVERIFY(QQuickTest::qWaitForPolish(m_h->root()));
        // `held` is a local object, so the engine gets the window's own controller back before it
        // goes out of scope.
        m_h->engine()->setIncubationController(m_h->view().incubationController());
        // Done here and not left to cleanup(), so that warnings given while the view is torn down
        // also fail this test.
        m_h.reset();
    }

    void nextPageNearTheEnd()
    {
        loadList();
        m_model->setRows(30);
        m_model->set(false, {}, true);
        auto *rows = visibleItem("pagedRows");
        QVERIFY(rows);
        // The spinner sits in the footer, which is part of contentHeight, so it has to stand
        // before the end is measured below.
        QTRY_VERIFY(visibleItem("pagedMoreSpinner"));

        // 30 rows of 60 px, 10 px apart, in a 400 px view: the end is far away at the top.
        rows->setProperty("contentY", 300);
        // The rows alone take 30 * 60 + 29 * 10 = 2090 px, so the last offset is at least 1690 and
        // an offset of 300 is far from it.
        QCOMPARE(m_model->loadMores, 0);
        const double end = rows->property("contentHeight").toDouble() - rows->height();
        // 450 px from the end asks for nothing and 350 px does. loadMoreBand pins down the exact
        // border between them, which is 400.
        rows->setProperty("contentY", end - 450);
        QCOMPARE(m_model->loadMores, 0);
        rows->setProperty("contentY", end - 350);
        QCOMPARE(m_model->loadMores, 1);
        // Every movement inside the band asks again; the controller ignores the repeats.
        rows->setProperty("contentY", end - 300);
        QCOMPARE(m_model->loadMores, 2);

        // Last page loaded: no spinner under the rows.
        m_model->set(false, {}, false);
        QTRY_VERIFY(!visibleItem("pagedMoreSpinner"));
    }

    // The footer spinner shows while more pages exist, and turns only while it is in the
    // list's viewport with the next page on its way.
    void moreSpinnerTurnsOnlyInViewWhileFetching_data()
    {
        // `shown` follows `more` alone, while `turning` needs the end in view, more pages and a
        // fetch under way together. The rows leave out one of these at a time.
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("fetching");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("turning");
        QTest::newRow("out of view, nothing on its way") << false << true << false << true << false;
        QTest::newRow("out of view, next page on its way") << false << true << true << true << false;
        QTest::newRow("in view, next page on its way") << true << true << true << true << true;
        QTest::newRow("in view, nothing on its way") << true << true << false << true << false;
        QTest::newRow("in view, last page loaded") << true << false << false << false << false;
    }
    void moreSpinnerTurnsOnlyInViewWhileFetching()
    {
        QFETCH(bool, atEnd);
        QFETCH(bool, more);
        QFETCH(bool, fetching);
        QFETCH(bool, shown);
        QFETCH(bool, turning);
        loadList();
        m_model->setRows(30);
        // Written before set(), whose signal then announces it along with the other values; set()
        // itself leaves it alone.
        m_model->loadingMore = fetching;
        m_model->set(false, {}, more);
        auto *rows = visibleItem("pagedRows");
        QVERIFY(rows);
        // The height has to count all 30 rows before it is used to find the end; measured too
        // early, the view would stop short of the footer. originY is added because offsets in a
        // list need not start at 0.
        if (atEnd) {
            QTRY_VERIFY(rows->property("contentHeight").toDouble() > 30 * 60);
            rows->setProperty("contentY", rows->property("originY").toDouble()
                                              + rows->property("contentHeight").toDouble() - rows->height());
        }
        // Looked up with findAny() because in the last row of the table the spinner is hidden, and
        // visibleItem() would give null instead of an item to ask.
        QQuickItem *spinner = m_h->findAny(QStringLiteral("pagedMoreSpinner"));
        QTRY_VERIFY(spinner);
        QTRY_COMPARE(spinner->isVisible(), shown);
        QCOMPARE(spinner->property("running").toBool(), turning);
        // The animation itself follows.
        const auto animations = spinner->findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly);
        // The animation is found by its class name as a direct child, since the class itself is
        // private to Qt Quick. The result is checked against cend() before it is used.
        const auto rotation = std::find_if(animations.cbegin(), animations.cend(),
                                           [](QObject *o) { return o->inherits("QQuickAbstractAnimation"); });
        QVERIFY(rotation != animations.cend());
        QCOMPARE((*rotation)->property("running").toBool(), turning);
        if (!turning)
            return;

        // Scrolled back up, or the window hidden: it stops; back in view it turns again.
        const double end = rows->property("contentY").toDouble();
        // 300 px above the end is still inside the band that asks for pages, but the footer is out
        // of the viewport, so the spinner must stop. Being near the end is not enough.
        rows->setProperty("contentY", end - 300);
        QVERIFY(!spinner->property("running").toBool());
        rows->setProperty("contentY", end);
        QVERIFY(spinner->property("running").toBool());
        m_h->view().hide();
        QTRY_VERIFY(!spinner->property("running").toBool());
        m_h->view().show();
        QTRY_VERIFY(spinner->property("running").toBool());
        // The page arrives: still, though still in view.
        m_model->loadingMore = false;
        // hasMore stays true, so the footer remains visible; only the end of the fetch may stop
        // it.
        m_model->set(false, {}, true);
        QVERIFY(!spinner->property("running").toBool());
    }

    // A model without `loadingMore` cannot tell: the footer turns whenever it shows (in view,
    // every movement asks for the next page).
    void fetchingMoreWithoutTheFlag()
    {
        // Uses PagedListState directly, with no QML. The model is declared before the state, so it
        // outlives it.
        PlainPaged plain;
        PagedListState state;
        state.setModel(&plain);
        QVERIFY(!state.fetchingMore()); // no rows
        // No stateChanged is emitted here: the new row count alone has to make the state look
        // again.
        plain.setRows(3);
        QVERIFY(state.moreSpinner());
        QVERIFY(state.fetchingMore());
        plain.hasMore = false;
        emit plain.stateChanged();
        QVERIFY(!state.fetchingMore());

        FakePaged flagged;
        state.setModel(&flagged);
        flagged.setRows(3);
        flagged.set(false, {}, true);
        // The footer shows because more pages exist, yet nothing is being fetched. With the flag
        // present the two answers may differ, unlike with the plain model above.
        QVERIFY(state.moreSpinner());
        QVERIFY(!state.fetchingMore());
        flagged.loadingMore = true;
        flagged.set(false, {}, true);
        QVERIFY(state.fetchingMore());
    }

    void gridTiles()
    {
        m_h = std::make_unique<QmlHarness>(QSize(480, 400));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                property QtObject source
                PagedListView {
                    objectName: "grid"; anchors.fill: parent; controller: parent.source
                    grid: true; maxTileWidth: 200; aspectRatio: 2
                    delegate: Rectangle {
                        required property int index
                        objectName: "tile_" + index
                        width: GridView.view.cellWidth - 12; height: GridView.view.cellHeight - 12; color: "white"
                    }
                    empty: Component { Item {} }
                }
            })",
                                 {{"source", QVariant::fromValue<QObject *>(m_model.get())}}),
                 qPrintable(m_h->errors()));
        m_model->setRows(7);
        m_model->set(false);
        auto *grid = m_h->find("grid");
        // As many columns as fit tiles of at most 200 px with 12 px between them.
        QCOMPARE(grid->property("columns").toInt(), 3);
        // Three tiles need two gaps of 12, so each is (480 - 24) / 3 = 152 px wide. Two columns
        // would give (480 - 12) / 2 = 234, which is over the limit of 200.
        QCOMPARE(grid->property("tileWidth").toDouble(), (480.0 - 24) / 3);
        // aspectRatio is width over height: 152 / 2 = 76.
        QCOMPARE(grid->property("tileHeight").toDouble(), (480.0 - 24) / 3 / 2);
        QTRY_VERIFY(visibleItem("tile_3"));
        // Neighbours stand one tile and one gap apart, 164 px, which is the cell width; the
        // delegate takes 12 off it again. tile_3 opens the second row, 76 + 12 = 88 px below
        // tile_0.
        QCOMPARE(visibleItem("tile_1")->x() - visibleItem("tile_0")->x(), 152.0 + 12);
        QCOMPARE(visibleItem("tile_3")->y() - visibleItem("tile_0")->y(), 76.0 + 12);
    }

    void loadMoreBand()
    {
        FakePaged model;
        PagedListState state;
        state.setModel(&model);
        // The arguments are the offset and the largest offset. From 600 there are exactly 400 px
        // left, which does not ask; from 601 there are 399, which does. The border itself is
        // outside the band.
        state.scrolled(0, 1000);
        state.scrolled(600, 1000);
        QCOMPARE(model.loadMores, 0);
        state.scrolled(601, 1000);
        QCOMPARE(model.loadMores, 1);
        // A short list is inside the band from the start.
        state.scrolled(0, 100);
        QCOMPARE(model.loadMores, 2);
        // Still the first load, as set() has not been called yet. The requests above were counted
        // in this state, so scrolled() itself does not hold back while loading.
        QCOMPARE(state.mode(), QString("loading"));
        model.set(false, QStringLiteral("server_error"));
        QCOMPARE(state.mode(), QString("error"));
        QCOMPARE(state.error().toMap().value("code").toString(), QString("server_error"));
        model.setRows(1);
        // The error code is still set here; one row is enough to turn the mode from error to
        // content.
        QCOMPARE(state.mode(), QString("content"));
    }

    void searchDebounce()
    {
        SearchDebounce d;
        d.setDelay(80);
        QSignalSpy spy(&d, &SearchDebounce::search);
        d.edit("ab");
        QElapsedTimer sinceLastKey;
        // Started just before the second edit, so the time measured can only be longer than the
        // real wait. If the delay counted from "ab" instead, the search could come too early and
        // the check below would catch it.
        sinceLastKey.start();
        d.edit("abc");
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        // 80 ms after "abc", not after "ab".
        QVERIFY2(sinceLastKey.elapsed() >= Quiet::coarseMin(80), qPrintable(QString::number(sinceLastKey.elapsed())));
        QCOMPARE(spy.first().first().toString(), QString("abc"));
        // Blanks around the same word search nothing new.
        d.edit("  abc ");
        // Proving that nothing happens needs the whole delay to pass first. The text trims to
        // "abc", which is already applied.
        QVERIFY(Quiet::pastTimers(80));
        QCOMPARE(spy.count(), 1);
        // Enter searches at once.
        d.submit(" abcd");
        // submit() is counted straight away, with no waiting, and its text is trimmed before it is
        // applied.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(d.applied(), QString("abcd"));
        d.clear();
        // Clearing is a search too: it is signalled at once, with an empty text, so the full list
        // can come back.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(d.applied(), QString());
    }

    void pagedSearchFeedsTheController()
    {
        m_h = std::make_unique<QmlHarness>(QSize(480, 200));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                property QtObject source
                PagedSearch { objectName: "search"; x: 10; y: 10; width: 400; controller: parent.source }
            })",
                                 {{"source", QVariant::fromValue<QObject *>(m_model.get())}}),
                 qPrintable(m_h->errors()));
        auto *input = visibleItem("searchInput");
        // Typed keys go to the item with active focus, so the box has to have it first.
        input->forceActiveFocus();
        m_h->typeText(QString::fromUtf8("a٣"));
        // The Arabic digit three arrives as "3". Each character is passed on as it is typed,
        // without a delay, so any debouncing is left to the controller.
        QCOMPARE(m_model->searchEdits, QStringList({"a", "a3"}));
        // The clear button waits for an applied search.
        QVERIFY(!visibleItem("searchClear"));
        QTest::keyClick(&m_h->view(), Qt::Key_Return);
        QCOMPARE(m_model->submits, QStringList({"a3"}));
        // The fake does not apply a submitted search, so the test does it. `search` is the applied
        // text, and the clear button follows that and not what stands in the box.
        m_model->search = "a3";
        emit m_model->stateChanged();
        QVERIFY(m_h->clickItem(visibleItem("searchClear")));
        QCOMPARE(m_model->clears, 1);
    }

    void pillTabs()
    {
        m_h = std::make_unique<QmlHarness>(QSize(600, 120));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "#F5F6F1"
                property var picked: []
                PillTabs {
                    objectName: "tabs"; x: 10; y: 10; width: 580
                    values: ["pending", "ready", "delivered"]
                    selected: "pending"
                    labelOf: function (v) { return AppTranslations.t("status." + v) }
                    countOf: function (v) { return v === "pending" ? 0 : (v === "ready" ? null : 1234) }
                    colorOf: function (v) { return v === "ready" ? AppColors.status(v) : null }
                    onPicked: v => parent.picked = parent.picked.concat([v])
                }
            })"),
                 qPrintable(m_h->errors()));
        auto *first = visibleItem("pill_0");
        // A count of 0 is a count and gets its badge, whereas null means no count and hides it.
        // The hidden badge of pill_1 still exists as an item, so findChild() gives one to ask in
        // both cases.
        auto *badge0 = first->findChild<QQuickItem *>("pillBadge");
        QVERIFY(badge0->isVisible());
        QCOMPARE(badge0->childItems().first()->property("text").toString(), QString("0"));
        QVERIFY(!visibleItem("pill_1")->findChild<QQuickItem *>("pillBadge")->isVisible());
        QCOMPARE(visibleItem("pill_2")->findChild<QQuickItem *>("pillBadge")->childItems().first()->property("text").toString(),
                 QString("1,234"));
        // The selected pill is filled with its accent; brand green without a colour.
        QCOMPARE(first->property("color").value<QColor>(), QColor(0x12, 0x4E, 0x4A));
        // This pill is already the selected one, and the click is reported all the same. Nothing
        // writes the pick back to `selected`, so the row only announces picks and leaves the
        // selection to its owner.
        QVERIFY(m_h->clickItem(first));
        QVERIFY(m_h->clickItem(visibleItem("pill_1")));
        QCOMPARE(m_h->root()->property("picked").toStringList(), QStringList({"pending", "ready"}));
        QVERIFY(m_h->settle());
        m_h->grab(QStringLiteral("pill_tabs"));
    }

    // The row makes its tabs again (new values) while a click waits for the layouts: the
    // harness refuses the click on the old tab instead of touching it, and the new row works.
    void clickOnATabMadeAgainMeanwhile()
    {
        m_h = std::make_unique<QmlHarness>(QSize(600, 120));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                property var picked: []
                PillTabs {
                    objectName: "tabs"; x: 10; y: 10; width: 580
                    values: ["pending", "ready"]
                    onPicked: v => parent.picked = parent.picked.concat([v])
                }
            })"),
                 qPrintable(m_h->errors()));
        // All pending layouts are finished first, so the only one the click has to wait for is the
        // one asked for below.
        QVERIFY(m_h->settle());
        QQuickItem *tabs = visibleItem("tabs");
        // This pointer may dangle once the new values are in. It is only handed to clickItem() and
        // not used here in any other way.
        QQuickItem *old = visibleItem("pill_0");
        // New values on the next turn of the event loop, before the window lays out again.
        QTimer::singleShot(0, tabs, [tabs] { tabs->setProperty("values", QVariantList{"ready", "pending"}); });
        // Asks for another layout, which gives the click something to wait for; the timer fires
        // during that wait and replaces the tabs.
        tabs->polish();
        // Has to be registered before the click. It also acts as a check, because the test fails
        // if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("clickItem: item pill_0 .*not clicked")));
        QVERIFY(!m_h->clickItem(old));
        QVERIFY(m_h->root()->property("picked").toStringList().isEmpty());
        // The new pill_0 stands for "ready", where the old one stood for "pending". The picked
        // value therefore proves that the new tab got the click.
        QVERIFY(m_h->clickItem(visibleItem("pill_0")));
        QCOMPARE(m_h->root()->property("picked").toStringList(), QStringList{"ready"});
    }

    // A row longer than its view: it starts at the reading start, a fade marks the end it
    // runs on past (and the start once moved), the wheel moves it, a tab reached by the
    // keyboard comes into view with its focus ring whole.
    void pillTabsOverflow_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void pillTabsOverflow()
    {
        QFETCH(bool, rtl);
        m_h = std::make_unique<QmlHarness>(QSize(340, 100));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "#F5F6F1"
                property bool rtl: false
                LayoutMirroring.enabled: rtl
                LayoutMirroring.childrenInherit: true
                PillTabs {
                    objectName: "tabs"
                    anchors { left: parent.left; right: parent.right; margins: 20 }
                    y: 20
                    values: ["pending", "progress", "ready", "delivered", "cancelled", "rejected"]
                    labelOf: function (v) { return AppTranslations.t("status." + v) }
                }
            })", {{"rtl", rtl}}),
                 qPrintable(m_h->errors()));
        QVERIFY(m_h->settle());
        QQuickItem *tabs = visibleItem("tabs");
        QVERIFY(tabs);
        const auto contentX = [tabs] { return tabs->property("contentX").toReal(); };
        const qreal contentWidth = tabs->property("contentWidth").toReal();
        // The premise of the test: the view is 340 - 2 * 20 = 300 px wide and the six tabs need
        // more. If shorter labels made them fit, there would be no fade and nothing to scroll.
        QVERIFY(contentWidth > tabs->width());
        // The fades are named by physical side, so start and end change places in right to left.
        const QString startFade = rtl ? "rowFadeRight" : "rowFadeLeft";
        const QString endFade = rtl ? "rowFadeLeft" : "rowFadeRight";
        // Boxes are compared in scene coordinates, which hold whatever the scroll offset or
        // mirroring.
        const QRectF view = tabs->mapRectToScene(QRectF(0, 0, tabs->width(), tabs->height()));
        const auto box = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        // The first tab stands at the reading start.
        QTRY_VERIFY(visibleItem("pill_0"));
        const QRectF first = box(visibleItem("pill_0"));
        QVERIFY2(rtl ? qAbs(first.right() - view.right()) <= 5 : qAbs(first.left() - view.left()) <= 5,
                 qPrintable(QString("%1..%2 in %3..%4").arg(first.left()).arg(first.right()).arg(view.left()).arg(view.right())));
        QTRY_VERIFY(visibleItem(endFade));
        QVERIFY(!visibleItem(startFade));
        m_h->grab(rtl ? "pill_tabs_overflow_rtl" : "pill_tabs_overflow");

        // A wheel notch moves it along, and the start fade shows.
        const qreal before = contentX();
        QWheelEvent wheel(QPointF(view.center() - view.topLeft()), view.center(), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The pixel delta is null, so the angle decides: -120 is one notch down. Only the fact of
        // movement is checked here; its direction and size are covered by rowWheel.
        QCoreApplication::sendEvent(&m_h->view(), &wheel);
        QTRY_VERIFY(contentX() != before);
        QTRY_VERIFY(visibleItem(startFade));

        // The last tab, reached by the keyboard, comes into view with its ring inside the row.
        tabs->setProperty("contentX", rtl ? contentWidth - tabs->width() : 0.0);
        // The row was just put back to its reading start, which in right to left is the largest
        // offset. The last tab is thus out of view again before it gets the focus.
        QQuickItem *last = visibleItem("pill_5");
        QVERIFY(last);
        auto *ring = last->findChild<QQuickItem *>("focusRing");
        QVERIFY(ring);
        // The Tab reason makes this count as keyboard focus, the case in which the ring is meant
        // to show. The ring's parent takes the focus, not the ring.
        ring->parentItem()->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        // The ring's box is worked out again at each try, since the row scrolls meanwhile. Half a
        // pixel of slack on each side allows for fractional positions.
        QTRY_VERIFY2(view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box(ring)),
                     qPrintable(QString("ring %1..%2 x %3..%4 in %5..%6 x %7..%8")
                                    .arg(box(ring).left()).arg(box(ring).right()).arg(box(ring).top()).arg(box(ring).bottom())
                                    .arg(view.left()).arg(view.right()).arg(view.top()).arg(view.bottom())));
        QTRY_VERIFY(!visibleItem(endFade));
    }

    // A row 1000 wide in a view of 400: offsets run from 0 to 600.
    void rowWheel_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<QPointF>("angle");
        QTest::addColumn<QPointF>("pixels");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<double>("to");
        // A notch of 120 moves the row 60 px, so 100 becomes 160. In right to left the same notch
        // goes the other way, 300 to 240.
        QTest::newRow("notch down goes on") << 100.0 << QPointF(0, -120) << QPointF() << false << 160.0;
        QTest::newRow("notch up comes back") << 100.0 << QPointF(0, 120) << QPointF() << false << 40.0;
        QTest::newRow("down in arabic goes left") << 300.0 << QPointF(0, -120) << QPointF() << true << 240.0;
        // Two notches would lead to 700 and three notches up from 30 to -150; both are held to the
        // range of 0 to 600.
        QTest::newRow("stops at the end") << 580.0 << QPointF(0, -240) << QPointF() << false << 600.0;
        QTest::newRow("stops at the start") << 30.0 << QPointF(0, 360) << QPointF() << false << 0.0;
        // A sideways tilt names a physical direction, so it is not mirrored: the row is right to
        // left here and still goes from 100 to 160.
        QTest::newRow("tilt right") << 100.0 << QPointF(-120, 0) << QPointF() << true << 160.0;
        // When both deltas are given, the pixels are used one to one and the angle is dropped: 100
        // + 7, not 100 + 60.
        QTest::newRow("touchpad pixels win") << 100.0 << QPointF(0, -120) << QPointF(0, -7) << false << 107.0;
        QTest::newRow("half notch") << 100.0 << QPointF(0, -60) << QPointF() << false << 130.0;
    }
    void rowWheel()
    {
        QFETCH(double, from);
        QFETCH(QPointF, angle);
        QFETCH(QPointF, pixels);
        QFETCH(bool, rtl);
        QFETCH(double, to);
        QCOMPARE(RowScroll::wheel(from, angle, pixels, 1000, 400, rtl), to);
        // A row that fits its view does not move.
        QCOMPARE(RowScroll::wheel(0, angle, pixels, 300, 400, rtl), 0.0);
    }

    void rowReveal_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("itemX");
        QTest::addColumn<double>("itemWidth");
        QTest::addColumn<double>("to");
        QTest::newRow("in view stays") << 100.0 << 200.0 << 80.0 << 100.0;
        // The item ends at 580 and 16 px are kept beyond it: 580 + 16 - 400 = 196. On the left
        // side the same margin gives 300 - 16 = 284.
        QTest::newRow("past the right edge") << 0.0 << 500.0 << 80.0 << 196.0;
        QTest::newRow("before the left edge") << 400.0 << 300.0 << 80.0 << 284.0;
        // With the margin the offset would be 1000 + 16 - 400 = 616, past the end, so it is held
        // to 600. The first item is held to 0 in the same way.
        QTest::newRow("last item to the end") << 0.0 << 920.0 << 80.0 << 600.0;
        QTest::newRow("first item to the start") << 500.0 << 0.0 << 80.0 << 0.0;
        // The item spans 300 to 800 and cannot fit in 400 px. Its start wins, exactly at the
        // view's edge and without the margin.
        QTest::newRow("wider than the view shows its start") << 0.0 << 300.0 << 500.0 << 300.0;
    }
    void rowReveal()
    {
        QFETCH(double, from);
        QFETCH(double, itemX);
        QFETCH(double, itemWidth);
        QFETCH(double, to);
        QCOMPARE(RowScroll::reveal(from, itemX, itemWidth, 400, 1000), to);
    }

    // A row starts at its reading start: the far end in right to left, unless it fits.
    void rowStart()
    {
        QCOMPARE(RowScroll::start(1000, 400, false), 0.0);
        QCOMPARE(RowScroll::start(1000, 400, true), 600.0);
        // A row that fits starts at 0 in both directions; 300 - 400 would otherwise give an offset
        // of -100.
        QCOMPARE(RowScroll::start(300, 400, true), 0.0);
    }

    void parseMoney_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("tooLarge");
        // A single comma with no point is read as the decimal sign, and blanks are dropped. Once a
        // point is present too, commas only group.
        QTest::newRow("blank and comma") << "1 250,5" << 1250.5 << false;
        QTest::newRow("trailing point") << "12." << 12.0 << false;
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("grouping comma dropped") << "1,234.50" << 1234.5 << false;
        QTest::newRow("two groups") << "1,234,567.25" << 1234567.25 << false;
        QTest::newRow("comma decimal") << "7,25" << 7.25 << false;
        // Two commas with no point are not taken for grouping. The text counts as unreadable,
        // which gives 0 with no message, the same as letters.
        QTest::newRow("two commas") << "1,234,567" << 0.0 << false;
        QTest::newRow("letters") << "abc" << 0.0 << false;
        QTest::newRow("not finite") << "inf" << 0.0 << false;
        QTest::newRow("negative") << "-5" << -5.0 << false;
        QTest::newRow("half a cent up") << "10.555" << 10.56 << false;
        // The nearest double to 1.005 lies slightly below it, so rounding the parsed number to
        // cents would give 1.00. The half cent has to be judged by the digits as typed.
        QTest::newRow("half a cent, binary just below") << "1.005" << 1.01 << false;
        QTest::newRow("comma, half a cent") << "2,675" << 2.68 << false;
        QTest::newRow("below half a cent") << "0.0049" << 0.0 << false;
        QTest::newRow("grouped, many decimals") << "1,234.5678" << 1234.57 << false;
        QTest::newRow("negative half away from zero") << "-1.005" << -1.01 << false;
        // Up to the largest amount, every amount in cents is read exactly as typed.
        QTest::newRow("the largest amount") << "1000000000000" << 1e12 << false;
        QTest::newRow("largest, grouped") << "1,000,000,000,000.00" << 1e12 << false;
        QTest::newRow("a cent below the largest") << "999999999999.99" << 999999999999.99 << false;
        // The limit is applied after rounding to cents: the extra 0.004 disappears and the amount
        // is exactly the largest one allowed. 0.01 more is refused.
        QTest::newRow("half a cent over rounds to the largest") << "1000000000000.004" << 1e12 << false;
        QTest::newRow("leading zeros") << "000000000000000000000012.50" << 12.5 << false;
        // Beyond it: too large, never rounded into another amount.
        QTest::newRow("a cent over the largest") << "1000000000000.01" << 0.0 << true;
        QTest::newRow("twenty nines") << "99999999999999999999" << 0.0 << true;
        QTest::newRow("twenty nines with blanks") << "99 999 999 999 999 999 999" << 0.0 << true;
        // This overflows a double to infinity, yet it has to be reported as too large, while the
        // typed word "inf" is merely unreadable. The value is 0 in both cases; only the flag tells
        // them apart.
        QTest::newRow("beyond a double") << QString(400, u'9') << 0.0 << true;
        QTest::newRow("beyond a double, decimal comma") << QString(400, u'9') + ",5" << 0.0 << true;
        QTest::newRow("too large, negative") << "-2000000000000" << 0.0 << true;
    }
    void parseMoney()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, tooLarge);
        // The leading :: is needed because the test slot has the same name and would hide the free
        // function. moneyInput and capText are called this way for the same reason.
        QCOMPARE(::parseMoney(text), value);
        const MoneyRead read = readMoney(text);
        // Exactly: QCOMPARE of doubles would let a neighbouring amount pass.
        QVERIFY2(read.value == value, qPrintable(QString::number(read.value, 'f', 6)));
        QCOMPARE(read.tooLarge, tooLarge);
        // The field's message goes with it.
        QCOMPARE(moneyError(text).isEmpty(), !tooLarge);
        // The message has to name the limit, so the user learns which amount would be accepted.
        if (tooLarge)
            QVERIFY2(moneyError(text).contains(QStringLiteral("1,000,000,000,000")), qPrintable(moneyError(text)));
    }

    void moneyInput_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Zero gives an empty field, not "0", and parseMoney reads the empty text back as 0, so
        // the round trip still holds.
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("whole") << 7.0 << "7";
        QTest::newRow("large whole") << 1250.0 << "1250";
        // Either no decimals or two: 7 stays "7" and 7.5 becomes "7.50".
        QTest::newRow("fraction") << 7.5 << "7.50";
        QTest::newRow("two places") << 12.345 << "12.35";
    }
    void moneyInput()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::moneyInput(value), text);
        // What the field starts with reads back as the same amount.
        QCOMPARE(::parseMoney(::moneyInput(value)), text.isEmpty() ? 0.0 : text.toDouble());
    }

    // Held to a field's limit: what was there stays, the characters just typed past it go.
    void capText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("heldCursor");
        QTest::newRow("within") << "abcd" << 4 << 5 << "abcd" << 4;
        QTest::newRow("at the limit") << "abcde" << 5 << 5 << "abcde" << 5;
        QTest::newRow("typed at the end") << "abcdef" << 6 << 5 << "abcde" << 5;
        // Seven characters with a limit of 5 are 2 too many. The two before the cursor go, X and
        // Y, and the cursor moves back from 4 to 2.
        QTest::newRow("typed in the middle") << "abXYcde" << 4 << 5 << "abcde" << 2;
        // One character over: only Z, the last one before the cursor, goes, and the cursor moves
        // from 5 to 4.
        QTest::newRow("pasted, partly kept") << "abXYZcd" << 5 << 6 << "abXYcd" << 4;
        // Two characters are over but only one stands before the cursor, so the cut is made at the
        // end and the cursor stays at 1.
        QTest::newRow("more past the limit than before the cursor: the end goes") << "Xabcd" << 1 << 3 << "Xab" << 1;
        // A limit of 0 means unlimited, not an empty field.
        QTest::newRow("no limit") << "abcdef" << 6 << 0 << "abcdef" << 6;
    }
    void capText()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, limit);
        QFETCH(QString, held);
        QFETCH(int, heldCursor);
        const FilteredText f = ::capText({text, cursor}, limit);
        QCOMPARE(f.text, held);
        QCOMPARE(f.cursor, heldCursor);
    }

    void amountFilterKeepsTheCursor()
    {
        // The letters go and the Arabic digit two becomes "2". Of the four characters before the
        // cursor two are left, so it moves from 4 to 2 and still stands before the 3.
        const FilteredText f = applyInputFilters(moneyFormatters(), QString::fromUtf8("1a٢b3"), 4);
        QCOMPARE(f.text, QString("123"));
        QCOMPARE(f.cursor, 2);
        // The counterpart: with these arguments the filters neither drop the letter nor convert
        // the digit, so the digit rule belongs to the amount filters.
        const FilteredText p = applyInputFilters(fieldFilters(true, {}), QString::fromUtf8("٣x"), 1);
        QCOMPARE(p.text, QString::fromUtf8("٣x"));
    }
};

// The classes with Q_OBJECT are defined in this .cpp, so the generated moc source has to be
// included after them for their signals and slots to link.
QTEST_MAIN(TestListKit)
#include "tst_list_kit.moc"

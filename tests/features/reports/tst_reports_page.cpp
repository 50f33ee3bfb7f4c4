// The reports screen against the demo service, wide and narrow, in English and Arabic
// (screenshots): the period and section chips, key-figure tiles with their change pills,
// charts, a long table sorted, filtered and expanded with the mouse and the keyboard, the
// export sheet, and the cells made while thousands of rows are shown.
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/utils/clock.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "features/reports/reports_controller.h"
#include "support/demo_reports.h"
#include "support/fake_channels.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QTest>

using ShownItems::shown;

// Each test opens its own window through open() and then works on two sides: it clicks and reads
// the items on screen, and it reads or drives the controller behind them. cleanup() fails any test
// during which a warning was logged.
class TestReportsPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    // The controller the open page works with, so tests call this after open().
    ReportsController *controller() const { return Scoped::find<ReportsController>(); }

    // The checks here return from open() only, not from the test that called it. Each caller
    // therefore asks QTest::currentTestFailed() and stops, or it would go on with a page that
    // never appeared.
    void open(QSize size, const QString &language = "en")
    {
        h = ScreenFixture::open(ScreenFixture::host("ReportsPage", {}, ScreenFixture::Sheets | ScreenFixture::Toasts), size,
                                language);
        QVERIFY(h);
        QTRY_VERIFY(h->findVisible("rpSection"));
        QTRY_VERIFY(h->findVisible("rpKpi"));
        QVERIFY(h->settle());
    }

    // Scrolls the page so the item stands in the window.
    static void reveal(QQuickItem *item)
    {
        // Walks up from the item to the nearest flickable that can scroll vertically; direction 1
        // is Flickable.HorizontalFlick, so sideways-only ones are passed over. A null item does
        // nothing.
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable") && p->property("flickableDirection").toInt() != 1) {
                QQuickItem *content = p->property("contentItem").value<QQuickItem *>();
                const QPointF at = item->mapToItem(content, QPointF(0, 0));
                // Leaves the item 200 pixels below the top edge and never scrolls above the start:
                // an item at 900 gives 700, one at 120 gives 0.
                p->setProperty("contentY", std::max(0.0, at.y() - 200));
                return;
            }
        }
    }

    int countShown(const QString &name) const { return int(h->allVisible(name).size()); }

    // The shown texts of the cells of one table, row by row (first column only).
    QStringList firstCells(QQuickItem *view) const
    {
        QList<QPair<qreal, QString>> cells;
        const auto *table = view;
        for (QQuickItem *c : table->property("contentItem").value<QQuickItem *>()->childItems()) {
            // A TableView keeps unused cells as hidden children for later use, so hidden ones are
            // left out. An x below 1 picks the leftmost column.
            if (c->objectName() == "rpCell" && shown(c) && c->x() < 1)
                cells.append({c->y(), c->property("cellText").toString()});
        }
        // Child order says nothing about position in the table, so the pairs are sorted by y to
        // get the rows from top to bottom.
        std::sort(cells.begin(), cells.end());
        QStringList out;
        for (const auto &c : cells)
            out.append(c.second);
        return out;
    }

    // The card showing that table, and its shown headings and body cells.
    QQuickItem *cardOf(const ReportTableModel *m) const
    {
        // A page can show several tables; the model pointer tells which card belongs to which.
        // Null when that card is not visible.
        for (QQuickItem *c : h->allVisible("rpTable"))
            if (c->property("table").value<QObject *>() == m)
                return c;
        return nullptr;
    }
    // Limited to one card because other tables may use the same label. Gives null when the heading
    // isn't shown, which lets callers retry with QTRY_VERIFY.
    QQuickItem *heading(QQuickItem *card, const QString &label) const
    {
        for (QQuickItem *i : h->allVisible("rpHead"))
            if (ShownItems::within(i, card) && i->property("label").toString() == label)
                return i;
        return nullptr;
    }
    // The column is the one on screen, so in Arabic the table's first column is n - 1. Null is
    // normal for a cell scrolled out of view, since a table only makes the cells it shows.
    QQuickItem *cell(QQuickItem *card, int row, int column) const
    {
        for (QQuickItem *i : h->allVisible("rpCell"))
            if (ShownItems::within(i, card) && i->property("row").toInt() == row && i->property("column").toInt() == column)
                return i;
        return nullptr;
    }
    // Headings, cells and cards have different parents, so their edges can only be compared in
    // scene coordinates.
    static QRectF inScene(const QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // Without animations, items reach their final place at once, which the pixel comparisons
        // and screenshots rely on.
        Motion::I().setEnabled(false);
        WarningLog::install();
    }
    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        fx.reset();
        DemoReports::install(service);
        Scoped::clear();
        ScreenFixture::signIn("admin", {{"reports", true}});
        Clock::setFixed(QDateTime(QDate(2025, 5, 20), QTime(10, 30)));
        WarningLog::clear();
    }

    void cleanup()
    {
        // The window goes first, while the controller its page uses still exists. The warnings are
        // checked last, so those raised by closing the page count against the test too.
        h.reset();
        Scoped::clear();
        Clock::reset();
        SheetHost::I().setPresenter(nullptr);
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en wide") << "en" << QSize(1280, 900);
        QTest::newRow("en narrow") << "en" << QSize(560, 900);
        QTest::newRow("ar wide") << "ar" << QSize(1280, 900);
        QTest::newRow("ar narrow") << "ar" << QSize(560, 900);
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        open(size, language);
        // open() can fail without ending this function; see there.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(countShown("rpKpi"), 7);
        QVERIFY(h->findVisible("rpOtherCurrencies"));
        QVERIFY(h->findVisible("rpChart_flow"));
        QVERIFY(h->findVisible("rpChart_mix"));
        QVERIFY(h->findVisible("rpNotes"));
        const QString tag = QString("reports-%1-%2").arg(language, size.width() > 900 ? "wide" : "narrow");
        h->grab(tag + "-overview");
        controller()->setSection("stock");
        QTRY_VERIFY(h->findVisible("rpTableFilter"));
        QVERIFY(h->settle());
        h->grab(tag + "-stock");
    }

    // The key-figure tiles are sized for as many per row as are laid in each row, and that
    // row fills the width.
    void tilesFillTheirRows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("perRow");
        // A window twice as wide still has three tiles per row; only the narrow one drops to two.
        QTest::newRow("800") << QSize(800, 900) << 3;
        QTest::newRow("wide") << QSize(1600, 900) << 3;
        QTest::newRow("narrow") << QSize(560, 900) << 2;
    }
    void tilesFillTheirRows()
    {
        QFETCH(QSize, size);
        QFETCH(int, perRow);
        open(size);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(h->findVisible("rpSection")->property("tilesPerRow").toInt(), perRow);
        const QList<QQuickItem *> tiles = h->allVisible("rpKpi");
        // More tiles than fit in one row, so the first row is known to be full.
        QVERIFY(tiles.size() > perRow);
        QQuickItem *flow = h->findVisible("rpKpis");
        qreal right = 0;
        int inFirstRow = 0;
        for (QQuickItem *t : tiles) {
            // qFuzzyCompare compares relative to the size of the numbers and is of no use near 0,
            // where the first row stands. Adding 1 to both sides avoids that.
            if (qFuzzyCompare(t->y() + 1, tiles.first()->y() + 1)) {
                ++inFirstRow;
                right = std::max(right, t->x() + t->width());
            }
        }
        QCOMPARE(inFirstRow, perRow);
        // The row may not stick out, and may fall short by less than one pixel per tile, which is
        // what rounding tile widths down can cost. Three tiles in 900 pixels must end after 897
        // and no later than 900.
        QVERIFY2(right <= flow->width() && flow->width() - right < perRow,
                 qPrintable(QString("row ends at %1 of %2").arg(right).arg(flow->width())));
    }

    void chipsReloadAndKeepTheChoice()
    {
        open({1280, 900});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(h->clickVisible("rpPreset_last_month"));
        QTRY_COMPARE(service.last("reports_v2").query.value("p").toString(), QString("last_month"));
        QTRY_VERIFY(h->findVisible("rpPreset_last_month")->property("selected").toBool());
        // The custom chip exists only while a free range is chosen; setRange() below brings it up.
        QVERIFY(!h->findVisible("rpPreset_custom"));
        controller()->setRange(QDate(2025, 3, 3), QDate(2025, 3, 9));
        QTRY_VERIFY(h->findVisible("rpPreset_custom"));
        QVERIFY(h->findVisible("rpPreset_custom")->property("selected").toBool());
        QVERIFY(h->clickVisible("rpSection_expenses"));
        QTRY_COMPARE(controller()->sec().key, QString("expenses"));
        // A donut with a zero slice, and a bar chart with more labels than values.
        QTRY_VERIFY(h->findVisible("rpChart_cats"));
        // The export sheet offers the shown section's rows; Escape closes it.
        QVERIFY(h->clickVisible("rpExport"));
        QTRY_VERIFY(h->findVisible("reportsExportSheet"));
        QVERIFY(h->findVisible("rpExport_pdf_all"));
        // The count rows belong to the stock section, and expenses is on show.
        QVERIFY(!h->findVisible("rpExport_count_pdf"));
        QVERIFY(h->settle());
        h->grab("reports-en-export-sheet");
        QTest::keyClick(&h->view(), Qt::Key_Escape);
        QTRY_VERIFY(!h->findVisible("reportsExportSheet"));
        // Opening and closing the sheet must not start an export by itself.
        QCOMPARE(service.count("reports_export"), 0);
        // A row pressed on the sheet starts its action.
        FakeChannel share(Channels::Share, [](const QString &, const QVariant &) { return QVariant(true); });
        QVERIFY(h->clickVisible("rpExport"));
        QTRY_VERIFY(h->findVisible("rpExport_excel_this"));
        // Lets the sheet come to rest, so that the click lands on the row and not where it stood a
        // moment before.
        QVERIFY(h->settle());
        QVERIFY(h->clickVisible("rpExport_excel_this"));
        QTRY_COMPARE(share.calls.size(), 1);
        QCOMPARE(service.last("reports_export").query.value("which").toString(), QString("expenses"));
    }

    void longTableSortFilterShowAll()
    {
        open({1280, 900});
        if (QTest::currentTestFailed())
            return;
        controller()->setSection("sales");
        QTRY_COMPARE(controller()->sec().key, QString("sales"));
        QTRY_VERIFY(h->findVisible("rpTableView"));
        QVERIFY(h->settle());
        QQuickItem *view = h->findVisible("rpTableView");
        ReportTableModel *m = controller()->tables().first();
        QCOMPARE(m->count(), 31);
        // Of the 31 rows only 25 are shown until "Show all" is pressed, and the totals row comes
        // on top of that.
        QTRY_COMPARE(firstCells(view).size(), 26); // 25 rows and the totals row
        QVERIFY(h->findVisible("rpShowAll"));
        QCOMPARE(h->findVisible("rpShowAll")->property("label").toString(), QString("Show all (31)"));
        // A tap on the Amount heading orders from the largest amount.
        const QList<QQuickItem *> heads = h->allVisible("rpTableHeader");
        QVERIFY(!heads.isEmpty());
        // The click goes to a point in the window, so the button must first be scrolled into view.
        // The filter field below needs the same.
        reveal(h->findVisible("rpShowAll"));
        QVERIFY(h->settle());
        QVERIFY(h->clickVisible("rpShowAll"));
        QTRY_COMPARE(m->shownBody(), 31);
        QCOMPARE(h->findVisible("rpShowAll")->property("label").toString(), QString("Show less"));
        m->sortBy(2);
        // The view updates after the model, so the comparison is retried until the first cell
        // shows the model's new top row.
        QTRY_COMPARE(firstCells(view).first(), m->text(0, 0));
        // Typing in the filter field narrows the rows; the count pill stays.
        QQuickItem *filter = h->findVisible("rpTableFilter");
        QVERIFY(filter);
        reveal(filter);
        QVERIFY(h->settle());
        // The click goes to the text input inside the field, which gives it the focus that the
        // typed keys need.
        QQuickItem *editor = filter->property("editor").value<QQuickItem *>();
        QVERIFY(h->clickItem(editor));
        h->typeText(QString::fromUtf8("galaxy"));
        QTRY_COMPARE(m->query(), QString("galaxy"));
        QVERIFY(m->passing() < 31);
        QVERIFY(!h->findVisible("rpShowAll"));
        // The totals row is outside the filter and always last, hence one cell more than the rows
        // that pass.
        QTRY_COMPARE(firstCells(view).size(), m->passing() + 1);
        QCOMPARE(firstCells(view).last(), QString("Total"));
        h->grab("reports-en-sales-filtered");
    }

    // Arabic: the table runs right to left. Its first column stands at the right edge of the
    // card (scrolled there when the table is wider than the card), each heading above its
    // cells, and a click on a heading sorts that column.
    void arabicTableRunsRightToLeft_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("clicked"); // the table's column under that heading
        QTest::addColumn<bool>("scrolls");
        // The two rows cover both cases: a table that fits its card, and one wider than the card
        // that must start scrolled to its right end. They also click opposite ends of the table,
        // column 2 and column 0.
        QTest::newRow("wide sales") << QSize(1280, 900) << "sales" << "Amount" << 2 << false;
        QTest::newRow("narrow stock") << QSize(560, 900) << "stock" << "Product" << 0 << true;
    }
    void arabicTableRunsRightToLeft()
    {
        QFETCH(QSize, size);
        QFETCH(QString, section);
        QFETCH(QString, click);
        QFETCH(int, clicked);
        QFETCH(bool, scrolls);
        open(size, "ar");
        if (QTest::currentTestFailed())
            return;
        controller()->setSection(section);
        QTRY_COMPARE(controller()->sec().key, section);
        QTRY_VERIFY(h->findVisible("rpTableView"));
        ReportTableModel *m = controller()->tables().first();
        QVERIFY(m->mirrored());
        QQuickItem *card = cardOf(m);
        QVERIFY(card);
        reveal(card);
        QVERIFY(h->settle());
        QQuickItem *view = ShownItems::shownIn(card, "rpTableView");
        QVERIFY(view);
        // One pixel of slack keeps a rounding difference from counting as scrollable.
        QCOMPARE(view->property("contentWidth").toReal() > view->width() + 1, scrolls);
        const int n = m->columnCount();
        const QString first = m->table().labels.first();
        // The first column's heading and its top cell end at the card's inner right edge.
        const qreal edge = inScene(card).right() - card->property("inset").toReal();
        QTRY_VERIFY(heading(card, first));
        QTRY_COMPARE(qRound(inScene(heading(card, first)).right()), qRound(edge));
        QTRY_VERIFY(cell(card, 0, n - 1));
        QCOMPARE(qRound(inScene(cell(card, 0, n - 1)).right()), qRound(edge));
        QCOMPARE(cell(card, 0, n - 1)->property("cellText").toString(), m->text(0, n - 1));
        // text() takes the column on screen and bodyText() the table's own, so this ties the
        // rightmost column to column 0.
        QCOMPARE(m->text(0, n - 1), m->table().bodyText(m->table().rows.first(), 0));
        // Every heading in view stands above the cells of its column; headings run leftwards.
        qreal right = edge + 1;
        // Goes from the rightmost column to the left. Column v is a place on screen, and
        // logicalColumn() turns it into the table's column to find the label.
        for (int v = n - 1; v >= 0; --v) {
            QQuickItem *head = heading(card, m->table().labels.at(m->logicalColumn(v)));
            QQuickItem *top = cell(card, 0, v);
            // In a scrolled table the columns further left may have no items or stand outside the
            // view; those are skipped and leave the limit unchanged.
            if (!head || !top || inScene(head).right() < inScene(view).left())
                continue;
            QCOMPARE(qRound(inScene(head).left()), qRound(inScene(top).left()));
            QCOMPARE(qRound(inScene(head).width()), qRound(inScene(top).width()));
            // A heading may reach one pixel into its right neighbour at most: if that one starts
            // at 300, this one must end by 301.
            QVERIFY(inScene(head).right() <= right);
            right = inScene(head).left() + 1;
        }
        h->grab(QString("reports-ar-%1-table").arg(section));
        // A click on a heading sorts its column and marks that heading.
        QQuickItem *head = heading(card, click);
        QVERIFY(head);
        QVERIFY(head->property("sortable").toBool());
        QVERIFY(h->clickItem(head));
        // The sort column is counted as shown on screen. With three columns a click on Amount, the
        // table's column 2, gives 0.
        QTRY_COMPARE(m->sortColumnValue(), n - 1 - clicked);
        QCOMPARE(m->logicalColumn(m->sortColumnValue()), clicked);
        const QString mark = m->ascending() ? QString::fromUtf8(" ▲") : QString::fromUtf8(" ▼");
        // The first click orders numbers from the largest and text from A, so the expected mark
        // depends on the column.
        QCOMPARE(m->ascending(), !m->numeric(m->sortColumnValue()));
        // The heading is looked up again each time instead of using head, so the checks still hold
        // if sorting makes new items.
        QTRY_VERIFY(heading(card, click));
        QTRY_VERIFY(ShownItems::shownIn(heading(card, click), "rpHeadText")->property("text").toString().endsWith(mark));
        // The cell may be missing for a moment while the table is laid out again. The empty string
        // then stands in for it, and the comparison is retried instead of using a null pointer.
        QTRY_COMPARE(cell(card, 0, n - 1 - clicked) ? cell(card, 0, n - 1 - clicked)->property("cellText").toString() : QString(),
                     m->text(0, n - 1 - clicked));
        // Sorting keeps the first column at the right edge.
        QVERIFY(h->settle());
        QTRY_COMPARE(qRound(inScene(heading(card, first)).right()), qRound(edge));
        QCOMPARE(qRound(inScene(cell(card, 0, n - 1)).right()), qRound(edge));
        h->grab(QString("reports-ar-%1-table-sorted").arg(section));
    }

    void thousandsOfRowsMakeAScreenfulOfCells()
    {
        open({1280, 900});
        if (QTest::currentTestFailed())
            return;
        controller()->setSection("stock");
        QTRY_COMPARE(controller()->sec().key, QString("stock"));
        QTRY_VERIFY(h->findVisible("rpTableView"));
        ReportTableModel *m = controller()->tables().first();
        m->toggleShowAll();
        // Every stock row plus the totals row is in the model, so the small number of cells below
        // comes from the view and not from a shortened list.
        QCOMPARE(m->rowCount(), DemoReports::stockRows() + 1);
        QVERIFY(h->settle());
        QQuickItem *view = h->findVisible("rpTableView");
        const int cells = int(h->allVisible("rpCell").size());
        // At most 30 rows' worth of cells may be visible, however many rows the model has; above 0
        // makes sure the table is drawn at all.
        QVERIFY2(cells > 0 && cells <= 30 * m->columnCount(), qPrintable(QString::number(cells)));
        // The view stops growing at 26 rows of 36 pixels, 25 body rows and the totals, with one
        // pixel to spare: 937. A view as tall as all its rows would have to make every cell.
        QVERIFY(view->height() <= 26 * 36 + 1);
    }
};

QTEST_MAIN(TestReportsPage)
#include "tst_reports_page.moc"

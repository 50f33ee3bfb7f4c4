// The shell at every window size from 800 x 600 up, in the whole program against the demo
// service: the sidebar scrolls, keeps the shown section in view and its support card never
// covers an entry; on a narrow window the floating bottom bar and its centre button never
// cover a page's main button, and the used-device page keeps its action on the first screen.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/utils/app_config.h"
#include "features/shell/shell_controller.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {
QRectF shellFitBox(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QString shellFitRect(const QRectF &r)
{
    return QStringLiteral("[%1..%2 x %3..%4]").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

// The part of `item` its clipping ancestors let show.
QRectF shellFitShown(const QQuickItem *item)
{
    QRectF r = shellFitBox(item);
    for (const QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
        if (up->clip())
            r = r.intersected(shellFitBox(up));
    return r;
}
} // namespace

class TestShellFit : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    std::unique_ptr<QmlHarness> h;

    QQuickItem *item(const QString &name) const { return ShownItems::shownIn(h->view().contentItem(), name); }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(30));
        AppConfig::setFaviconService(QString()); // the links' icons would come from outside
    }
    void cleanupTestCase() { AppConfig::resetFaviconService(); }
    void init() { ScreenFixture::resetShell(); }
    void cleanup() { ScreenFixture::closeShell(h); }

    // Every section reached from anywhere shows its entry whole, inside the list and clear of
    // the support card; scrolled to the end, the card follows the last entry.
    void sidebarKeepsTheSectionInView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en 1366x768") << "en" << QSize(1366, 768);
        QTest::newRow("ar 1366x768") << "ar" << QSize(1366, 768);
        QTest::newRow("en 1024x600") << "en" << QSize(1024, 600);
    }
    void sidebarKeepsTheSectionInView()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        h = ScreenFixture::openShell("owner@demo.test", language, size);
        QVERIFY(h);
        QQuickItem *list = item("sidebarList");
        QVERIFY(list);
        const QVariantList entries = list->property("model").toList();
        QCOMPARE(entries.size(), 15); // the owner sees every section: more than fit
        QVERIFY(list->property("contentHeight").toReal() > list->height());

        // From the last section back to the first, then the last again (a long way down).
        QStringList paths;
        for (const QVariant &e : entries)
            paths.prepend(e.toMap().value("path").toString());
        paths.append(paths.first());
        for (const QString &path : paths) {
            ShellController::put()->go(path);
            QTRY_COMPARE(NavState::I().shellCurrent(), path);
            QVERIFY(h->settle());
            QTRY_VERIFY2(item("sideItem:" + path), qPrintable(path));
            QQuickItem *entry = item("sideItem:" + path);
            QVERIFY(entry->property("active").toBool());
            const QRectF box = shellFitBox(entry);
            const QRectF view = shellFitBox(list);
            QVERIFY2(view.adjusted(-1, -1, 1, 1).contains(box),
                     qPrintable(path + " at " + shellFitRect(box) + " outside " + shellFitRect(view)));
            if (QQuickItem *card = item("supportCard")) {
                const QRectF shownCard = shellFitShown(card);
                QVERIFY2(!shownCard.intersects(box.adjusted(0, 1, 0, -1)),
                         qPrintable(path + " under the support card " + shellFitRect(shownCard)));
            }
        }

        // At the end of the list the card is whole and below every entry.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(h->settle());
        QTRY_VERIFY(item("supportCard"));
        const QRectF card = shellFitShown(item("supportCard"));
        QVERIFY(qAbs(card.height() - item("supportCard")->height()) < 1);
        const QString last = entries.last().toMap().value("path").toString();
        QTRY_VERIFY(item("sideItem:" + last));
        QVERIFY(shellFitBox(item("sideItem:" + last)).bottom() <= card.top());
        QVERIFY(item("sidebarFadeTop"));
    }

    // On a narrow window no part of a page's main button shows under the bottom bar or its
    // centre button, and scrolled to it (the used-device page's at once) it shows whole.
    void barLeavesThePageButtonFree_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("firstScreen"); // shown without scrolling
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("%s purchase invoice", lang) << QString(lang) << "/purchases/new" << QVariant() << "purchaseSave" << false;
            QTest::addRow("%s used device", lang) << QString(lang) << "/trading/detail" << QVariant(1000) << "tradingSell" << true;
            QTest::addRow("%s sold device", lang) << QString(lang) << "/trading/detail" << QVariant(700) << "tradingInvoice" << true;
        }
    }
    void barLeavesThePageButtonFree()
    {
        QFETCH(QString, language);
        QFETCH(QString, route);
        QFETCH(QVariant, args);
        QFETCH(QString, button);
        QFETCH(bool, firstScreen);
        h = ScreenFixture::openShell("owner@demo.test", language, {800, 600});
        QVERIFY(h);
        AppNav::section(route, args);
        QTRY_COMPARE(NavState::I().shellCurrent(), route);
        QTRY_VERIFY2(item(button), qPrintable(button));
        QVERIFY(h->settle());
        QQuickItem *bar = item("bottomBar");
        QQuickItem *centre = item("centreButton");
        QVERIFY(bar && centre);
        // Wherever the page is scrolled, no part of the button shows under the bar.
        const auto clear = [&](const QRectF &box) {
            return !box.intersects(shellFitBox(bar)) && !box.intersects(shellFitBox(centre));
        };
        QRectF box = shellFitShown(item(button));
        QVERIFY2(clear(box), qPrintable(button + " " + shellFitRect(box) + " under the bar " + shellFitRect(shellFitBox(bar))
                                        + " or the centre button " + shellFitRect(shellFitBox(centre))));
        if (!firstScreen) {
            QQuickItem *flick = item("pageFlick");
            QVERIFY(flick);
            flick->setProperty("contentY", qMax(0.0, flick->property("contentHeight").toReal() - flick->height()));
            QVERIFY(h->settle());
        }
        // Scrolled to it (or at once), the button shows whole and clear of the bar.
        QQuickItem *target = item(button);
        QVERIFY(target);
        box = shellFitShown(target);
        QVERIFY2(qAbs(box.height() - target->height()) < 1, qPrintable(button + " cut: " + shellFitRect(box)));
        QVERIFY2(box.bottom() <= 600, qPrintable(shellFitRect(box)));
        QVERIFY2(clear(box), qPrintable(button + " " + shellFitRect(box) + " under the bar " + shellFitRect(shellFitBox(bar))
                                        + " or the centre button " + shellFitRect(shellFitBox(centre))));
        // A click there reaches it.
        if (button == "tradingSell") {
            QVERIFY(h->clickItem(target));
            QTRY_VERIFY(item("tradingSellSheet"));
        }
    }
};

QTEST_MAIN(TestShellFit)
#include "tst_shell_fit.moc"

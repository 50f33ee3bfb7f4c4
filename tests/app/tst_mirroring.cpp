// Right to left you can trust: the shell's sections and the pages behind them, in the whole
// program against the demo service, wide (1366 x 768) and narrow (800 x 600). In Arabic every
// shown item that draws sits where the English one sits seen in a mirror, and no two texts or
// icons overlap in Arabic that do not in English.
//
// The place check renders Arabic with the English words, so every item keeps its width and
// only the direction changes; a text formatted by the language itself (a date, a month) keeps
// its own width, and one of its edges or its centre must mirror, while what stands beside it
// in a row moves with it. The overlap check renders the Arabic words and compares what
// scrolls together (a page passes under a floating bar by design). What stays left to right
// by rule (amounts, codes, phone numbers, charts, the wordmark) is marked in QML with
// `LayoutMirroring.enabled: false`: such a part is placed like any other, and what is inside
// it is not mirrored, so it is checked as one box.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/utils/app_config.h"
#include "core/session/scoped.h"
#include "features/sales/pos_controller.h"
#include "features/shell/shell_controller.h"
#include "support/await.h"
#include "support/screen_fixture.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One shown item: where it is in the tree (the same in both directions) and its box in the
// window (cut to what its clipping ancestors let show).
struct MirrorBox
{
    QRectF r;
    bool text = false; // words or an icon of the icon font
    bool inRow = false; // placed by a row or flow, after its siblings
    bool drawn = false; // draws something itself (layouts, spacers and mouse areas do not)
    QString scroller; // the nearest scrolling ancestor: what scrolls together may be compared
};
struct MirrorShot
{
    QMap<QString, MirrorBox> boxes;
    // Parts that turn mirroring off (in an Arabic shot: the left-to-right ones).
    QStringList islands;
    bool inIsland(const QString &key) const
    {
        for (const QString &i : islands)
            if (key.startsWith(i + '/'))
                return true;
        return false;
    }
};

bool mirrorOff(const QQuickItem *item)
{
    // The attached LayoutMirroring object is a child of its item.
    for (const QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickLayoutMirroringAttached") == 0) {
            const QVariant enabled = child->property("enabled");
            return enabled.isValid() && !enabled.toBool();
        }
    }
    return false;
}

QString mirrorTypeName(const QQuickItem *item)
{
    static const QRegularExpression suffix(QStringLiteral("_QMLTYPE_\\d+|_QML_\\d+"));
    return QString::fromLatin1(item->metaObject()->className()).remove(suffix);
}

void mirrorWalk(QQuickItem *item, const QString &path, QRectF clip, qreal opacity, const QString &scroller,
                MirrorShot &out)
{
    QHash<QString, int> seen;
    const bool row = item->inherits("QQuickRow") || item->inherits("QQuickFlow") || item->inherits("QQuickGrid");
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || child->opacity() * opacity < 0.01)
            continue;
        const QString base = child->objectName().isEmpty() ? mirrorTypeName(child) : child->objectName();
        const QString key = path + '/' + base + '#' + QString::number(seen[base]++);
        const QRectF box = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
        const QRectF shown = box.intersected(clip);
        const QRectF inner = child->clip() ? shown : clip;
        if (shown.width() >= 1 && shown.height() >= 1)
            out.boxes.insert(key, {shown, child->inherits("QQuickText"), row,
                                   child->flags().testFlag(QQuickItem::ItemHasContents), scroller});
        if (mirrorOff(child))
            out.islands.append(key);
        mirrorWalk(child, key, inner, child->opacity() * opacity,
                   child->inherits("QQuickFlickable") ? key : scroller, out);
    }
}

MirrorShot mirrorShot(QQuickWindow &w)
{
    MirrorShot out;
    mirrorWalk(w.contentItem(), QString(), QRectF(0, 0, w.width(), w.height()), 1.0, QString(), out);
    return out;
}

bool sameShot(const MirrorShot &a, const MirrorShot &b)
{
    if (a.boxes.size() != b.boxes.size())
        return false;
    for (auto i = a.boxes.cbegin(), j = b.boxes.cbegin(); i != a.boxes.cend(); ++i, ++j)
        if (i.key() != j.key() || i->r != j->r)
            return false;
    return true;
}

QString mirrorRect(const QRectF &r)
{
    return QStringLiteral("[%1..%2 x %3..%4]").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

// Drops the tree path's type names so a message stays short: the last few steps.
QString mirrorShort(const QString &key)
{
    const QStringList steps = key.split('/');
    return steps.mid(qMax(0, steps.size() - 4)).join('/');
}

} // namespace

class TestMirroring : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    std::unique_ptr<QmlHarness> h;
    QHash<QString, QString> m_arabic;

    static constexpr qreal kTolerance = 3;

    // Two shots in a row alike, once nothing animates: the page has loaded and laid out.
    MirrorShot steadyShot()
    {
        MirrorShot last;
        bool steady = false;
        const bool ok = QTest::qWaitFor(
            [&] {
                if (!h->settle(100))
                    return false;
                MirrorShot now = mirrorShot(h->view());
                steady = sameShot(now, last);
                last = std::move(now);
                return steady;
            },
            8000);
        if (!ok)
            qWarning() << "the page did not settle; checking what it shows";
        return last;
    }

    void setDirection(const QString &language, bool englishWords)
    {
        AppTranslations::I().setTableForTests(QStringLiteral("ar"), englishWords ? AppTranslations::I().table("en")
                                                                               : m_arabic);
        AppTranslations::I().setLanguage(language);
    }

    // The parts whose width is the language's own (a date in the language's format): the
    // parts themselves, and the rows and flows they stand in (whose later parts they move).
    struct OwnWidth
    {
        QSet<QString> parts;
        QSet<QString> rows;
    };
    static QString mirrorParent(const QString &key) { return key.left(key.lastIndexOf('/')); }
    static OwnWidth ownWidths(const MirrorShot &en, const MirrorShot &ar)
    {
        OwnWidth out;
        for (auto e = en.boxes.cbegin(); e != en.boxes.cend(); ++e) {
            const auto a = ar.boxes.constFind(e.key());
            if (a == ar.boxes.cend() || qAbs(e->r.width() - a->r.width()) <= kTolerance)
                continue;
            out.parts.insert(e.key());
            if (e->inRow)
                out.rows.insert(mirrorParent(e.key()));
        }
        return out;
    }
    // Whether the item moves with such a width: it is inside such a part, or it (or an
    // ancestor of it) stands in a row beside one.
    static bool insideOwnWidth(const OwnWidth &own, const QString &key)
    {
        for (QString at = key; !at.isEmpty(); at = mirrorParent(at)) {
            if (at != key && own.parts.contains(at))
                return true;
            if (own.rows.contains(mirrorParent(at)))
                return true;
        }
        return false;
    }

    // Each English box seen in a mirror is where the Arabic one is.
    static QStringList misplaced(const MirrorShot &en, const MirrorShot &ar, qreal width)
    {
        QStringList out;
        const OwnWidth own = ownWidths(en, ar);
        for (auto i = en.boxes.cbegin(); i != en.boxes.cend(); ++i) {
            const auto j = ar.boxes.constFind(i.key());
            // Only what draws: layouts, spacers and mouse areas show nothing of their own.
            if (!i->drawn || j == ar.boxes.cend() || ar.inIsland(i.key()) || insideOwnWidth(own, i.key()))
                continue;
            const QRectF e = i->r;
            const QRectF a = j->r;
            const qreal left = width - e.right();
            const qreal right = width - e.left();
            const bool mirrored = qAbs(a.left() - left) <= kTolerance && qAbs(a.right() - right) <= kTolerance;
            // A text formatted by the language (a month's name, a date) has its own width:
            // one of its edges or its centre mirrors.
            const bool ownWidth = qAbs(a.width() - e.width()) > kTolerance
                                  && (qAbs(a.left() - left) <= kTolerance || qAbs(a.right() - right) <= kTolerance
                                      || qAbs(a.center().x() - (left + right) / 2) <= kTolerance);
            if (!mirrored && !ownWidth)
                out << QStringLiteral("%1: English %2, Arabic %3, expected %4")
                           .arg(mirrorShort(i.key()), mirrorRect(e), mirrorRect(a),
                                mirrorRect(QRectF(QPointF(left, a.top()), QPointF(right, a.bottom()))));
        }
        return out;
    }

    // Pairs of texts and icons that overlap in Arabic but not in English (shadows, glows and
    // fades lie over other things by design), among those that scroll together (a page's
    // content passes under a floating bar by design).
    static QStringList overlapping(const MirrorShot &en, const MirrorShot &ar)
    {
        QList<std::pair<QString, QRectF>> leavesEn;
        QList<QRectF> leavesAr;
        QStringList scrollers;
        for (auto i = en.boxes.cbegin(); i != en.boxes.cend(); ++i) {
            const auto j = ar.boxes.constFind(i.key());
            if (i->text && j != ar.boxes.cend()) {
                leavesEn.append({i.key(), i->r});
                leavesAr.append(j->r);
                scrollers.append(i->scroller);
            }
        }
        QStringList out;
        for (int a = 0; a < leavesEn.size(); ++a) {
            for (int b = a + 1; b < leavesEn.size(); ++b) {
                if (scrollers.at(a) != scrollers.at(b)
                    || leavesEn.at(a).second.adjusted(-1, -1, 1, 1).intersects(leavesEn.at(b).second))
                    continue;
                const QRectF both = leavesAr.at(a).intersected(leavesAr.at(b));
                if (both.width() > kTolerance && both.height() > kTolerance)
                    out << QStringLiteral("%1 %2 over %3 %4")
                               .arg(mirrorShort(leavesEn.at(a).first), mirrorRect(leavesAr.at(a)),
                                    mirrorShort(leavesEn.at(b).first), mirrorRect(leavesAr.at(b)));
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(30));
        AppConfig::setFaviconService(QString()); // the links' icons would come from outside
        ScreenFixture::resetShell();
        m_arabic = AppTranslations::I().table(QStringLiteral("ar"));
        h = ScreenFixture::openShell(QStringLiteral("owner@demo.test"), QStringLiteral("en"), {1366, 768});
        QVERIFY(h);
    }
    void cleanupTestCase()
    {
        AppTranslations::I().setTableForTests(QStringLiteral("ar"), {});
        AppConfig::resetFaviconService();
        ScreenFixture::closeShell(h);
    }

    void pageMirrors_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("args");
        const QStringList sections{"/dashboard", "/repairs", "/guide", "/products", "/sales", "/debts",
                                   "/purchases", "/customers", "/employees", "/expenses", "/reports",
                                   "/links", "/invoices", "/referral", "/settings", "/more"};
        for (const QString &s : sections)
            QTest::newRow(qPrintable(s)) << s << QVariant();
        QTest::newRow("/sales with a line") << "/sales" << QVariant("cart");
        QTest::newRow("/trading/detail") << "/trading/detail" << QVariant(1000);
        QTest::newRow("/trading/detail sold") << "/trading/detail" << QVariant(700);
        QTest::newRow("/settings/print") << "/settings/print" << QVariant();
        QTest::newRow("/repairs/detail") << "/repairs/detail" << QVariant(1001);
        QTest::newRow("/customers/detail") << "/customers/detail" << QVariant(1);
        QTest::newRow("/purchases/new") << "/purchases/new" << QVariant();
        QTest::newRow("/purchases/suppliers") << "/purchases/suppliers" << QVariant();
        QTest::newRow("/sales/history") << "/sales/history" << QVariant();
        QTest::newRow("/notifications") << "/notifications" << QVariant();
        QTest::newRow("/invoices/view") << "/invoices/view" << QVariant(QVariantMap{{"type", "sale"}, {"id", 700}});
        QTest::newRow("/employees/hr") << "/employees/hr" << QVariant();
        QTest::newRow("/settings/store") << "/settings/store" << QVariant();
        QTest::newRow("/settings/profile") << "/settings/profile" << QVariant();
        QTest::newRow("/settings/sales") << "/settings/sales" << QVariant();
        QTest::newRow("/parts") << "/parts" << QVariant();
    }

    void pageMirrors()
    {
        QFETCH(QString, route);
        QFETCH(QVariant, args);
        const bool cart = args == QVariant("cart");
        h->resize({1366, 768});
        setDirection(QStringLiteral("en"), true);
        AppNav::section(route, cart ? QVariant() : args);
        QTRY_COMPARE(NavState::I().shellCurrent(), route);
        if (cart) {
            QTRY_VERIFY(Scoped::find<PosController>());
            QVERIFY(h->settle());
            Scoped::find<PosController>()->tapRow(0);
            QTRY_COMPARE(Scoped::find<PosController>()->count(), 1);
        }
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            h->resize(size);
            setDirection(QStringLiteral("en"), true);
            const MirrorShot en = steadyShot();
            if (qEnvironmentVariableIsSet("MV_MIRROR_SHOTS"))
                h->grab(QStringLiteral("mirroring%1-%2-en").arg(QString(route).replace('/', '_')).arg(size.width()));
            setDirection(QStringLiteral("ar"), true);
            const MirrorShot ar = steadyShot();
            const QString tag = QStringLiteral("%1 at %2x%3").arg(route).arg(size.width()).arg(size.height());
            const QString shotName = QStringLiteral("mirroring%1-%2").arg(QString(route).replace('/', '_')).arg(size.width());
            if (qEnvironmentVariableIsSet("MV_MIRROR_SHOTS"))
                h->grab(shotName + "-ar");
            QVERIFY2(ar.boxes.size() > 20, qPrintable(tag));
            const QStringList wrong = misplaced(en, ar, size.width());
            if (!wrong.isEmpty())
                h->grab(shotName + "-ar-misplaced");
            QVERIFY2(wrong.isEmpty(), qPrintable(tag + " not mirrored:\n" + wrong.mid(0, 12).join('\n')));

            setDirection(QStringLiteral("ar"), false);
            const MirrorShot words = steadyShot();
            if (qEnvironmentVariableIsSet("MV_MIRROR_SHOTS"))
                h->grab(shotName + "-ar-words");
            const QStringList over = overlapping(en, words);
            QVERIFY2(over.isEmpty(), qPrintable(tag + " overlapping in Arabic:\n" + over.mid(0, 12).join('\n')));
        }
        setDirection(QStringLiteral("en"), true);
    }
};

QTEST_MAIN(TestMirroring)
#include "tst_mirroring.moc"

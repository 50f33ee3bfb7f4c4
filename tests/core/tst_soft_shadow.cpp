// Shadows drawn from one shared blurred image per shape: stretched as a nine-patch they must
// look like the shadow blurred at the item's full size (as each item once painted it), every
// card of a shape shares one image, and each window keeps its own texture of it through
// windows coming and going.
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/widgets/paint_items.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QPainter>
#include <QTest>

#include <memory>

namespace {
using Layers = QList<SoftShadow::Layer>;

const QColor deep(0x10, 0x28, 0x20);

QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// The shadow blurred at the item's full size, as every item painted it for itself.
QImage fullSize(QSizeF itemSize, qreal margin, qreal radius, const Layers &layers, qreal dpr)
{
    const QSize size(qRound(itemSize.width() * dpr), qRound(itemSize.height() * dpr));
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(margin * dpr, margin * dpr, -margin * dpr, -margin * dpr);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    for (const auto &l : layers) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(l.color);
        const QRectF r = box.translated(l.dx * dpr, l.dy * dpr);
        const qreal rr = std::min({radius * dpr, r.width() / 2, r.height() / 2});
        p.drawRoundedRect(r, rr, rr);
        p.end();
        blurImage(img, l.blur * dpr);
        painter.drawImage(0, 0, img);
    }
    return out;
}

// The shared image drawn piece by piece over the item, as the scene graph draws it.
QImage stretched(QSizeF itemSize, qreal margin, qreal radius, const Layers &layers, qreal dpr)
{
    const SoftShadow::Patch patch = SoftShadow::makePatch(itemSize, margin, radius, layers, dpr);
    const QSize size(qRound(itemSize.width() * dpr), qRound(itemSize.height() * dpr));
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.scale(dpr, dpr);
    for (const auto &piece : SoftShadow::pieces(patch, itemSize, dpr))
        p.drawImage(piece.target, patch.image, piece.source);
    return out;
}

int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The shadow over a plain background, the way a person sees it.
QImage onBackground(const QImage &shadow, QColor background)
{
    QImage out(shadow.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter(&out).drawImage(0, 0, shadow);
    return out;
}

const QByteArray kCards = R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    Column {
        x: 60; y: 40
        spacing: 60
        Repeater {
            model: 6
            AppCard {
                objectName: "card" + index
                width: 300 + index % 5 * 30
                height: 80
            }
        }
        RepairTile {
            width: 400
            repair: ({ r_id: 7, track: "MV-24007", status: "in_progress", device_title: "iPhone 13",
                       client: { name: "Lina Haddad" }, total: 120, paid: 20, remaining: 100, currency: "USD" })
        }
    }
})";
// The textures the cards' window holds: in the software renderer, one per size of card (the
// sixth card has the first one's) and one for the tile.
constexpr int kCardTextures = 6;

QList<SoftShadow *> shadowsIn(QQuickItem *root)
{
    QList<SoftShadow *> out;
    QList<QQuickItem *> todo{root};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (auto *s = qobject_cast<SoftShadow *>(at))
            out.append(s);
        todo.append(at->childItems());
    }
    return out;
}
} // namespace

class TestSoftShadow : public QObject
{
    Q_OBJECT

    void useTheme(const QString &mode)
    {
        awaitTask(AppStorage::setThemeMode(mode));
        ThemeService::I().resetForTests();
        awaitTask(ThemeService::I().init());
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        ThemeService::registerFonts();
    }
    void cleanupTestCase() { ThemeService::I().resetForTests(); }

    void stretchedLooksLikeFullSize_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<qreal>("margin");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<Layers>("layers");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("shared"); // a wider box shares the image

        const Layers card{{alpha(deep, 0.04), 3, 0, 1, 0}, {alpha(deep, 0.04), 14, 0, 4, 0}};
        const Layers dark{{QColor(0, 0, 0, 77), 3, 0, 1, 0}};
        const Layers glow{{alpha(QColor(0x12, 0x4E, 0x4A), 0.35), 24, 0, 8, 0}};
        const Layers floating{{alpha(deep, 0.12), 28, 0, 10, 0}};
        QTest::newRow("card, long both ways") << QSizeF(420, 260) << 48.0 << 22.0 << card << 1.0 << true;
        QTest::newRow("card row, long across") << QSizeF(420, 72) << 48.0 << 20.0 << card << 1.0 << true;
        QTest::newRow("card, dark theme") << QSizeF(300, 180) << 48.0 << 22.0 << dark << 1.0 << true;
        QTest::newRow("card, device pixel ratio 2") << QSizeF(420, 140) << 48.0 << 22.0 << card << 2.0 << true;
        QTest::newRow("round button, too small to stretch") << QSizeF(44, 44) << 48.0 << 22.0 << card << 1.0 << false;
        QTest::newRow("glow button") << QSizeF(240, 52) << 48.0 << 16.0 << glow << 1.0 << true;
        QTest::newRow("toast") << QSizeF(360, 48) << 48.0 << 14.0 << floating << 1.0 << true;
        QTest::newRow("fractional width") << QSizeF(333.5, 120) << 48.0 << 22.0 << card << 1.0 << true;
    }
    void stretchedLooksLikeFullSize()
    {
        QFETCH(QSizeF, box);
        QFETCH(qreal, margin);
        QFETCH(qreal, radius);
        QFETCH(Layers, layers);
        QFETCH(qreal, dpr);
        QFETCH(bool, shared);
        const QSizeF item = box + QSizeF(2 * margin, 2 * margin);
        const QImage want = fullSize(item, margin, radius, layers, dpr);
        const QImage got = stretched(item, margin, radius, layers, dpr);
        QCOMPARE(got.size(), want.size());
        // Both side by side over the light canvas, for a person to compare.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "_");
        const QColor canvas(0xF4, 0xF6, 0xF1);
        onBackground(want, canvas).save(TestEnv::outputDir() + "/soft_shadow_" + name + "_full.png");
        onBackground(got, canvas).save(TestEnv::outputDir() + "/soft_shadow_" + name + "_patch.png");
        // The shadow is really there: darker under the box's bottom edge than at the image's edge.
        const int cx = want.width() / 2;
        const int below = qRound((margin + box.height() + 2) * dpr);
        QVERIFY(qAlpha(want.pixel(cx, below)) > qAlpha(want.pixel(cx, want.height() - 1)));
        // A fractional width lands the stretch on a fraction of a pixel: one step of rounding.
        const int tolerance = qFuzzyCompare(box.width(), std::round(box.width())) ? 0 : 2;
        QVERIFY2(maxDifference(got, want) <= tolerance, qPrintable(QString::number(maxDifference(got, want))));

        // One image for every length beyond what the corners need; the cache gives it.
        const SoftShadow::Patch p = SoftShadow::patch(item, margin, radius, layers, dpr);
        QVERIFY(p.image == SoftShadow::makePatch(item, margin, radius, layers, dpr).image);
        QCOMPARE(SoftShadow::patch(item + QSizeF(300, 0), margin, radius, layers, dpr).key == p.key, shared);
        QVERIFY(SoftShadow::patch(item, margin, radius, layers, dpr * 2).key != p.key);
        Layers other = layers;
        other.first().color = Qt::red;
        QVERIFY(SoftShadow::patch(item, margin, radius, other, dpr).key != p.key);
    }

    // Cards on the page: the shadow darkens below each card and fades out to the background,
    // and every card of the same shape draws from one texture. Screenshots in both themes.
    void cardsOnScreen_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void cardsOnScreen()
    {
        QFETCH(QString, mode);
        useTheme(mode);
        QmlHarness h({600, 900});
        QVERIFY2(h.loadInline(kCards), qPrintable(h.errors()));
        const QString file = h.grab(QStringLiteral("soft_shadow_cards_") + mode);
        const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
        auto *card = h.findVisible(QStringLiteral("card0"));
        QVERIFY(card);
        const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const int x = int(r.center().x());
        const QColor background = img.pixelColor(5, 5);
        auto darkness = [&](int y) { return background.lightness() - img.pixelColor(x, y).lightness(); };
        // Just below the card: darker than the background; it fades and is gone halfway to
        // the next card; it falls downwards.
        QVERIFY2(darkness(int(r.bottom()) + 1) > 0, qPrintable(QString::number(darkness(int(r.bottom()) + 1))));
        QVERIFY(darkness(int(r.bottom()) + 1) >= darkness(int(r.bottom()) + 8));
        QCOMPARE(darkness(int(r.bottom()) + 30), 0);
        QVERIFY(darkness(int(r.bottom()) + 1) > darkness(int(r.top()) - 2));
        // Two cards of one size share one texture; each shadow is drawn by one node.
        QCOMPARE(SoftShadow::textureCount(&h.view()), kCardTextures);
        const QList<SoftShadow *> shadows = shadowsIn(h.root());
        QCOMPARE(shadows.size(), 7);
        for (const SoftShadow *s : shadows)
            QCOMPARE(s->drawingNodes(), 1);
        // Moving the cards (a list scrolling) makes no texture and no node.
        auto *column = h.findVisible(QStringLiteral("card0"))->parentItem();
        const QImage still = h.view().grabWindow();
        column->setY(column->y() - 37);
        const QImage moved = h.view().grabWindow();
        QCOMPARE(SoftShadow::textureCount(&h.view()), kCardTextures);
        QCOMPARE(moved.copy(0, 0, 600, 800), still.copy(0, 37, 600, 800));
    }

    // Windows come and go, each with its own scene graph: a texture is made in the window
    // that draws it and goes with it, while the shared image stays.
    void windowsComeAndGo()
    {
        useTheme(QStringLiteral("light"));
        auto first = std::make_unique<QmlHarness>(QSize(600, 900));
        QVERIFY2(first->loadInline(kCards), qPrintable(first->errors()));
        const QImage before = first->view().grabWindow();
        QCOMPARE(SoftShadow::textureCount(&first->view()), kCardTextures);
        const int images = SoftShadow::sharedImageCount();

        for (int round = 0; round < 3; ++round) {
            auto second = std::make_unique<QmlHarness>(QSize(600, 900));
            QVERIFY2(second->loadInline(kCards), qPrintable(second->errors()));
            QCOMPARE(second->view().grabWindow(), before);
            QCOMPARE(SoftShadow::textureCount(&second->view()), kCardTextures);
            QQuickWindow *gone = &second->view();
            second.reset();
            QCOMPARE(SoftShadow::textureCount(gone), 0);
            // The first window still draws from its own texture.
            QCOMPARE(first->view().grabWindow(), before);
        }
        QCOMPARE(SoftShadow::sharedImageCount(), images);

        // Hidden and shown again, resized: the same look.
        first->view().hide();
        first->view().show();
        QCOMPARE(first->view().grabWindow(), before);
        first->resize({700, 900});
        first->resize({600, 900});
        QCOMPARE(first->view().grabWindow(), before);
    }

    // A shadow drawn in one piece (too small to stretch) that grows into nine and back, in
    // a window already on screen: the pieces change in place and look as if made afresh.
    // A panel as large as a page: its shadow is drawn in pieces from the shape's image (no
    // image of the panel's size), and looks as a card's does: darker just below, gone a little
    // further, the same on both sides.
    void largePanelInPieces()
    {
        useTheme(QStringLiteral("light"));
        const QByteArray qml = R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: AppColors.canvas
                AppCard { objectName: "panel"; x: 60; y: 40; width: 780; height: 560 }
            })";
        QmlHarness h({900, 700});
        QVERIFY2(h.loadInline(qml), qPrintable(h.errors()));
        const QImage img = h.view().grabWindow().convertToFormat(QImage::Format_RGB32);
        const QList<SoftShadow *> shadows = shadowsIn(h.root());
        QCOMPARE(shadows.size(), 1);
        QVERIFY2(shadows.first()->drawingNodes() > 1, "drawn as one image of the panel's size");
        QVERIFY(qint64(shadows.first()->width()) * shadows.first()->height() > SoftShadow::kLargestSpread);
        const QColor background = img.pixelColor(5, 5);
        auto darkness = [&](int x, int y) { return background.lightness() - img.pixelColor(x, y).lightness(); };
        QVERIFY(darkness(450, 601) > 0);
        QVERIFY(darkness(450, 601) >= darkness(450, 608));
        QCOMPARE(darkness(450, 640), 0);
        for (int y : {100, 300, 500})
            QCOMPARE(darkness(59, y), darkness(840, y));
        // Moved, it draws the same.
        const QImage still = h.view().grabWindow();
        h.findVisible(QStringLiteral("panel"))->setY(40 - 13);
        QCOMPARE(h.view().grabWindow().copy(0, 0, 900, 600), still.copy(0, 13, 900, 600));
    }

    void piecesChangeInPlace()
    {
        useTheme(QStringLiteral("light"));
        const QByteArray qml = R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: AppColors.canvas
                property size cardSize: Qt.size(40, 40)
                AppCard { objectName: "card"; x: 100; y: 100; width: cardSize.width; height: cardSize.height }
            })";
        QmlHarness h({700, 500});
        QVERIFY2(h.loadInline(qml), qPrintable(h.errors()));
        h.view().grabWindow();
        // The last two are larger than a software copy of their size is kept for: pieces.
        for (const QSizeF size : {QSizeF(300, 40), QSizeF(300, 160), QSizeF(40, 160), QSizeF(40, 40), QSizeF(480, 300),
                                  QSizeF(300, 160), QSizeF(480, 280)}) {
            h.root()->setProperty("cardSize", size);
            QmlHarness fresh({700, 500});
            QVERIFY2(fresh.loadInline(qml, {{"cardSize", size}}), qPrintable(fresh.errors()));
            QCOMPARE(h.view().grabWindow(), fresh.view().grabWindow());
        }
    }
};

QTEST_MAIN(TestSoftShadow)
#include "tst_soft_shadow.moc"

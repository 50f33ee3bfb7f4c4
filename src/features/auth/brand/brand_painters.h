#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

class QPainter;

// The brand mark: a cut-corner hexagon badge in a green gradient, a wrench and a dot. It is
// designed in a 512 x 512 box, scaled by the shorter side and centred in any box.
class MvMarkPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor wrenchColor READ wrenchColor WRITE setWrenchColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY colorsChanged)
public:
    explicit MvMarkPainter(QQuickItem *parent = nullptr);

    QColor wrenchColor() const { return m_wrench; }
    void setWrenchColor(const QColor &c);
    QColor dotColor() const { return m_dot; }
    void setDotColor(const QColor &c);

    void paint(QPainter *painter) override;
    // Draws the mark into `box` (also used by tests and documents).
    static void draw(QPainter *p, const QRectF &box, const QColor &wrench, const QColor &dot);

signals:
    void colorsChanged();

private:
    QColor m_wrench{0x06, 0x23, 0x1A};
    QColor m_dot{0xEA, 0xFF, 0xF6};
};

// One frame of the animated repair ticket: a card with a title bar, text lines, a code
// square, a status pill, a scan line sweeping down and up, and three orbiting dots.
// `t` runs 0..1 over one 2600 ms cycle; the item repaints only when `t` changes.
class PulsePainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // The drawing box lies this far inside the item on every side.
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
public:
    explicit PulsePainter(QQuickItem *parent = nullptr);

    qreal t() const { return m_t; }
    void setT(qreal t);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    qreal margin() const { return m_margin; }
    void setMargin(qreal m);

    void paint(QPainter *painter) override;
    // The modules of the 9 x 9 code square (true = drawn), column by column; the same
    // pattern every frame.
    static QList<bool> codeModules();
    // The scan line's position on the card: 0 top, 1 bottom (down then back up).
    static qreal scanPosition(qreal t);

signals:
    void tChanged();
    void darkChanged();
    void marginChanged();

private:
    QImage shadowFor(const QSizeF &box);

    qreal m_t = 0;
    bool m_dark = false;
    qreal m_margin = 0;
    QImage m_shadow;
    QSizeF m_shadowBox;
};

// The dark green backdrop of the signed-out screens with a faint lime glow near the top
// edge (not mirrored in right-to-left languages).
class AuroraPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
public:
    explicit AuroraPainter(QQuickItem *parent = nullptr);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    void paint(QPainter *painter) override;

signals:
    void darkChanged();

private:
    bool m_dark = false;
};

// The frosted panel of the wide sign-in frame: a rounded box filled with a diagonal
// gradient (top-left to bottom-right) and a faint white border.
class GlassPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
public:
    explicit GlassPainter(QQuickItem *parent = nullptr);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    qreal m_radius = 30;
    bool m_dark = false;
};

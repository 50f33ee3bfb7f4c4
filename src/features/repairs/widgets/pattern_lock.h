#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QString>

#include <optional>

class QPainter;

// The stored unlock pattern: dot indices (row × 3 + column, 0..8, rows from the top and
// columns from the left, never mirrored) joined by "," in drawing order; "" is no pattern.
// Pieces that are not whole numbers 0..8 are dropped; order and repeats stay.
QList<int> parsePattern(const QString &text);
QString joinPattern(const QList<int> &dots);

// The grid of a square drawing area of side `size`.
namespace PatternGrid {
QPointF centre(int dot, double size);
// The dot a point hits: inside one of the nine cells and closer than 0.34 × cell to its
// centre; -1 for none.
int hit(QPointF point, double size);
// The dot half-way between two dots on a straight line (0 -> 2 gives 1); -1 for none.
int middle(int from, int to);
} // namespace PatternGrid

// What a drag draws: start clears and adds, each move adds (with the dot jumped over), end
// gives the text. Revisited dots add nothing; `finger` follows the pointer during a drag.
class PatternStroke
{
public:
    explicit PatternStroke(double size = 200) : m_size(size) {}
    void setSize(double size) { m_size = size; }
    void setDots(const QList<int> &dots) { m_dots = dots; }
    const QList<int> &dots() const { return m_dots; }
    std::optional<QPointF> finger() const { return m_finger; }

    void start(QPointF point);
    // True when a dot was added (the selection click).
    bool move(QPointF point);
    QString end();
    void clear();

private:
    bool add(QPointF point);
    double m_size;
    QList<int> m_dots;
    std::optional<QPointF> m_finger;
};

struct PatternColors
{
    QColor brand;
    QColor muted;
    QColor lime;
};

// One painter for the input and the read-only view: the line through the dots (and on to the
// finger), a halo and a filled dot for each drawn dot, a muted dot for the others, a lime
// ring on the first.
void paintPattern(QPainter *painter, const QList<int> &dots, double side, double dotRadius,
                  std::optional<QPointF> finger, const PatternColors &colors);

// A stored pattern drawn read-only; the dot radius is size / 22.
class PatternView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_brand NOTIFY changed)
    Q_PROPERTY(QColor dotColor MEMBER m_muted NOTIFY changed)
    Q_PROPERTY(QColor ringColor MEMBER m_lime NOTIFY changed)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY changed)
public:
    explicit PatternView(QQuickItem *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    int dotCount() const { return int(m_dots.size()); }
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QString m_value;
    QList<int> m_dots;
    QColor m_brand{0x12, 0x4E, 0x4A};
    QColor m_muted{0x96, 0xA2, 0x9C};
    QColor m_lime{0xD4, 0xF4, 0x79};
};

// The drawing input: `value` is read once (the first time it is set); a drag starts after
// the platform's drag distance, so a plain click draws nothing; `edited` carries the new
// text at the drag's end and on clear(). The dot radius is size / 26.
class PatternInput : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString drawn READ drawn NOTIFY drawnChanged)
    Q_PROPERTY(bool hasDots READ hasDots NOTIFY drawnChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY drawnChanged)
    Q_PROPERTY(QColor color MEMBER m_brand NOTIFY colorsChanged)
    Q_PROPERTY(QColor dotColor MEMBER m_muted NOTIFY colorsChanged)
    Q_PROPERTY(QColor ringColor MEMBER m_lime NOTIFY colorsChanged)
public:
    explicit PatternInput(QQuickItem *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString drawn() const { return joinPattern(m_stroke.dots()); }
    bool hasDots() const { return !m_stroke.dots().isEmpty(); }
    bool dragging() const { return m_dragging; }
    Q_INVOKABLE void clear();
    void paint(QPainter *painter) override;

signals:
    void valueChanged();
    void drawnChanged();
    void colorsChanged();
    void edited(const QString &value);
    void dotAdded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void finish();
    QString m_value;
    bool m_seeded = false;
    PatternStroke m_stroke;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    QColor m_brand{0x12, 0x4E, 0x4A};
    QColor m_muted{0x96, 0xA2, 0x9C};
    QColor m_lime{0xD4, 0xF4, 0x79};
};

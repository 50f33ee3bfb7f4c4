/*
 * Turns pointer movement over a 3 × 3 grid into an ordered list of dot indices, and converts that
 * list to and from comma-separated text. PatternGrid does the geometry, PatternStroke collects the
 * dots and paintPattern draws them for both items. In PatternInput a press only records a point;
 * the first move past the drag distance starts the stroke, and finish() ends it on release or on
 * loss of the grab. Hit test and painting must use the same side, min(width, height), or the
 * finger would catch dots away from where they are drawn.
 */
#include "features/repairs/widgets/pattern_lock.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

QList<int> parsePattern(const QString &text)
{
    // "0, 4,9,x" gives 0 and 4: the space is trimmed, 9 is out of range and x is no number. Empty
    // text splits into one empty piece, which fails toInt, so the list is empty.
    QList<int> dots;
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n >= 0 && n <= 8)
            dots.append(n);
    }
    return dots;
}

QString joinPattern(const QList<int> &dots)
{
    QStringList parts;
    for (int d : dots)
        parts.append(QString::number(d));
    return parts.join(u',');
}

// --- grid --------------------------------------------------------------------------------------

QPointF PatternGrid::centre(int dot, double size)
{
    // Dot 5 at size 300: the cell is 100, column 2 and row 1, so the centre is (250, 150).
    const double cell = size / 3;
    return {(dot % 3) * cell + cell / 2, (dot / 3) * cell + cell / 2};
}

int PatternGrid::hit(QPointF point, double size)
{
    // Keeps the divisions by `cell` below away from zero.
    if (size <= 0)
        return -1;
    const double cell = size / 3;
    // floor and not a bare cast: with a cell of 100, x = -10 would truncate to column 0, while
    // floor gives -1 and the point is rejected.
    const int col = int(std::floor(point.x() / cell));
    const int row = int(std::floor(point.y() / cell));
    if (col < 0 || col > 2 || row < 0 || row > 2)
        return -1;
    const int dot = col + row * 3;
    const QPointF d = point - centre(dot, size);
    // At a cell of 100 the circle's radius is 34. The space left between circles lets a straight
    // diagonal from 0 to 4 pass dots 1 and 3 without catching them.
    return std::hypot(d.x(), d.y()) < 0.34 * cell ? dot : -1;
}

int PatternGrid::middle(int from, int to)
{
    // A grid dot lies half-way only when both the row sum and the column sum are even: 0 and 8
    // give 4, while 0 and 5 have rows 0 + 1 and give -1.
    const int r1 = from / 3, c1 = from % 3, r2 = to / 3, c2 = to % 3;
    if ((r1 + r2) % 2 != 0 || (c1 + c2) % 2 != 0)
        return -1;
    const int mid = (r1 + r2) / 2 * 3 + (c1 + c2) / 2;
    // The average equals an end only when both ends are the same dot.
    return mid == from || mid == to ? -1 : mid;
}

// --- stroke --------------------------------------------------------------------------------------

bool PatternStroke::add(QPointF point)
{
    const int dot = PatternGrid::hit(point, m_size);
    if (dot < 0 || m_dots.contains(dot))
        return false;
    // The jumped-over dot goes in before the hit one, so 0 then 2 gives 0,1,2. If 1 is already
    // drawn, only 2 is appended. Two dots from one call still give a single true.
    if (!m_dots.isEmpty()) {
        const int mid = PatternGrid::middle(m_dots.last(), dot);
        if (mid >= 0 && !m_dots.contains(mid))
            m_dots.append(mid);
    }
    m_dots.append(dot);
    return true;
}

void PatternStroke::start(QPointF point)
{
    // Hits are tested against m_size, so setSize() must come first. A start outside the circles
    // leaves the list empty, and a later move supplies the first dot.
    m_dots.clear();
    add(point);
    m_finger = point;
}

bool PatternStroke::move(QPointF point)
{
    const bool added = add(point);
    m_finger = point;
    return added;
}

QString PatternStroke::end()
{
    // Only the finger goes: the dots stay, so the finished pattern remains visible with its line
    // ending at the last dot.
    m_finger.reset();
    return joinPattern(m_dots);
}

void PatternStroke::clear()
{
    m_dots.clear();
    m_finger.reset();
}

// --- painting ------------------------------------------------------------------------------------

void paintPattern(QPainter *painter, const QList<int> &dots, double side, double r, std::optional<QPointF> finger,
                  const PatternColors &colors)
{
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    auto withAlpha = [](QColor c, double a) {
        c.setAlphaF(a);
        return c;
    };
    // The line is painted before the dots so that they lie on top of it. Its width follows the
    // radius: r = 10 gives 9, and small grids stop at 2.5.
    if (!dots.isEmpty()) {
        QPainterPath path(PatternGrid::centre(dots.first(), side));
        for (qsizetype i = 1; i < dots.size(); ++i)
            path.lineTo(PatternGrid::centre(dots.at(i), side));
        if (finger)
            path.lineTo(*finger);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(withAlpha(colors.brand, 0.75), std::max(2.5, 0.9 * r), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(path);
    }
    painter->setPen(Qt::NoPen);
    for (int dot = 0; dot < 9; ++dot) {
        const QPointF c = PatternGrid::centre(dot, side);
        if (dots.contains(dot)) {
            painter->setBrush(withAlpha(colors.brand, 0.12));
            painter->drawEllipse(c, 2.3 * r, 2.3 * r);
            painter->setBrush(colors.brand);
            painter->drawEllipse(c, 1.15 * r, 1.15 * r);
        } else {
            painter->setBrush(withAlpha(colors.muted, 0.6));
            painter->drawEllipse(c, r, r);
        }
    }
    // Painted last, so neither the halo nor the line covers the ring.
    if (!dots.isEmpty()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(colors.lime, 2));
        const QPointF c = PatternGrid::centre(dots.first(), side);
        painter->drawEllipse(c, 2.3 * r, 2.3 * r);
    }
}

// --- view ----------------------------------------------------------------------------------------

PatternView::PatternView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The colour properties notify through `changed` too, so this one connection repaints for a
    // new value and for a new colour.
    connect(this, &PatternView::changed, this, [this] { update(); });
}

void PatternView::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    // Parsed before the signal, so a handler that reads dotCount gets the new count.
    m_dots = parsePattern(value);
    emit changed();
}

void PatternView::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    paintPattern(painter, m_dots, side, side / 22, std::nullopt, {m_brand, m_muted, m_lime});
}

// --- input ---------------------------------------------------------------------------------------

PatternInput::PatternInput(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A QQuickItem accepts no mouse buttons by default, so without this no press would arrive.
    setAcceptedMouseButtons(Qt::LeftButton);
    connect(this, &PatternInput::drawnChanged, this, [this] { update(); });
    connect(this, &PatternInput::colorsChanged, this, [this] { update(); });
}

void PatternInput::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
    // Read once: later changes from outside leave what is on the grid.
    if (!m_seeded) {
        // Set before drawnChanged, so a handler that writes `value` back cannot seed the grid
        // again.
        m_seeded = true;
        m_stroke.setDots(parsePattern(value));
        emit drawnChanged();
    }
}

void PatternInput::clear()
{
    m_stroke.clear();
    // Cleared in mid-drag, the rest of the gesture is ignored: moves find no press point, and the
    // release finds no drag and emits no second `edited`.
    m_dragging = false;
    m_pressAt.reset();
    emit drawnChanged();
    emit edited(QString());
}

void PatternInput::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    paintPattern(painter, m_stroke.dots(), side, side / 26, m_stroke.finger(), {m_brand, m_muted, m_lime});
}

void PatternInput::mousePressEvent(QMouseEvent *event)
{
    // A touch counts as seeding, so a first value that arrives late does not replace what the user
    // is drawing.
    m_seeded = true;
    m_pressAt = event->position();
    event->accept();
}

void PatternInput::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    // Taken anew on each move, before start() and move() test for hits, so a resize is followed.
    m_stroke.setSize(std::min(width(), height()));
    const QPointF at = event->position();
    if (!m_dragging) {
        if ((at - *m_pressAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return;
        m_dragging = true;
        // Stops a surrounding Flickable from taking the drag over as a scroll.
        setKeepMouseGrab(true);
        // Starts at the press point, not at `at`, so the dot under the press counts even if the
        // pointer has already left it.
        m_stroke.start(*m_pressAt);
        if (!m_stroke.dots().isEmpty())
            emit dotAdded();
    }
    if (m_stroke.move(at))
        emit dotAdded();
    // Emitted even when no dot was added, because the line's end follows the finger.
    emit drawnChanged();
    event->accept();
}

void PatternInput::mouseReleaseEvent(QMouseEvent *event)
{
    finish();
    event->accept();
}

void PatternInput::mouseUngrabEvent()
{
    finish();
}

void PatternInput::finish()
{
    // Dropped for a plain click too. When a release and an ungrab both arrive, the second call
    // finds m_dragging false and emits nothing.
    m_pressAt.reset();
    if (!m_dragging)
        return;
    // Cleared before the signals, so their handlers read `dragging` as false.
    m_dragging = false;
    setKeepMouseGrab(false);
    const QString text = m_stroke.end();
    emit drawnChanged();
    emit edited(text);
}

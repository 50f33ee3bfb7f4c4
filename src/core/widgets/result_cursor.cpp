/*
 * ResultCursor holds the highlighted index and pushes it to the view, while the view's signals
 * come back through countMoved() and viewMoved() to keep the two in step. It reaches the view by
 * property and method names, so a ListView and a ResultRows both serve. ResultRows finds its rows
 * by walking the item tree on demand, and its polish step announces a changed count once bindings
 * have settled.
 */
#include "core/widgets/result_cursor.h"

#include "core/widgets/key_focus.h"

#include <QJSValue>

#include <algorithm>

ResultCursor::ResultCursor(QObject *parent) : QObject(parent) {}

void ResultCursor::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    disconnect(m_countLink);
    disconnect(m_indexLink);
    m_view = view;
    if (m_view) {
        // Fewer rows: a highlight past their end moves to the last; the view's own current row follows ours.
        m_countLink = connect(m_view, SIGNAL(countChanged()), this, SLOT(countMoved()));
        m_indexLink = connect(m_view, SIGNAL(currentIndexChanged()), this, SLOT(viewMoved()));
    }
    emit viewChanged();
}

int ResultCursor::count() const
{
    return m_view ? m_view->property("count").toInt() : 0;
}

bool ResultCursor::key(int key, int modifiers)
{
    // The keypad modifier is not in this list, so Enter on the keypad still picks.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    const int n = count();
    switch (key) {
    case Qt::Key_Down:
        if (n == 0)
            return false;
        // From -1 this gives row 0. On the last of 3 rows min(3, 2) stays at 2, and the key still
        // counts as handled.
        move(std::min(m_current + 1, n - 1));
        return true;
    case Qt::Key_Up:
        if (m_current < 0)
            return false;
        // From row 0 this gives -1, which clears the highlight; the next Up is then left to the
        // field.
        move(m_current - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current < 0 || m_current >= n)
            return false;
        emit picked(m_current);
        return true;
    default:
        return false;
    }
}

bool ResultCursor::activate(int index)
{
    QQuickItem *row = nullptr;
    if (m_view)
        QMetaObject::invokeMethod(m_view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    // Searched level by level, so a tap function on the row wins over one nested deeper. A missing
    // row enters as null and is skipped, ending in false.
    QList<QQuickItem *> todo{row};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (!at)
            continue;
        const QVariant tap = at->property("tap");
        if (tap.canConvert<QJSValue>()) {
            QJSValue f = tap.value<QJSValue>();
            if (f.isCallable()) {
                f.call();
                return true;
            }
        }
        todo.append(at->childItems());
    }
    return false;
}

bool ResultCursor::step(int delta)
{
    if (!m_view || !m_view->window())
        return false;
    QQuickItem *keys = m_view->window()->activeFocusItem();
    const auto rowAt = [this](int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(m_view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return row;
    };
    const int n = count();
    int from = -1;
    // Looks for the row that has the focus or contains the focused item. Indexes for which the
    // view returns no item are passed over.
    for (int i = 0; keys && i < n && from < 0; ++i) {
        QQuickItem *row = rowAt(i);
        if (row && (row == keys || row->isAncestorOf(keys)))
            from = i;
    }
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= n)
        return false;
    // The row is made when it comes into view.
    QMetaObject::invokeMethod(m_view, "positionViewAtIndex", Q_ARG(int, to), Q_ARG(int, 4 /* Contain */));
    QQuickItem *row = rowAt(to);
    if (!row)
        return false;
    QQuickItem *stop = row->activeFocusOnTab() ? row : KeyFocus::stopsIn(row, 1).value(0);
    if (!stop)
        return false;
    stop->forceActiveFocus(Qt::TabFocusReason);
    KeyFocus::reveal(stop);
    return true;
}

void ResultCursor::reset()
{
    move(-1);
}

void ResultCursor::move(int index)
{
    if (index == m_current) {
        // Even an unchanged index is followed again, since the row may have been scrolled out of
        // sight.
        follow();
        return;
    }
    // Set before follow(), which reads it; the view's index signal then finds both values equal in
    // viewMoved() and goes no further.
    m_current = index;
    follow();
    emit currentChanged();
}

void ResultCursor::follow()
{
    if (!m_view)
        return;
    // With no row highlighted the view's own index is left alone, and hiding the ring is what
    // shows that nothing is current.
    if (m_current >= 0 && m_view->property("currentIndex").toInt() != m_current)
        m_view->setProperty("currentIndex", m_current);
    // A view keeps its highlight where it was when no row is current.
    if (auto *ring = m_view->property("highlightItem").value<QQuickItem *>())
        ring->setVisible(m_current >= 0);
    if (m_current < 0)
        return;
    QMetaObject::invokeMethod(m_view, "positionViewAtIndex", Q_ARG(int, m_current), Q_ARG(int, 4 /* Contain */));
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(m_view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, m_current));
    if (row)
        KeyFocus::reveal(row);
}

void ResultCursor::countMoved()
{
    const int n = count();
    // With row 4 current and 3 rows left this moves to 2; with none left it moves to -1, the state
    // without a highlight.
    if (m_current >= n)
        move(n - 1);
}

void ResultCursor::viewMoved()
{
    // A ListView makes its first row current by itself when rows come; that row is not
    // reached until a key says so.
    if (m_view && m_current >= 0 && m_view->property("currentIndex").toInt() != m_current)
        follow();
}

ResultRows::ResultRows(QQuickItem *parent) : QQuickItem(parent) {}

void ResultRows::setScope(QQuickItem *scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    polish();
}

void ResultRows::setRowName(const QString &name)
{
    if (m_rowName == name)
        return;
    m_rowName = name;
    emit scopeChanged();
    polish();
}

void ResultRows::setSource(const QVariant &source)
{
    // Stored without an equality check, so setting the same value again still triggers a new look
    // at the rows.
    m_source = source;
    emit sourceChanged();
    // The rows are made when the bindings that read the source have run.
    polish();
}

void ResultRows::setHighlight(QQuickItem *ring)
{
    if (m_highlight == ring)
        return;
    m_highlight = ring;
    // A new ring starts hidden; the cursor's follow() shows it once a row is reached.
    if (m_highlight)
        m_highlight->setVisible(false);
    place();
    emit highlightItemChanged();
}

void ResultRows::setCurrentIndex(int index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    place();
    emit currentIndexChanged();
}

QQuickItem *ResultRows::itemAtIndex(int index) const
{
    // The tree is walked afresh on each call, so the answer never comes from a stale list, at the
    // cost of a walk per lookup.
    const QList<QQuickItem *> all = rows();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

QList<QQuickItem *> ResultRows::rows() const
{
    QList<QQuickItem *> out;
    if (!m_scope || m_rowName.isEmpty())
        return out;
    // Depth first in child order: a Repeater's items follow it in model order.
    QList<QQuickItem *> todo = m_scope->childItems();
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        // The ring sits inside a row or elsewhere under the scope, so it is skipped along with its
        // children; a hidden item likewise hides its whole subtree from the count.
        if (!at->isVisible() || at == m_highlight)
            continue;
        if (at->objectName().startsWith(m_rowName)) {
            out.append(at);
            // A match is not searched further, so parts inside a row with a similar name don't
            // count as rows.
            continue;
        }
        // Children go in front of the waiting siblings: with A holding a1 and a2 and then B, the
        // order is A, a1, a2, B.
        todo = at->childItems() + todo;
    }
    return out;
}

void ResultRows::place()
{
    if (!m_highlight)
        return;
    // Without a row at the index the ring keeps its present parent.
    if (QQuickItem *row = itemAtIndex(m_currentIndex))
        m_highlight->setParentItem(row);
}

void ResultRows::updatePolish()
{
    const int n = count();
    if (n != m_seenCount) {
        // Stored before the signal, whose handlers may move the current index.
        m_seenCount = n;
        emit countChanged();
    }
    // Runs even when the count is the same, because the rows may have been remade or reordered.
    place();
}

/*
 * Tracks whether an item can be seen by recomputing on signals instead of polling. A WindowShown
 * per window reduces window state to one flag, and each OnScreenAttached combines that flag with
 * sheet cover, opacity and clipped geometry. Changes in parent, window or visibility go through
 * rewatch(), which rebuilds the connections and then updates; moves, resizes and fades only call
 * update(). Both classes signal only when their result flips.
 */
#include "core/widgets/on_screen.h"

#include "core/widgets/sheet_host.h"

#include <QEvent>
#include <QRectF>

WindowShown::WindowShown(QQuickWindow *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, &WindowShown::check);
    m_shown = window->isVisible() && window->isExposed() && window->visibility() != QWindow::Minimized;
}

WindowShown *WindowShown::of(QQuickWindow *window)
{
    // The watcher is a direct child of its window, so this lookup finds the one made earlier and
    // it is deleted together with the window.
    if (auto *known = window->findChild<WindowShown *>(QString(), Qt::FindDirectChildrenOnly))
        return known;
    return new WindowShown(window);
}

void WindowShown::check()
{
    const bool shown = m_window->isVisible() && m_window->isExposed() && m_window->visibility() != QWindow::Minimized;
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit changed();
}

bool WindowShown::eventFilter(QObject *watched, QEvent *event)
{
    // The window's exposed state is set before the event reaches it.
    if (watched == m_window && event->type() == QEvent::Expose)
        check();
    // Returning false lets the window still handle the event itself.
    return false;
}

OnScreenAttached::OnScreenAttached(QQuickItem *item, QObject *parent) : QObject(parent), m_item(item)
{
    if (!item)
        return;
    connect(item, &QQuickItem::visibleChanged, this, &OnScreenAttached::rewatch);
    connect(item, &QQuickItem::windowChanged, this, &OnScreenAttached::rewatch);
    connect(&SheetHost::I(), &SheetHost::coverChanged, this, &OnScreenAttached::update);
    rewatch();
}

void OnScreenAttached::rewatch()
{
    // The old ancestor links go first; otherwise each reparenting would add duplicates and former
    // ancestors would keep triggering updates.
    for (const auto &c : std::as_const(m_chain))
        disconnect(c);
    m_chain.clear();
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    WindowShown *shown = window ? WindowShown::of(window) : nullptr;
    // Moving within the same window keeps the existing link; a new window, or none, drops it so
    // that the old window no longer triggers updates.
    if (shown != m_window) {
        disconnect(m_windowLink);
        m_window = shown;
        if (shown)
            m_windowLink = connect(shown, &WindowShown::changed, this, &OnScreenAttached::update);
    }
    // A hidden item is not seen wherever it is: its place is watched only while it is visible.
    if (window && m_item->isVisible()) {
        // Ancestors are watched too, because moving or fading a parent changes what can be seen
        // without any signal from the item itself. A parent change anywhere in the chain rebuilds
        // it.
        for (QQuickItem *at = m_item; at; at = at->parentItem()) {
            m_chain.append(connect(at, &QQuickItem::parentChanged, this, &OnScreenAttached::rewatch));
            for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                      &QQuickItem::heightChanged, &QQuickItem::opacityChanged})
                m_chain.append(connect(at, signal, this, &OnScreenAttached::update));
            m_chain.append(connect(at, &QQuickItem::clipChanged, this, &OnScreenAttached::update));
        }
    }
    if (!window && m_seen) {
        // Out of the window: the item's own destructor may have taken it out, and then
        // nothing may be told any more. Without a window it draws nothing: stop on the next turn.
        QMetaObject::invokeMethod(this, &OnScreenAttached::update, Qt::QueuedConnection);
        return;
    }
    update();
}

bool OnScreenAttached::compute() const
{
    if (!m_item || !m_item->isVisible() || !m_window || !m_window->shown())
        return false;
    if (SheetHost::I().covers(m_item))
        return false;
    // The item's box, cut by every clipping ancestor on the way up to the window.
    QRectF box(0, 0, m_item->width(), m_item->height());
    QQuickItem *at = m_item;
    for (;;) {
        // Opacity is checked at each level, since an item's own opacity value does not include
        // that of its parents.
        if (at->opacity() <= 0)
            return false;
        // The box is in this item's own coordinates here, so it has to be clipped before it is
        // mapped to the parent. A box spanning 500 to 550 in a clipping item 400 high becomes
        // empty, and the item counts as not seen.
        if (at->clip())
            box = box.intersected(QRectF(0, 0, at->width(), at->height()));
        if (box.isEmpty())
            return false;
        QQuickItem *up = at->parentItem();
        if (!up)
            break;
        box = at->mapRectToItem(up, box);
        at = up;
    }
    const QQuickWindow *window = m_item->window();
    // The loop ended at the topmost item, so the remaining box is mapped from there to the scene
    // and tested against the window.
    return window && at->mapRectToScene(box).intersects(QRectF(0, 0, window->width(), window->height()));
}

void OnScreenAttached::update()
{
    const bool seen = compute();
    if (seen == m_seen)
        return;
    m_seen = seen;
    emit seenChanged();
}

OnScreenAttached *OnScreen::qmlAttachedProperties(QObject *object)
{
    QObject *at = object;
    // A plain QObject has no place on screen, so the search climbs its QObject parents; if no item
    // is found, seen stays false.
    while (at && !qobject_cast<QQuickItem *>(at))
        at = at->parent();
    return new OnScreenAttached(qobject_cast<QQuickItem *>(at), object);
}

OnScreenAttached *OnScreen::of(QQuickItem *item)
{
    // Passing true creates the attached object when the item has none yet.
    return qobject_cast<OnScreenAttached *>(qmlAttachedPropertiesObject<OnScreen>(item, true));
}

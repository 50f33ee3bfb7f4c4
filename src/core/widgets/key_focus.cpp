#include "core/widgets/key_focus.h"

#include "core/widgets/focus_trap.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {
bool inherits(const QObject *o, const char *className)
{
    for (const QMetaObject *m = o ? o->metaObject() : nullptr; m; m = m->superClass()) {
        if (qstrcmp(m->className(), className) == 0)
            return true;
    }
    return false;
}

double number(const QObject *o, const char *name)
{
    return o->property(name).toDouble();
}

bool inside(const QQuickItem *scope, const QQuickItem *item)
{
    return item && (item == scope || scope->isAncestorOf(item));
}

// The list or grid whose row `row` is (a row sits in the view's content item).
QQuickItem *viewOfRow(const QQuickItem *row)
{
    QQuickItem *content = row ? row->parentItem() : nullptr;
    QQuickItem *view = content ? content->parentItem() : nullptr;
    return view && inherits(view, "QQuickItemView") && view->property("contentItem").value<QQuickItem *>() == content
               ? view
               : nullptr;
}

// The row of a list or grid that holds `item`, and that view.
QQuickItem *rowAround(QQuickItem *item, QQuickItem **view)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (QQuickItem *v = viewOfRow(it)) {
            *view = v;
            return it;
        }
    }
    return nullptr;
}

// The stops of a row: the row itself when it is one, then those inside it.
QList<QQuickItem *> rowStops(QQuickItem *row)
{
    QList<QQuickItem *> out = KeyFocus::stopsIn(row);
    if (row->activeFocusOnTab())
        out.prepend(row);
    return out;
}

// The first row of `view` that is in view and has a stop, in the order the rows stand (the
// children of the view are in the order they were made).
QQuickItem *firstRowSeen(QQuickItem *view)
{
    const auto *content = view->property("contentItem").value<QQuickItem *>();
    if (!content)
        return nullptr;
    const QRectF seen(view->property("contentX").toDouble(), view->property("contentY").toDouble(), view->width(),
                      view->height());
    const bool mirrored = view->property("effectiveLayoutDirection").toInt() == Qt::RightToLeft;
    QQuickItem *best = nullptr;
    auto before = [mirrored](const QQuickItem *a, const QQuickItem *b) {
        if (!qFuzzyCompare(a->y(), b->y()))
            return a->y() < b->y();
        return mirrored ? a->x() > b->x() : a->x() < b->x();
    };
    for (QQuickItem *row : content->childItems()) {
        if (!row->isVisible() || !seen.intersects(QRectF(row->position(), row->size())) || rowStops(row).isEmpty())
            continue;
        if (!best || before(row, best))
            best = row;
    }
    return best;
}

// Whether the arrow `key` moves `view`'s current row.
bool movesRows(const QQuickItem *view, int key)
{
    if (!view->property("keyNavigationEnabled").toBool())
        return false;
    if (inherits(view, "QQuickGridView"))
        return true;
    const bool across = view->property("orientation").toInt() == Qt::Horizontal;
    return across ? key == Qt::Key_Left || key == Qt::Key_Right : key == Qt::Key_Up || key == Qt::Key_Down;
}

// Moves one Flickable so that `r` (in its own coordinates) lies in `view` along one axis.
void revealIn(QQuickItem *flick, const QRectF &r, const QRectF &view, bool vertical, double margin)
{
    const char *pos = vertical ? "contentY" : "contentX";
    const double offset = number(flick, pos);
    const double origin = number(flick, vertical ? "originY" : "originX");
    const double size = number(flick, vertical ? "contentHeight" : "contentWidth");
    const double before = number(flick, vertical ? "topMargin" : "leftMargin");
    const double after = number(flick, vertical ? "bottomMargin" : "rightMargin");
    const double length = vertical ? flick->height() : flick->width();
    if (size + before + after <= length + 0.5)
        return; // nothing to scroll (a short mirrored row keeps its own place)
    const double lo = origin - before;
    const double hi = std::max(lo, origin + size + after - length);
    const double next = vertical
        ? KeyFocus::revealOffset(offset, r.top() + offset, r.height(), view.top() + offset, view.height(), lo, hi, margin)
        : KeyFocus::revealOffset(offset, r.left() + offset, r.width(), view.left() + offset, view.width(), lo, hi, margin);
    if (std::abs(next - offset) > 0.5)
        flick->setProperty(pos, next);
}
} // namespace

double KeyFocus::revealOffset(double offset, double itemStart, double itemLength, double viewStart,
                              double viewLength, double minOffset, double maxOffset, double margin)
{
    if (viewLength <= 0)
        return offset;
    const double itemEnd = itemStart + itemLength;
    const double viewEnd = viewStart + viewLength;
    double next = offset;
    if (itemLength >= viewLength) {
        if (itemStart < viewEnd && itemEnd > viewStart)
            return offset;
        next = offset + (itemStart - viewStart);
    } else {
        const double m = std::min(margin, (viewLength - itemLength) / 2);
        if (itemEnd + m > viewEnd)
            next = offset + (itemEnd + m - viewEnd);
        if (itemStart - m < viewStart + (next - offset))
            next = offset - (viewStart - (itemStart - m));
    }
    return std::clamp(next, minOffset, std::max(minOffset, maxOffset));
}

void KeyFocus::reveal(QQuickItem *item, double margin)
{
    if (!item || !item->window())
        return;
    const QQuickWindow *window = item->window();
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (!inherits(at, "QQuickFlickable"))
            continue;
        const QRectF r = item->mapRectToItem(at, QRectF(0, 0, item->width(), item->height()));
        // The part of the Flickable one can see: its box, and along the scrolling page the window.
        QRectF view(0, 0, at->width(), at->height());
        const QRectF win = at->mapRectFromScene(QRectF(0, 0, window->width(), window->height()));
        view.setTop(std::max(view.top(), win.top()));
        view.setBottom(std::min(view.bottom(), win.bottom()));
        revealIn(at, r, view, true, margin);
        revealIn(at, r, QRectF(0, 0, at->width(), at->height()), false, margin);
    }
}

bool KeyFocus::seen(const QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    // A stop of no size (a link inside a text) counts by its place.
    QRectF box(0, 0, std::max(1.0, item->width()), std::max(1.0, item->height()));
    const QQuickItem *at = item;
    for (;;) {
        if (at->clip())
            box = box.intersected(QRectF(0, 0, at->width(), at->height()));
        if (box.width() < 1 || box.height() < 1)
            return false;
        const QQuickItem *up = at->parentItem();
        if (!up)
            break;
        box = at->mapRectToItem(up, box);
        at = up;
    }
    const QQuickWindow *window = item->window();
    const QRectF shown = at->mapRectToScene(box).intersected(QRectF(0, 0, window->width(), window->height()));
    return shown.width() >= 1 && shown.height() >= 1;
}

bool KeyFocus::isField(const QQuickItem *item)
{
    return inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit");
}

QList<QQuickItem *> KeyFocus::stopsIn(QQuickItem *scope, int limit)
{
    QList<QQuickItem *> out;
    if (!scope || !scope->window())
        return out;
    // The chain is circular: the walk ends where it started, once it has left the scope
    // again, or after a bound.
    QQuickItem *at = scope;
    for (int guard = 0; guard < 4096 && out.size() < limit; ++guard) {
        at = at->nextItemInFocusChain(true);
        if (!at || at == scope || out.contains(at))
            break;
        if (!inside(scope, at)) {
            if (!out.isEmpty())
                break;
            continue;
        }
        out.append(at);
    }
    return out;
}

QQuickItem *KeyFocus::home(QQuickItem *page)
{
    if (!page)
        return nullptr;
    if (auto *named = page->property("openFocus").value<QQuickItem *>())
        return named;
    const auto first = stopsIn(page, 1);
    if (!first.isEmpty() && isField(first.first()) && first.first()->isVisible())
        return first.first();
    return page;
}

QQuickItem *KeyFocus::rest(QQuickItem *page)
{
    for (int depth = 0; page && depth < 8; ++depth) {
        auto *named = page->property("openFocus").value<QQuickItem *>();
        if (!named)
            return page;
        if (!named->property("openFocus").isValid())
            return named;
        page = named;
    }
    return page;
}

namespace {
// The error a field shows: a text field's shown error, a picker's error.
QString _shownError(const QQuickItem *item)
{
    for (const char *name : {"shownError", "error"}) {
        const QVariant v = item->property(name);
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
            return v.toString();
    }
    return {};
}
} // namespace

bool KeyFocus::focusFirstError(QQuickItem *from)
{
    QQuickItem *page = from;
    while (page && !page->property("openFocus").isValid())
        page = page->parentItem();
    if (!page)
        return false;
    for (QQuickItem *stop : stopsIn(page)) {
        for (QQuickItem *up = stop; up && up != page; up = up->parentItem()) {
            if (!_shownError(up).isEmpty() && up->isVisible()) {
                stop->forceActiveFocus(Qt::OtherFocusReason);
                reveal(up);
                return true;
            }
        }
    }
    return false;
}

KeyFocusFace::KeyFocusFace(QObject *parent) : QObject(parent) {}

KeyFocusFace *KeyFocusFace::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new KeyFocusFace();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void KeyFocusFace::giveBack(QQuickItem *page) const
{
    if (QQuickItem *target = KeyFocus::rest(page))
        target->forceActiveFocus(Qt::MouseFocusReason);
}

bool KeyFocusFace::cycle(const QVariantList &regions, bool forward) const
{
    QList<QQuickItem *> list;
    for (const QVariant &v : regions)
        list.append(v.value<QQuickItem *>());
    const auto n = list.size();
    QQuickWindow *window = nullptr;
    for (QQuickItem *r : std::as_const(list)) {
        if (r && r->window())
            window = r->window();
    }
    if (n == 0 || !window)
        return false;
    const QQuickItem *focus = window->activeFocusItem();
    qsizetype at = -1;
    for (qsizetype i = 0; i < n && at < 0; ++i) {
        if (list[i] && inside(list[i], focus))
            at = i;
    }
    for (qsizetype step = 1; step <= n; ++step) {
        const qsizetype j = at < 0 ? (forward ? step - 1 : n - step) : (at + (forward ? step : n - step)) % n;
        QQuickItem *region = list[j];
        if (!region || !region->isVisible() || inside(region, focus))
            continue;
        QQuickItem *target = nullptr;
        if (auto *named = region->property("openFocus").value<QQuickItem *>(); named && named->isVisible()) {
            target = KeyFocus::home(named);
        } else {
            const auto stops = KeyFocus::stopsIn(region);
            const auto shown = std::find_if(stops.cbegin(), stops.cend(), KeyFocus::seen);
            target = shown != stops.cend() ? *shown : (stops.isEmpty() ? nullptr : stops.first());
        }
        if (!target)
            continue;
        target->forceActiveFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

FocusGuide::FocusGuide(QObject *parent) : QObject(parent) {}

void FocusGuide::setRoot(QQuickItem *root)
{
    if (m_root == root)
        return;
    if (m_root)
        disconnect(m_root, &QQuickItem::windowChanged, this, nullptr);
    m_root = root;
    if (m_root)
        connect(m_root, &QQuickItem::windowChanged, this, &FocusGuide::watch);
    watch();
    emit rootChanged();
}

void FocusGuide::watch()
{
    disconnect(m_focusLink);
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = m_root ? m_root->window() : nullptr;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    m_focusLink = connect(m_root->window(), &QQuickWindow::activeFocusItemChanged, this, &FocusGuide::focusMoved);
}

bool FocusGuide::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The focus moves while the key is delivered, right after this.
            m_tabbing = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            QMetaObject::invokeMethod(this, [this] { m_tabbing = 0; }, Qt::QueuedConnection);
        } else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left
                   || key->key() == Qt::Key_Right) {
            stepRows(key->key());
        }
    }
    return false;
}

void FocusGuide::stepRows(int key)
{
    QQuickItem *held = m_window ? m_window->activeFocusItem() : nullptr;
    QQuickItem *view = nullptr;
    QQuickItem *row = held && !KeyFocus::isField(held) ? rowAround(held, &view) : nullptr;
    if (!row || !movesRows(view, key))
        return;
    // The view steps from its current row, which Tab or a click did not move: make it the
    // row holding the keys first.
    const QPointF at = row->position() + QPointF(row->width() / 2, row->height() / 2);
    int index = -1;
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, at.x()), Q_ARG(qreal, at.y()));
    if (index >= 0 && view->property("currentIndex").toInt() != index) {
        view->setProperty("currentIndex", index);
        // Making it current gave the row itself the keys; its stop keeps them for the step.
        held->forceActiveFocus(Qt::OtherFocusReason);
    }
}

void FocusGuide::focusMoved()
{
    if (!m_root || !m_root->window())
        return;
    QQuickItem *now = m_root->window()->activeFocusItem();
    QQuickItem *from = m_last;
    keysDropped(now);
    m_last = now;
    disconnect(m_hideLink);
    if (!now)
        return;
    // Qt leaves the keys on an item that is hidden (the field of a search that gave way to
    // the pick), or gives them to one: they would go nowhere.
    m_hideLink = connect(now, &QQuickItem::visibleChanged, this, &FocusGuide::keysHidden, Qt::QueuedConnection);
    if (!now->isVisible()) {
        QMetaObject::invokeMethod(this, &FocusGuide::keysHidden, Qt::QueuedConnection);
        return;
    }
    // Tab into a list starts at its first row in view, wherever the row holding the keys before
    // has gone (after a search is cleared the rows kept come first in the chain).
    QQuickItem *view = nullptr;
    QQuickItem *row = m_tabbing > 0 && from ? rowAround(now, &view) : nullptr;
    if (row && !inside(view, from)) {
        QQuickItem *first = firstRowSeen(view);
        if (first && first != row) {
            // Qt settles the focus after telling; move once it has.
            QMetaObject::invokeMethod(
                this,
                [this, held = QPointer<QQuickItem>(now), target = QPointer<QQuickItem>(rowStops(first).first())] {
                    if (held && target && m_root && m_root->window() && m_root->window()->activeFocusItem() == held)
                        target->forceActiveFocus(Qt::TabFocusReason);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    KeyFocus::reveal(now);
    // An arrow, or the list making a row current, gave the keys to a row of a list, which
    // shows no ring and takes no Enter: its first stop takes them.
    if (!now->activeFocusOnTab() && viewOfRow(now)) {
        QMetaObject::invokeMethod(
            this,
            [this, held = QPointer<QQuickItem>(now)] {
                if (!held || !m_root || !m_root->window() || m_root->window()->activeFocusItem() != held)
                    return;
                const auto stops = KeyFocus::stopsIn(held, 1);
                if (!stops.isEmpty())
                    stops.first()->forceActiveFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return;
    }
    // Only a Tab step goes on past what cannot be seen; focus given on purpose stays.
    if (KeyFocus::seen(now) || !from || from == now || m_tabbing == 0)
        return;
    const bool forward = m_tabbing > 0;
    // Qt settles the focus after telling; move on once it has.
    QMetaObject::invokeMethod(
        this,
        [this, held = QPointer<QQuickItem>(now), forward] {
            if (!held || !m_root || !m_root->window() || m_root->window()->activeFocusItem() != held)
                return;
            // A step never leaves the open sheet or dialog that holds the keys.
            const QQuickItem *trap = FocusTrap::scopeAround(held);
            QQuickItem *next = held;
            for (int hop = 0; hop < 4096; ++hop) {
                next = next->nextItemInFocusChain(forward);
                if (!next || next == held)
                    return;
                if (trap && !inside(trap, next))
                    continue;
                KeyFocus::reveal(next);
                if (KeyFocus::seen(next)) {
                    next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

void FocusGuide::keysHidden()
{
    QQuickWindow *window = m_root ? m_root->window() : nullptr;
    QQuickItem *lost = window ? window->activeFocusItem() : nullptr;
    if (!lost || lost->isVisible() || !inside(m_root, lost))
        return;
    // The nearest shown page (it names its `openFocus`) or focus scope (a sheet, a loader)
    // takes them; keys it does not handle go on up to the page.
    const auto isPage = [](const QQuickItem *it) { return it->property("openFocus").isValid(); };
    QQuickItem *home = lost->parentItem();
    while (home && !(home->isVisible() && (isPage(home) || (home->flags() & QQuickItem::ItemIsFocusScope))))
        home = home->parentItem();
    if (!home)
        return;
    // The item its page gives the keys to keeps them while it is hidden for a moment.
    QQuickItem *page = lost->parentItem();
    while (page && !isPage(page))
        page = page->parentItem();
    const QQuickItem *wanted = page ? KeyFocus::rest(page) : nullptr;
    if (wanted && wanted != page && inside(wanted, lost))
        return;
    // Let go first, or a scope would hand them straight back to the hidden item.
    for (QQuickItem *it = lost; it && it != home; it = it->parentItem()) {
        if (it->hasFocus())
            it->setFocus(false);
    }
    QQuickItem *target = KeyFocus::rest(home);
    if (!target || !target->isVisible() || !inside(home, target))
        target = home;
    target->forceActiveFocus(Qt::OtherFocusReason);
}

namespace {
// The page around `item`: the nearest item that names its `openFocus`.
QQuickItem *pageOf(QQuickItem *item)
{
    while (item && !item->property("openFocus").isValid())
        item = item->parentItem();
    return item;
}
} // namespace

void FocusGuide::keysDropped(QQuickItem *now)
{
    const QPointer<QQuickItem> page = m_lastPage;
    const int index = m_lastIndex;
    const QPointer<QQuickItem> gone = m_last;
    // Where the keys are now, for the next move.
    m_lastPage = now && now->isVisible() ? pageOf(now) : nullptr;
    m_lastIndex = m_lastPage && now != m_lastPage ? int(KeyFocus::stopsIn(m_lastPage).indexOf(now)) : -1;
    // Dropped to a scope around their stop (or to nothing) rather than given to another stop.
    if (!page || index < 0 || (now && now->activeFocusOnTab()))
        return;
    if (now && !inside(now, page) && !inside(page, now))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, page, index, gone, held = QPointer<QQuickItem>(now)] {
            QQuickWindow *window = m_root ? m_root->window() : nullptr;
            if (!window || !page || !page->isVisible() || window->activeFocusItem() != held.data())
                return;
            // Their stop is still there: they were moved on purpose.
            if (gone && gone->window() && inside(page, gone))
                return;
            const auto all = KeyFocus::stopsIn(page);
            if (all.isEmpty() || (held && all.contains(held.data())))
                return;
            all.at(std::min<qsizetype>(index, all.size() - 1))->forceActiveFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

#include "core/widgets/focus_trap.h"

#include <QQuickWindow>

#include <algorithm>

namespace {
bool inside(const QQuickItem *scope, const QQuickItem *item)
{
    return item && (item == scope || scope->isAncestorOf(item));
}

// Tab stops of the scope in chain order. The chain is circular, so the walk ends where it
// started or after a bound.
QList<QQuickItem *> stops(QQuickItem *scope)
{
    QList<QQuickItem *> out;
    if (!scope || !scope->window())
        return out;
    QQuickItem *at = scope;
    for (int guard = 0; guard < 4096; ++guard) {
        at = at->nextItemInFocusChain(true);
        if (!at || at == scope || out.contains(at))
            break;
        if (!inside(scope, at)) {
            if (!out.isEmpty())
                break;
            continue; // the chain may reach the scope's children from outside first
        }
        out.append(at);
    }
    return out;
}
} // namespace

QList<FocusTrap *> &FocusTrap::_all()
{
    static QList<FocusTrap *> traps;
    return traps;
}

FocusTrap::FocusTrap(QObject *parent) : QObject(parent) { _all().append(this); }

FocusTrap::~FocusTrap() { _all().removeAll(this); }

QQuickItem *FocusTrap::scopeAround(const QQuickItem *item)
{
    QQuickItem *best = nullptr;
    for (const FocusTrap *trap : std::as_const(_all())) {
        QQuickItem *scope = trap->m_scope;
        if (trap->m_active && scope && inside(scope, item) && (!best || best->isAncestorOf(scope)))
            best = scope;
    }
    return best;
}

void FocusTrap::setScope(QQuickItem *scope)
{
    if (m_scope == scope)
        return;
    if (m_scope)
        disconnect(m_scope, &QQuickItem::windowChanged, this, nullptr);
    m_scope = scope;
    m_lastInside = scope;
    m_lastIndex = -1;
    if (m_scope)
        connect(m_scope, &QQuickItem::windowChanged, this, &FocusTrap::watch);
    watch();
    emit scopeChanged();
}

void FocusTrap::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}

void FocusTrap::watch()
{
    disconnect(m_focusLink);
    if (!m_scope || !m_scope->window())
        return;
    m_focusLink = connect(m_scope->window(), &QQuickWindow::activeFocusItemChanged, this, &FocusTrap::focusMoved);
}

bool FocusTrap::holdsFocus() const
{
    return m_scope && m_scope->window() && inside(m_scope, m_scope->window()->activeFocusItem());
}

QQuickItem *FocusTrap::firstIn(QQuickItem *scope)
{
    const auto all = stops(scope);
    return all.isEmpty() ? nullptr : all.first();
}

QQuickItem *FocusTrap::lastIn(QQuickItem *scope)
{
    const auto all = stops(scope);
    return all.isEmpty() ? nullptr : all.last();
}

void FocusTrap::focusMoved()
{
    if (!m_scope || m_wrapping)
        return;
    QQuickWindow *window = m_scope->window();
    QQuickItem *now = window ? window->activeFocusItem() : nullptr;
    if (now && inside(m_scope, now)) {
        m_lastInside = now;
        m_lastIndex = stops(m_scope).indexOf(now);
        return;
    }
    QQuickItem *from = m_lastInside;
    if (!m_active || !from)
        return;
    // Only a Tab step leaves from the scope's edge to the next (previous) item of the chain.
    const bool forward = now && from->nextItemInFocusChain(true) == now;
    const bool backward = now && !forward && from->nextItemInFocusChain(false) == now;
    if (!forward && !backward) {
        // Moved away on purpose (a later Tab elsewhere is not ours), or the keys went with
        // their item: a delegate remade by its list (a stepper's "+" pressed with Enter) drops
        // them to the window. Then the stop in its place takes them once the list is rebuilt.
        QMetaObject::invokeMethod(
            this,
            [this, gone = QPointer<QQuickItem>(from), index = m_lastIndex] {
                if (!m_active || !m_scope || !m_scope->window() || holdsFocus())
                    return;
                if (gone && gone->window() && gone->isVisible() && inside(m_scope, gone))
                    return;
                const QQuickItem *now = m_scope->window()->activeFocusItem();
                if (now && now != m_scope->window()->contentItem())
                    return;
                const auto all = stops(m_scope);
                QQuickItem *target = all.isEmpty() || index < 0 ? m_scope.data()
                                                                : all.at(std::min<qsizetype>(index, all.size() - 1));
                target->forceActiveFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        m_lastInside = nullptr;
        m_lastIndex = -1;
        return;
    }
    QQuickItem *target = forward ? firstIn(m_scope) : lastIn(m_scope);
    if (!target)
        target = m_scope;
    m_wrapping = true;
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_wrapping = false;
    m_lastInside = target;
    m_lastIndex = stops(m_scope).indexOf(target);
}

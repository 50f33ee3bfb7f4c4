#include "core/widgets/focus_trap.h"

#include <QQuickWindow>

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

FocusTrap::FocusTrap(QObject *parent) : QObject(parent) {}

void FocusTrap::setScope(QQuickItem *scope)
{
    if (m_scope == scope)
        return;
    if (m_scope)
        disconnect(m_scope, &QQuickItem::windowChanged, this, nullptr);
    m_scope = scope;
    m_lastInside = scope;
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
    QQuickItem *now = m_scope->window()->activeFocusItem();
    if (!now)
        return;
    if (inside(m_scope, now)) {
        m_lastInside = now;
        return;
    }
    QQuickItem *from = m_lastInside;
    if (!m_active || !from)
        return;
    // Only a Tab step leaves from the scope's edge to the next (previous) item of the chain.
    const bool forward = from->nextItemInFocusChain(true) == now;
    const bool backward = !forward && from->nextItemInFocusChain(false) == now;
    if (!forward && !backward) {
        m_lastInside = nullptr; // moved away on purpose: a later Tab elsewhere is not ours
        return;
    }
    QQuickItem *target = forward ? firstIn(m_scope) : lastIn(m_scope);
    if (!target)
        target = m_scope;
    m_wrapping = true;
    target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_wrapping = false;
    m_lastInside = target;
}

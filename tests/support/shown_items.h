#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// Finding what a person sees in a window: items that are shown (themselves and every
// ancestor visible), by name, breadth first.
namespace ShownItems {

inline bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (i == ancestor)
            return true;
    return false;
}

inline bool shown(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return item != nullptr;
}

// The first shown item of that name below `scope`.
inline QQuickItem *shownIn(QQuickItem *scope, const QString &name)
{
    QList<QQuickItem *> todo{scope};
    while (!todo.isEmpty()) {
        QQuickItem *at = todo.takeFirst();
        if (!at)
            continue;
        if (at->objectName() == name && shown(at))
            return at;
        todo.append(at->childItems());
    }
    return nullptr;
}

} // namespace ShownItems

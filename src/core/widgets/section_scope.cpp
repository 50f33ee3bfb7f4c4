/*
 * Walks up the visual parents of an item, starting above it, until a SectionScope is found.
 */
#include "core/widgets/section_scope.h"

bool SectionScope::of(const QQuickItem *item)
{
    for (const QQuickItem *i = item ? item->parentItem() : nullptr; i; i = i->parentItem()) {
        if (qobject_cast<const SectionScope *>(i))
            return true;
    }
    return false;
}

#include "core/widgets/sheet_scope.h"

bool SheetScope::of(const QQuickItem *item)
{
    for (const QQuickItem *i = item ? item->parentItem() : nullptr; i; i = i->parentItem()) {
        if (qobject_cast<const SheetScope *>(i))
            return true;
    }
    return false;
}

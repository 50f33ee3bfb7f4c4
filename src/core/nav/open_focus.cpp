/*
 * Hands QML a shared reader of a page's `openFocus` property; a missing page, property or item
 * gives null.
 */
#include "core/nav/open_focus.h"

OpenFocus &OpenFocus::I()
{
    static auto *instance = new OpenFocus();
    return *instance;
}

OpenFocus *OpenFocus::create(QQmlEngine *, QJSEngine *)
{
    // The instance lives in a C++ static, so the QML engine must not take ownership and delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QQuickItem *OpenFocus::of(QObject *page) const
{
    return page ? qvariant_cast<QQuickItem *>(page->property("openFocus")) : nullptr;
}

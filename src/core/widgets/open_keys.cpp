/*
 * Picks the item to focus in newly opened content by trying a named item, then leaving it to
 * content with an accept() method, then searching the Tab stops; the caller gets a pointer and
 * nothing is focused here.
 */
#include "core/widgets/open_keys.h"

#include "core/widgets/key_focus.h"

namespace {
bool usable(const QQuickItem *item)
{
    return item && item->isVisible() && item->isEnabled();
}
} // namespace

QQuickItem *OpenKeys::target(QQuickItem *content)
{
    if (!content || !content->window())
        return nullptr;
    // A named item that is hidden or disabled is passed over, and the later rules decide.
    if (auto *named = content->property("openFocus").value<QQuickItem *>(); usable(named)) {
        if (named->activeFocusOnTab())
            return named;
        const auto inside = KeyFocus::stopsIn(named, 1);
        return inside.isEmpty() ? named : inside.first();
    }
    if (content->metaObject()->indexOfMethod("accept()") >= 0)
        return nullptr;
    // Only the first 64 stops are examined; when none qualifies, the result is null.
    for (QQuickItem *stop : KeyFocus::stopsIn(content, 64)) {
        if (usable(stop) && !KeyFocus::isField(stop))
            return stop;
    }
    return nullptr;
}

OpenKeysFace::OpenKeysFace(QObject *parent) : QObject(parent) {}

OpenKeysFace *OpenKeysFace::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new OpenKeysFace();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

#pragma once

// Helpers of the UI kit tests.

#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>

namespace KitTesting {

// The first visible item named `name` in the item tree below `from`. Items made by a
// Repeater, a Loader or a view are found too (they are not QObject children).
inline QQuickItem *findVisible(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name && from->isVisible())
        return from;
    for (QQuickItem *c : from->childItems()) {
        if (QQuickItem *f = findVisible(c, name))
            return f;
    }
    return nullptr;
}

// The result of a task that runs on while the test clicks: `done` once it completed.
struct Outcome
{
    bool done = false;
    QVariant value;
};

template<typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome> out)
{
    out->value = QVariant::fromValue(co_await std::move(task));
    out->done = true;
}

} // namespace KitTesting

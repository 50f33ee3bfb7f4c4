#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

#include <QCoro/QCoroTask>

#include "core/utils/detached.h"

// A form's save that is one post: the busy flag set while the post is on its way, the success
// toast once posted, the failure's toast otherwise. And the QML side of such a save: started
// without awaiting, the form's done signal once it succeeded.
namespace PostAction {
// Posts `body` to `endpoint` with `setBusy(true)` until the answer, then `setBusy(false)` while
// `owner` lives. True, with the `doneKey` text as a success toast, once posted; false, with the
// failure's toast, otherwise.
QCoro::Task<bool> post(QPointer<QObject> owner, std::function<void(bool)> setBusy, QString endpoint,
                       QVariantMap body, QString doneKey);

// Starts `task` (the owner's save) and emits the owner's `done` when it gives true while the
// owner lives. What the task throws goes to the fatal-error log of `area`.
template<typename T>
void thenEmit(T *owner, QCoro::Task<bool> task, void (T::*done)(), QString area)
{
    runDetached([](QPointer<T> self, QCoro::Task<bool> save, void (T::*signal)()) -> QCoro::Task<void> {
        const bool ok = co_await std::move(save);
        if (self && ok)
            emit(self.data()->*signal)();
    }(QPointer<T>(owner), std::move(task), done),
                std::move(area));
}
} // namespace PostAction

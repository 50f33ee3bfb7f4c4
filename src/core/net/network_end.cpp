#include "core/net/network_end.h"
#include "core/net/direct_network.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {
QList<QPointer<QNetworkAccessManager>> &_retired()
{
    static QList<QPointer<QNetworkAccessManager>> list;
    return list;
}

bool _busy(const QNetworkAccessManager *nam)
{
    const QList<QNetworkReply *> replies = nam->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    return std::any_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) { return !r->isFinished(); });
}

// Where retired managers are deleted: deleting one waits (up to 5 s, Qt's own bound) for its
// network thread, which an endless answer can keep busy; the window goes on drawing meanwhile.
QThread *_reaper()
{
    static QThread *thread = [] {
        auto *t = new QThread;
        t->setObjectName(QStringLiteral("network reaper"));
        t->start();
        qAddPostRoutine([] {
            _reaper()->quit();
            _reaper()->wait();
        });
        return t;
    }();
    return thread;
}

// From the event loop, never inside a signal of the manager or of one of its replies.
void _endWhenIdle(const QPointer<QNetworkAccessManager> &nam)
{
    if (!nam || _busy(nam))
        return;
    QNetworkAccessManager *ending = nam.data();
    _retired().removeAll(nam);
    QObject::disconnect(ending, nullptr, QCoreApplication::instance(), nullptr);
    ending->setParent(nullptr);
    if (qobject_cast<DirectNetwork *>(ending)) { // no network thread to wait for
        ending->deleteLater();
        return;
    }
    ending->moveToThread(_reaper());
    ending->deleteLater();
}
} // namespace

void endNetworkManager(QNetworkAccessManager *&nam)
{
    QNetworkAccessManager *ending = nam;
    nam = nullptr;
    if (!ending)
        return;
    // An abort can resume code that starts another request on this manager before it sees the
    // cleared pointer; a few rounds catch those too.
    for (int round = 0; round < 8; ++round) {
        const QList<QNetworkReply *> open = ending->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
        QList<QPointer<QNetworkReply>> guarded(open.cbegin(), open.cend());
        bool aborted = false;
        for (const QPointer<QNetworkReply> &reply : guarded) {
            if (reply && !reply->isFinished()) {
                reply->abort();
                aborted = true;
            }
        }
        if (!aborted)
            break;
    }
    delete ending;
}

void retireNetworkManager(QNetworkAccessManager *nam)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!nam || !app)
        return;
    if (_retired().isEmpty()) {
        static const bool once = [] {
            qAddPostRoutine([] {
                while (!_retired().isEmpty()) {
                    QNetworkAccessManager *ending = _retired().takeLast().data();
                    endNetworkManager(ending);
                }
            });
            return true;
        }();
        (void)once;
    }
    const QPointer<QNetworkAccessManager> guard(nam);
    _retired().append(guard);
    QObject::connect(nam, &QNetworkAccessManager::finished, app, [guard] { _endWhenIdle(guard); },
                     Qt::QueuedConnection);
    QTimer::singleShot(0, app, [guard] { _endWhenIdle(guard); });
}

#include "core/net/network_end.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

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

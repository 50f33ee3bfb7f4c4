/*
 * Turns Qt's callback-style host lookup into a coroutine with a time limit. The callback fills a
 * shared receiver, sets its flag and emits its signal; the coroutine waits for that signal or the
 * limit and then reads the flag to tell an answer from a time-out.
 */
#include "features/diagnostics/host_lookup.h"
#include "features/diagnostics/lookup_receiver.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

#include <QCoro/QCoroSignal>

namespace {
QString _timeoutText(int ms)
{
    return QStringLiteral("lookup timed out after %1 ms").arg(ms);
}
} // namespace

QCoro::Task<HostLookup> lookupHostLimited(QString host, int ms)
{
    auto receiver = std::make_shared<LookupReceiver>();
    QHostInfo::lookupHost(host, receiver.get(), [receiver](const QHostInfo &info) {
        if (info.error() != QHostInfo::NoError) {
            receiver->result.error = info.errorString();
        } else {
            for (const QHostAddress &a : info.addresses())
                receiver->result.addresses.append(a.toString());
            if (receiver->result.addresses.isEmpty())
                receiver->result.error = QStringLiteral("no address found");
        }
        receiver->done = true;
        emit receiver->finished();
    });
    // The flag is tested before waiting because an answer already delivered has spent its signal,
    // and waiting for it then would last the whole limit.
    if (!receiver->done)
        co_await qCoro(receiver.get(), &LookupReceiver::finished, std::chrono::milliseconds(ms));
    if (!receiver->done) {
        HostLookup timedOut;
        timedOut.error = _timeoutText(ms);
        co_return timedOut;
    }
    co_return receiver->result;
}


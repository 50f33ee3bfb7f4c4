#pragma once

#include "core/api/api_client.h"
#include "support/test_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtTest/QTest>

// For checks that something does NOT happen, or happens no earlier than a stated time.
// Instead of sleeping a guessed time, these wait for a positive event that is ordered after
// the thing that must not happen, so they hold however loaded the machine is.
namespace Quiet {

// The least a timer of `ms` may wait: a coarse QTimer may fire up to 5 % early.
constexpr int coarseMin(int ms) { return ms * 95 / 100 - 1; }

// Waits until a precise timer started now, a little longer than `ms`, has fired. Every timer
// of the program started before it with an interval up to `ms` (coarse ones included) has
// fired by then.
inline bool pastTimers(int ms)
{
    bool fired = false;
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sentinel, &QTimer::timeout, [&fired] { fired = true; });
    sentinel.start(ms + ms / 20 + 5);
    return QTest::qWaitFor([&fired] { return fired; }, ms * 4 + 30000);
}

// Sends a request on the client's connections and waits for the answer: what the program
// sent before has reached the service by then. The request is left out of the record.
inline void roundTrip(TestService &service)
{
    QNetworkReply *reply = ApiClient::I().network()->get(QNetworkRequest(QUrl(service.base() + "round_trip")));
    (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000);
    reply->deleteLater();
    service.requests.removeIf([](const RecordedRequest &r) { return r.path.endsWith(QStringLiteral("round_trip")); });
}

// Timers up to `ms` have fired and whatever they sent has reached the service.
inline bool settled(TestService &service, int ms = 0)
{
    const bool ok = pastTimers(ms);
    roundTrip(service);
    return ok;
}

// Counts the answers from an endpoint that the client's network has finished since it was
// made (arrived, failed or aborted). The client has handled an answer by the time it counts:
// its awaiting code runs on the reply's own signal, before the network's.
class Answers
{
public:
    explicit Answers(const QString &endpoint)
    {
        m_connection = QObject::connect(ApiClient::I().network(), &QNetworkAccessManager::finished,
                                        [this, endpoint](QNetworkReply *reply) {
                                            if (reply->url().path().endsWith(u'/' + endpoint + QStringLiteral(".php")))
                                                ++m_count;
                                        });
    }
    ~Answers() { QObject::disconnect(m_connection); }
    Answers(const Answers &) = delete;
    Answers &operator=(const Answers &) = delete;
    int count() const { return m_count; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

} // namespace Quiet

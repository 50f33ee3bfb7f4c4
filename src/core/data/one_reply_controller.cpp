/*
 * Loads one reply for a page and publishes the reply, the error and the loading flag as separate
 * states. start() connects the page to the bus and the network state and runs the first load. Each
 * load takes a new generation number, clears the error, awaits fetch() and stores its outcome only
 * if that number is still the newest.
 */
#include "core/data/one_reply_controller.h"

#include "core/api/api_client.h"
#include "core/net/net_status.h"
#include "core/utils/detached.h"
#include "core/widgets/failure_view.h"

#include <QPointer>

OneReplyController::OneReplyController(QString endpoint, QObject *parent)
    : QObject(parent), m_endpoint(std::move(endpoint))
{
}

OneReplyController::~OneReplyController()
{
    m_subscription.dispose();
}

QVariant OneReplyController::errorValue() const
{
    if (!m_error)
        return QVariant::fromValue(nullptr);
    return failureValue(*m_error);
}

void OneReplyController::start()
{
    m_started = true;
    if (m_followsBus)
        m_subscription = DataSync::I().listen([this] { load(); }, this);
    // Back online: a page left on a connection failure, or showing a saved copy, loads again.
    disconnect(m_backOnline);
    // The previous connection is cut first, so a second start() does not make one return online
    // load twice.
    m_backOnline = connect(&NetStatus::I(), &NetStatus::onlineChanged, this, [this] {
        const bool saved = m_followsBus && m_reply && m_reply->value(QStringLiteral("_offline")).toBool();
        if (NetStatus::I().online() && ((m_error && m_error->isNetwork()) || saved))
            load();
    });
    load();
}

void OneReplyController::close()
{
    m_started = false;
    m_subscription.dispose();
    disconnect(m_backOnline);
    m_backOnline = {};
    // An answer still on its way is dropped.
    ++m_generation;
    // The dropped load returns before its own setLoading(false), so the flag is cleared here.
    setLoading(false);
}

void OneReplyController::load()
{
    runDetached(loadTask(), area());
}

void OneReplyController::drop()
{
    // A load under way is not cancelled: its answer still becomes the reply.
    setReply(std::nullopt);
}

QCoro::Task<void> OneReplyController::loadTask()
{
    // Becomes null if the controller is destroyed during the await; members are reached only
    // through it afterwards.
    QPointer<OneReplyController> self(this);
    const qint64 generation = ++m_generation;
    setError(std::nullopt);
    setLoading(true);
    const QVariantMap q = query();
    std::optional<QVariantMap> answer;
    std::optional<ApiException> failure;
    try {
        answer = co_await fetch(q);
    } catch (const ApiException &e) {
        failure = e;
    } catch (const std::exception &e) {
        // Other standard exceptions are wrapped too, so the page has one kind of error to show.
        failure = ApiException(QStringLiteral("generic"), std::nullopt, std::nullopt, QString::fromUtf8(e.what()));
    }
    // Gone with its page, or overtaken by a newer load.
    if (!self || generation != self->m_generation)
        co_return;
    // An overtaken load has already returned and left the loading flag alone, as it now belongs to
    // the newer load.
    if (answer)
        self->setReply(std::move(answer));
    else
        self->setError(std::move(failure));
    self->setLoading(false);
}

QCoro::Task<QVariantMap> OneReplyController::fetch(QVariantMap query)
{
    // The coroutine keeps its own copy, so the request does not depend on the controller while it
    // waits.
    const QString endpoint = m_endpoint;
    co_return co_await ApiClient::I().get(endpoint, query);
}

void OneReplyController::setReply(std::optional<QVariantMap> reply)
{
    if (!reply && !m_reply)
        return;
    m_reply = std::move(reply);
    onReply(m_reply.value_or(QVariantMap()));
    emit replyChanged();
    emit stateChanged();
}

void OneReplyController::setError(std::optional<ApiException> error)
{
    // Clearing what is already clear emits nothing, but a new error is announced even if it equals
    // the last.
    if (!error && !m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
    emit stateChanged();
}

void OneReplyController::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
}

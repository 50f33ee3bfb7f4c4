/*
 * Connects callers and services by channel name alone, through one registry that is never deleted.
 * invoke() looks up the handler and awaits it, while events() creates a channel on first request,
 * so a listener and its service can arrive in either order and still share the same object.
 */
#include "core/platform/channels.h"

PlatformException::PlatformException(QString code, QString message, QVariant details)
    : m_code(std::move(code)), m_message(std::move(message)), m_details(std::move(details))
{
    // Built here so that what() can hand out a pointer that lives as long as the exception;
    // "denied" with "no access" gives "denied: no access".
    m_what = (m_message.isEmpty() ? m_code : m_code + QStringLiteral(": ") + m_message).toUtf8();
}

EventChannel::EventChannel(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

ChannelRegistry::ChannelRegistry(QObject *parent) : QObject(parent) {}

ChannelRegistry &ChannelRegistry::I()
{
    static auto *instance = new ChannelRegistry();
    return *instance;
}

void ChannelRegistry::registerMethodChannel(const QString &name, MethodHandler handler)
{
    // unregisterMethodChannel() leaves the name in m_order, so a service that registers again
    // keeps its first place and is not listed twice.
    if (!m_methods.contains(name) && !m_order.contains(name))
        m_order.append(name);
    m_methods.insert(name, std::move(handler));
}

void ChannelRegistry::unregisterMethodChannel(const QString &name)
{
    m_methods.remove(name);
}

bool ChannelRegistry::hasMethodChannel(const QString &name) const
{
    return m_methods.contains(name);
}

QCoro::Task<QVariant> ChannelRegistry::invoke(QString channel, QString method, QVariant args)
{
    const auto it = m_methods.constFind(channel);
    if (it == m_methods.constEnd())
        throw PlatformException(ChannelCodes::NotRegistered,
                                QStringLiteral("no service on channel %1").arg(channel));
    // Copy the handler: it may be replaced or removed while the call is in flight.
    MethodHandler handler = it.value();
    co_return co_await handler(std::move(method), std::move(args));
}

EventChannel *ChannelRegistry::registerEventChannel(const QString &name)
{
    if (!m_order.contains(name))
        m_order.append(name);
    return events(name);
}

EventChannel *ChannelRegistry::events(const QString &name)
{
    // A reference to the hash slot, so the new channel assigned below is stored in m_events.
    auto *&ch = m_events[name];
    if (!ch)
        ch = new EventChannel(name, this);
    return ch;
}

void ChannelRegistry::reset()
{
    m_methods.clear();
    m_order.clear();
    // Event channels stay: listeners hold pointers to them.
}

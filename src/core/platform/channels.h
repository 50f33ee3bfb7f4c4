#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>

#include <QCoro/QCoroTask>

// A failure reported by a native service: a short code ("unavailable", "not_configured",
// "denied", ...) and a human-readable message. Only plain values cross a channel.
class PlatformException : public std::exception
{
public:
    PlatformException(QString code, QString message = {}, QVariant details = {});

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    QVariant details() const { return m_details; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
    QByteArray m_what;
};

// Codes the registry itself raises.
namespace ChannelCodes {
inline constexpr auto NotRegistered = "channel_not_registered";
inline constexpr auto NotImplemented = "not_implemented";
inline constexpr auto Unavailable = "unavailable";
inline constexpr auto NotConfigured = "not_configured";
inline constexpr auto BadArguments = "bad_arguments";
}

// A method channel answers named methods with a plain value, asynchronously.
// A handler throws PlatformException for a failure; an unknown method must throw
// PlatformException(ChannelCodes::NotImplemented).
using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant args)>;

// A stream of plain values from a native service. Listeners may connect before the
// service registers; the service sends through send().
class EventChannel : public QObject
{
    Q_OBJECT
public:
    explicit EventChannel(QString name, QObject *parent = nullptr);
    QString name() const { return m_name; }
    void send(const QVariant &value) { emit event(value); }

signals:
    void event(const QVariant &value);

private:
    QString m_name;
};

class ChannelRegistry : public QObject
{
    Q_OBJECT
public:
    static ChannelRegistry &I();

    // Registers (or replaces) the handler of a method channel. The order of first
    // registration is kept and readable through order().
    void registerMethodChannel(const QString &name, MethodHandler handler);
    void unregisterMethodChannel(const QString &name);
    bool hasMethodChannel(const QString &name) const;

    // Calls a method; throws PlatformException. An unregistered channel gives
    // "channel_not_registered". The handler is never entered synchronously from the caller's
    // stack frame beyond its first suspension, so callers may await it from anywhere.
    QCoro::Task<QVariant> invoke(QString channel, QString method, QVariant args = {});

    // Marks an event channel as served (for order()) and returns it.
    EventChannel *registerEventChannel(const QString &name);
    // The event channel by name, created on first use.
    EventChannel *events(const QString &name);

    QStringList order() const { return m_order; }
    // Drops every channel (tests).
    void reset();

private:
    explicit ChannelRegistry(QObject *parent = nullptr);

    QHash<QString, MethodHandler> m_methods;
    QHash<QString, EventChannel *> m_events;
    QStringList m_order;
};

// Channel names shared by the runner and the library.
namespace Channels {
inline constexpr auto Reachability = "morvelta/reachability";
inline constexpr auto ReachabilityEvents = "morvelta/reachability/changes";
inline constexpr auto DeviceInfo = "morvelta/device_info";
inline constexpr auto FilePanels = "morvelta/file_panels";
inline constexpr auto MessagingInit = "morvelta/messaging_init";
inline constexpr auto Analytics = "morvelta/analytics";
inline constexpr auto Push = "morvelta/push";
inline constexpr auto PushEvents = "morvelta/push/messages";
inline constexpr auto Notifications = "morvelta/notifications";
inline constexpr auto NotificationTaps = "morvelta/notifications/taps";
inline constexpr auto Location = "morvelta/location";
inline constexpr auto Scanner = "morvelta/scanner";
inline constexpr auto ScannerCodes = "morvelta/scanner/codes";
inline constexpr auto ScannerPreview = "morvelta/scanner/preview"; // QImage pictures
inline constexpr auto Print = "morvelta/print";
inline constexpr auto Share = "morvelta/share";
inline constexpr auto Sqlite = "morvelta/sqlite";
inline constexpr auto UrlLauncher = "morvelta/url_launcher";
// Desktop services beyond the list above.
inline constexpr auto Clipboard = "morvelta/clipboard";
inline constexpr auto SecureStore = "morvelta/secure_store";
inline constexpr auto Appearance = "morvelta/appearance";
inline constexpr auto AppearanceEvents = "morvelta/appearance/changes";
inline constexpr auto Lifecycle = "morvelta/lifecycle";
inline constexpr auto LifecycleEvents = "morvelta/lifecycle/changes";
}

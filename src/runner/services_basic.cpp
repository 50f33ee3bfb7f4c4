// The small services. Each answers an unknown method with "not_implemented".
//
// "morvelta/reachability"
//   check {}  -> {online, backend}: backend is false when no connectivity backend loads
//                here; online is then always true (the service client's own successes and
//                failures tell the truth)
//   events on "morvelta/reachability/changes": {online}
// "morvelta/device_info"
//   info {}   -> {model, system, systemVersion, kernel, arch, host}
// "morvelta/messaging_init", "morvelta/analytics", "morvelta/push": the hosted push
//   messaging and analytics services are not part of this build: every method fails with
//   "not_configured" (the library then polls). Events on "morvelta/push/messages": none.
// "morvelta/sqlite": network images use Qt's disk cache, no database is offered:
//   open, execute, query, close -> "unavailable"
// "morvelta/url_launcher": only web, mail, phone, text-message and messaging links
//   (http, https, mailto, tel, sms, whatsapp, tg) are handed to the system
//   canLaunch {url} -> bool
//   launch    {url} -> bool (whether the system took it; false for a messaging link
//                      without its application, and for a mail, phone or text link that
//                      neither a handler nor the opener's fallbacks take); "bad_arguments" for an address
//                      without a scheme or of another scheme
//   canOpenScheme {scheme} -> bool: whether an application here opens links of the scheme
//                      ("whatsapp"); "unavailable" where the platform cannot tell;
//                      "bad_arguments" for a malformed scheme
// "morvelta/clipboard"
//   setText {text} -> true;  getText {} -> text
// "morvelta/secure_store": the system's credential store (QtKeychain), service "Morvelta"
//   read {key} -> text ("" when absent);  write {key, value} -> true;  delete {key} -> true
//   "bad_arguments" without a key, "unavailable" when the store does not answer
// "morvelta/appearance"
//   current {} -> {dark}; events on "morvelta/appearance/changes": {dark}
// "morvelta/lifecycle"
//   state {} -> "resumed" or "paused"; events on "morvelta/lifecycle/changes": {state}
#include "core/platform/channels.h"
#include "core/utils/log.h"
#include "runner/service_support.h"
#include "runner/services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QPalette>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroSignal>

#include <chrono>
#include <functional>
#include <optional>

#ifdef Q_OS_MACOS
#include <CoreServices/CoreServices.h>
#endif

using namespace ServiceSupport;

namespace {

bool _onlineNow()
{
    auto *ni = QNetworkInformation::instance();
    if (!ni)
        return true;
    return ni->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QCoro::Task<QVariant> _reachability(QString method, QVariant)
{
    if (method == QLatin1String("check"))
        co_return QVariantMap{{QStringLiteral("online"), _onlineNow()},
                              {QStringLiteral("backend"), QNetworkInformation::instance() != nullptr}};
    notImplemented(QString::fromLatin1(Channels::Reachability), method);
}

QCoro::Task<QVariant> _deviceInfo(QString method, QVariant)
{
    if (method == QLatin1String("info"))
        co_return QVariantMap{{QStringLiteral("model"), QSysInfo::prettyProductName()},
                              {QStringLiteral("system"), QSysInfo::productType()},
                              {QStringLiteral("systemVersion"), QSysInfo::productVersion()},
                              {QStringLiteral("kernel"), QSysInfo::kernelVersion()},
                              {QStringLiteral("arch"), QSysInfo::currentCpuArchitecture()},
                              {QStringLiteral("host"), QSysInfo::machineHostName()}};
    notImplemented(QString::fromLatin1(Channels::DeviceInfo), method);
}

QCoro::Task<QVariant> _notConfigured(QString channel, QString method)
{
    throw PlatformException(ChannelCodes::NotConfigured,
                            QStringLiteral("%1.%2: hosted messaging is not configured").arg(channel, method));
    co_return QVariant();
}

QCoro::Task<QVariant> _sqlite(QString method, QVariant)
{
    const QString channel = QString::fromLatin1(Channels::Sqlite);
    if (method == QLatin1String("open") || method == QLatin1String("execute") || method == QLatin1String("query")
        || method == QLatin1String("close"))
        unavailable(channel, method, QStringLiteral("no database is offered; images use the disk cache"));
    notImplemented(channel, method);
}

bool _allowedLink(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"),   QStringLiteral("https"), QStringLiteral("mailto"),
                                     QStringLiteral("tel"),    QStringLiteral("sms"),   QStringLiteral("whatsapp"),
                                     QStringLiteral("tg")};
    if (!url.isValid() || !schemes.contains(url.scheme().toLower()))
        return false;
    // A web link needs a host.
    if (url.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return !url.host().isEmpty();
    return true;
}

// Whether an application is registered for links of `scheme`; nothing when this platform
// cannot tell.
QCoro::Task<std::optional<bool>> _schemeHandled(QString scheme)
{
#if defined(Q_OS_MACOS)
    const QUrl probe(scheme + QStringLiteral("://"));
    CFURLRef url = probe.toCFURL();
    CFURLRef app = url ? LSCopyDefaultApplicationURLForURL(url, kLSRolesAll, nullptr) : nullptr;
    if (url)
        CFRelease(url);
    if (app)
        CFRelease(app);
    co_return app != nullptr;
#elif defined(Q_OS_UNIX)
    // Links open through xdg-open, which finds the handler in the same table.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        co_return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    auto query = qCoro(process);
    const QStringList arguments{QStringLiteral("query"), QStringLiteral("default"),
                                QStringLiteral("x-scheme-handler/") + scheme};
    if (!co_await query.start(xdgMime, arguments, QIODevice::ReadOnly))
        co_return std::nullopt;
    if (!co_await query.waitForFinished(std::chrono::milliseconds(5000))) {
        process.kill();
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return !process.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(scheme);
    co_return std::nullopt;
#endif
}

bool _webLink(const QUrl &url) { return url.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive); }

// Mail, phone and text links: the caller has no other way to offer them.
bool _plainLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("sms");
}

// Hands a link without a registered handler to xdg-open, which has fallbacks of its own
// (a browser takes mail links). Its exit status tells whether anything took the link; an
// opener still running after a while has handed the link to a program that runs on.
// Nothing when this platform has no such opener.
QCoro::Task<std::optional<bool>> _openerTakes(QUrl url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        co_return std::nullopt;
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    auto run = qCoro(process);
    const QStringList arguments{url.toString(QUrl::FullyEncoded)};
    if (!co_await run.start(opener, arguments, QIODevice::ReadOnly)) {
        delete process;
        co_return false;
    }
    if (!co_await run.waitForFinished(std::chrono::milliseconds(3000))) {
        // Left to finish on its own; reaped when it does.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    const bool took = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    co_return took;
#else
    Q_UNUSED(url);
    co_return std::nullopt;
#endif
}

QCoro::Task<QVariant> _urlLauncher(QString method, QVariant args)
{
    const QString channel = QString::fromLatin1(Channels::UrlLauncher);
    if (method == QLatin1String("canOpenScheme")) {
        static const QRegularExpression form(QStringLiteral("^[a-z][a-z0-9+.-]{0,31}$"));
        const QString scheme = text(args, "scheme").toLower();
        if (!form.match(scheme).hasMatch())
            badArguments(channel, method, QStringLiteral("not a link scheme"));
        const std::optional<bool> handled = co_await _schemeHandled(scheme);
        if (!handled)
            unavailable(channel, method, QStringLiteral("this system cannot tell which applications open links"));
        co_return bool(*handled);
    }
    const QUrl url(text(args, "url"), QUrl::StrictMode);
    if (method == QLatin1String("canLaunch"))
        co_return _allowedLink(url);
    if (method == QLatin1String("launch")) {
        if (!_allowedLink(url))
            badArguments(channel, method, QStringLiteral("not a web, mail, phone or messaging link"));
        // Opening reports success once the opener starts, even when nothing takes the link:
        // a link of an application's own scheme needs that application first. (A browser
        // takes web links even when none is registered.)
        if (!_webLink(url)) {
            const QString scheme = url.scheme().toLower();
            const std::optional<bool> handled = co_await _schemeHandled(scheme);
            if (handled && !*handled) {
                if (!_plainLink(url))
                    co_return false;
                if (const std::optional<bool> took = co_await _openerTakes(url))
                    co_return *took;
                co_return false;
            }
        }
        co_return QDesktopServices::openUrl(url);
    }
    notImplemented(channel, method);
}

QCoro::Task<QVariant> _clipboard(QString method, QVariant args)
{
    auto *cb = QGuiApplication::clipboard();
    if (method == QLatin1String("setText")) {
        cb->setText(text(args, "text"));
        co_return true;
    }
    if (method == QLatin1String("getText"))
        co_return cb->text();
    notImplemented(QString::fromLatin1(Channels::Clipboard), method);
}

QCoro::Task<QVariant> _secureStore(QString method, QVariant args)
{
    const QString channel = QString::fromLatin1(Channels::SecureStore);
    const QString service = QStringLiteral("Morvelta");
    const bool read = method == QLatin1String("read");
    const bool write = method == QLatin1String("write");
    const bool remove = method == QLatin1String("delete");
    if (!read && !write && !remove)
        notImplemented(channel, method);
    const QString key = text(args, "key");
    if (key.isEmpty())
        badArguments(channel, method, QStringLiteral("no key"));

    QKeychain::Job *job = nullptr;
    if (read) {
        auto *j = new QKeychain::ReadPasswordJob(service);
        j->setKey(key);
        job = j;
    } else if (write) {
        auto *j = new QKeychain::WritePasswordJob(service);
        j->setKey(key);
        j->setTextData(text(args, "value"));
        job = j;
    } else {
        auto *j = new QKeychain::DeletePasswordJob(service);
        j->setKey(key);
        job = j;
    }
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    const QString message = job->errorString();
    QString value;
    if (auto *rj = qobject_cast<QKeychain::ReadPasswordJob *>(job))
        value = rj->textData();
    job->deleteLater();
    if (error == QKeychain::EntryNotFound && !write)
        co_return read ? QVariant(QString()) : QVariant(true); // absent reads empty; deleting again is fine
    if (error != QKeychain::NoError)
        unavailable(channel, method, message);
    co_return read ? QVariant(value) : QVariant(true);
}

QCoro::Task<QVariant> _appearance(QString method, QVariant)
{
    if (method == QLatin1String("current"))
        co_return QVariantMap{{QStringLiteral("dark"), paletteIsDark()}};
    notImplemented(QString::fromLatin1(Channels::Appearance), method);
}

QString _stateName(Qt::ApplicationState s)
{
    return s == Qt::ApplicationActive ? QStringLiteral("resumed") : QStringLiteral("paused");
}

QCoro::Task<QVariant> _lifecycle(QString method, QVariant)
{
    if (method == QLatin1String("state"))
        co_return _stateName(QGuiApplication::applicationState());
    notImplemented(QString::fromLatin1(Channels::Lifecycle), method);
}

// Tells the library when the desktop's palette changes.
class PaletteWatch : public QObject
{
public:
    explicit PaletteWatch(EventChannel *ch) : QObject(ch), m_ch(ch) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == qApp && e->type() == QEvent::ApplicationPaletteChange)
            m_ch->send(QVariantMap{{QStringLiteral("dark"), paletteIsDark()}});
        return false;
    }

private:
    EventChannel *m_ch;
};

// Hooks an event channel to its source once, however often the services are registered.
bool _firstHook(EventChannel *events)
{
    if (events->property("mv_hooked").toBool())
        return false;
    events->setProperty("mv_hooked", true);
    return true;
}

} // namespace

namespace Services {

void registerReachability(ChannelRegistry &r)
{
    static bool told = false;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() && !told) {
        told = true;
        qCDebug(lcNet) << "no connectivity backend here: reachability reports online";
    }
    r.registerMethodChannel(Channels::Reachability, &_reachability);
    auto *events = r.registerEventChannel(Channels::ReachabilityEvents);
    auto *ni = QNetworkInformation::instance();
    if (ni && _firstHook(events)) {
        QObject::connect(ni, &QNetworkInformation::reachabilityChanged, events, [events](QNetworkInformation::Reachability) {
            events->send(QVariantMap{{QStringLiteral("online"), _onlineNow()}});
        });
    }
}

void registerDeviceInfo(ChannelRegistry &r) { r.registerMethodChannel(Channels::DeviceInfo, &_deviceInfo); }

void registerHostedMessaging(ChannelRegistry &r)
{
    for (const char *name : {Channels::MessagingInit, Channels::Analytics, Channels::Push}) {
        const QString channel = QString::fromLatin1(name);
        r.registerMethodChannel(channel, [channel](QString method, QVariant) { return _notConfigured(channel, method); });
    }
    r.registerEventChannel(Channels::PushEvents);
}

void registerSqlite(ChannelRegistry &r) { r.registerMethodChannel(Channels::Sqlite, &_sqlite); }

void registerUrlLauncher(ChannelRegistry &r) { r.registerMethodChannel(Channels::UrlLauncher, &_urlLauncher); }

void registerClipboard(ChannelRegistry &r) { r.registerMethodChannel(Channels::Clipboard, &_clipboard); }

void registerSecureStore(ChannelRegistry &r) { r.registerMethodChannel(Channels::SecureStore, &_secureStore); }

void registerAppearance(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::Appearance, &_appearance);
    auto *events = r.registerEventChannel(Channels::AppearanceEvents);
    if (_firstHook(events))
        qApp->installEventFilter(new PaletteWatch(events));
}

void registerLifecycle(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::Lifecycle, &_lifecycle);
    auto *events = r.registerEventChannel(Channels::LifecycleEvents);
    if (!_firstHook(events))
        return;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, events, [events](Qt::ApplicationState s) {
        events->send(QVariantMap{{QStringLiteral("state"), _stateName(s)}});
    });
}

} // namespace Services

// Reachability, device information, hosted messaging, SQLite, links, clipboard,
// credential store, appearance and life cycle.
#include "core/platform/channels.h"
#include "runner/services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QPalette>
#include <QStyleHints>
#include <QSysInfo>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

#include <functional>

namespace {
[[noreturn]] void unknown(const QString &channel, const QString &method)
{
    throw PlatformException(ChannelCodes::NotImplemented, channel + u'.' + method);
}

bool onlineNow()
{
    auto *ni = QNetworkInformation::instance();
    if (!ni)
        return true; // no backend: assume online, the service client tells the truth
    return ni->reachability() != QNetworkInformation::Reachability::Disconnected;
}
} // namespace

namespace Services {

void registerReachability(ChannelRegistry &r)
{
    QNetworkInformation::loadDefaultBackend();
    auto *events = r.registerEventChannel(Channels::ReachabilityEvents);
    if (auto *ni = QNetworkInformation::instance()) {
        QObject::connect(ni, &QNetworkInformation::reachabilityChanged, events,
                         [events](QNetworkInformation::Reachability) { events->send(QVariantMap{{"online", onlineNow()}}); });
    }
    r.registerMethodChannel(Channels::Reachability, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        if (method == QLatin1String("check"))
            co_return QVariantMap{{"online", onlineNow()}, {"backend", QNetworkInformation::instance() != nullptr}};
        unknown(Channels::Reachability, method);
    });
}

void registerDeviceInfo(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::DeviceInfo, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        if (method == QLatin1String("info"))
            co_return QVariantMap{{"model", QSysInfo::prettyProductName()},
                                  {"system", QSysInfo::productType()},
                                  {"systemVersion", QSysInfo::productVersion()},
                                  {"kernel", QSysInfo::kernelVersion()},
                                  {"arch", QSysInfo::currentCpuArchitecture()},
                                  {"host", QSysInfo::machineHostName()}};
        unknown(Channels::DeviceInfo, method);
    });
}

void registerHostedMessaging(ChannelRegistry &r)
{
    // The hosted push-messaging and analytics services are not part of this desktop build:
    // every call reports "not_configured" so the library falls back to polling.
    for (const char *name : {Channels::MessagingInit, Channels::Analytics, Channels::Push}) {
        const QString ch = QString::fromLatin1(name);
        r.registerMethodChannel(ch, [ch](QString method, QVariant) -> QCoro::Task<QVariant> {
            throw PlatformException(ChannelCodes::NotConfigured,
                                    QStringLiteral("%1.%2: hosted messaging is not configured").arg(ch, method));
            co_return QVariant();
        });
    }
    r.registerEventChannel(Channels::PushEvents);
}

void registerSqlite(ChannelRegistry &r)
{
    // Network images use Qt's disk cache; no database is offered to the library.
    r.registerMethodChannel(Channels::Sqlite, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        throw PlatformException(ChannelCodes::Unavailable, QStringLiteral("sqlite.") + method);
        co_return QVariant();
    });
}

void registerUrlLauncher(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::UrlLauncher, [](QString method, QVariant args) -> QCoro::Task<QVariant> {
        const QUrl url(args.toMap().value(QStringLiteral("url")).toString());
        if (method == QLatin1String("canLaunch"))
            co_return url.isValid() && !url.scheme().isEmpty();
        if (method == QLatin1String("launch")) {
            if (!url.isValid() || url.scheme().isEmpty())
                throw PlatformException(ChannelCodes::BadArguments, QStringLiteral("not a link"));
            co_return QDesktopServices::openUrl(url);
        }
        unknown(Channels::UrlLauncher, method);
    });
}

void registerClipboard(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::Clipboard, [](QString method, QVariant args) -> QCoro::Task<QVariant> {
        auto *cb = QGuiApplication::clipboard();
        if (method == QLatin1String("setText")) {
            cb->setText(args.toMap().value(QStringLiteral("text")).toString());
            co_return true;
        }
        if (method == QLatin1String("getText"))
            co_return cb->text();
        unknown(Channels::Clipboard, method);
    });
}

void registerSecureStore(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::SecureStore, [](QString method, QVariant args) -> QCoro::Task<QVariant> {
        const QString service = QStringLiteral("Morvelta");
        const QString key = args.toMap().value(QStringLiteral("key")).toString();
        if (key.isEmpty())
            throw PlatformException(ChannelCodes::BadArguments, QStringLiteral("no key"));
        QKeychain::Job *job = nullptr;
        if (method == QLatin1String("read")) {
            auto *j = new QKeychain::ReadPasswordJob(service);
            j->setKey(key);
            job = j;
        } else if (method == QLatin1String("write")) {
            auto *j = new QKeychain::WritePasswordJob(service);
            j->setKey(key);
            j->setTextData(args.toMap().value(QStringLiteral("value")).toString());
            job = j;
        } else if (method == QLatin1String("delete")) {
            auto *j = new QKeychain::DeletePasswordJob(service);
            j->setKey(key);
            job = j;
        } else {
            unknown(Channels::SecureStore, method);
        }
        job->setAutoDelete(false);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        const auto error = job->error();
        QString text;
        if (auto *rj = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            text = rj->textData();
        const QString message = job->errorString();
        job->deleteLater();
        if (error == QKeychain::EntryNotFound)
            co_return QString(); // absent key reads as empty; deleting it again is fine
        if (error != QKeychain::NoError)
            throw PlatformException(ChannelCodes::Unavailable, message);
        co_return method == QLatin1String("read") ? QVariant(text) : QVariant(true);
    });
}

void registerAppearance(ChannelRegistry &r)
{
    // Qt 6.4 cannot read the system's dark mode; the palette's window colour is the best
    // hint the desktop gives (light otherwise).
    auto isDark = [] {
        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        return window.lightness() < 128;
    };
    auto *events = r.registerEventChannel(Channels::AppearanceEvents);
    // Tell the library when the desktop's palette changes.
    class PaletteWatch : public QObject
    {
    public:
        PaletteWatch(EventChannel *ch, std::function<bool()> dark) : QObject(ch), m_ch(ch), m_dark(std::move(dark)) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (o == qApp && e->type() == QEvent::ApplicationPaletteChange)
                m_ch->send(QVariantMap{{"dark", m_dark()}});
            return false;
        }

    private:
        EventChannel *m_ch;
        std::function<bool()> m_dark;
    };
    qApp->installEventFilter(new PaletteWatch(events, isDark));
    r.registerMethodChannel(Channels::Appearance, [isDark](QString method, QVariant) -> QCoro::Task<QVariant> {
        if (method == QLatin1String("current"))
            co_return QVariantMap{{"dark", isDark()}};
        unknown(Channels::Appearance, method);
    });
}

void registerLifecycle(ChannelRegistry &r)
{
    auto *events = r.registerEventChannel(Channels::LifecycleEvents);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, events, [events](Qt::ApplicationState s) {
        events->send(QVariantMap{{"state", s == Qt::ApplicationActive ? QStringLiteral("resumed")
                                                                      : QStringLiteral("paused")}});
    });
    r.registerMethodChannel(Channels::Lifecycle, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        if (method == QLatin1String("state"))
            co_return QGuiApplication::applicationState() == Qt::ApplicationActive ? QStringLiteral("resumed")
                                                                                 : QStringLiteral("paused");
        unknown(Channels::Lifecycle, method);
    });
}

} // namespace Services

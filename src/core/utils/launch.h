#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

// Hands things to the outside world: web pages, mail, phone calls and WhatsApp chats (in
// the WhatsApp app or WhatsApp Web, as the user prefers), and the support contact.
// Only http, https, mailto and tel addresses are opened, plus the WhatsApp links built
// here; every function returns whether something was opened and never throws. When the
// system could open nothing, the user is told with a toast.
class Launch
{
public:
    static QCoro::Task<bool> url(QString address);
    // A link that comes from the service or a notification and opens without a click:
    // only http or https with a host.
    static QCoro::Task<bool> serviceUrl(QString address);
    // A web page (http or https).
    static QCoro::Task<bool> page(QString address);
    static QCoro::Task<bool> call(QString phone);
    // The click-to-chat link of `phone`, opened through the WhatsApp preference.
    static QCoro::Task<bool> whatsapp(QString phone, QString message = {});
    // Asks "app" or "web" (stores the choice when asked to); "" when dismissed.
    static QCoro::Task<QString> chooseWhatsApp();
    // Whether some application here opens links of this scheme; true when the platform
    // cannot tell (opening then says whether it worked).
    static QCoro::Task<bool> canOpenScheme(QString scheme);
    // Contacts support: WhatsApp and Telegram (a sheet when both exist), else e-mail.
    static QCoro::Task<void> contactSupport(QString message = {});

    // The phone in the form click-to-chat links need; `callingCode` is the store's.
    static QString waDigits(const QString &phone, const QString &callingCode);
    // "https://wa.me/<digits>" with "?text=" and the encoded message when there is one.
    static QString whatsappLink(const QString &phone, const QString &message = {});
    // A click-to-chat link (wa.me or api.whatsapp.com over http or https).
    static bool isWhatsApp(const QString &address);
    // Whether url() would open this address (scheme and shape only).
    static bool allowed(const QString &address);

    static QString platform() { return QStringLiteral("macos"); }

    static constexpr auto kShortHost = "wa.me";
    static constexpr auto kApiHost = "api.whatsapp.com";
    static constexpr auto kWebSend = "https://web.whatsapp.com/send?";
    static constexpr auto kAppSend = "whatsapp://send?";

private:
    static QCoro::Task<bool> openWhatsApp(QUrl link);
    static QCoro::Task<bool> open(QUrl url);
    // open(), telling the user when nothing opened.
    static QCoro::Task<bool> openOrTell(QUrl url);
};

// QML face: `Launch.url(address)`, `Launch.call(phone)`, `Launch.whatsapp(phone, text)`,
// `Launch.contactSupport(text)`; each starts the work and returns at once.
class LaunchQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Launch)
    QML_SINGLETON
public:
    static LaunchQml &I();
    static LaunchQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void url(const QString &address);
    Q_INVOKABLE void page(const QString &address);
    Q_INVOKABLE void call(const QString &phone);
    Q_INVOKABLE void whatsapp(const QString &phone, const QString &message = {});
    Q_INVOKABLE void contactSupport(const QString &message = {});
    Q_INVOKABLE QString waDigits(const QString &phone, const QString &callingCode) const
    {
        return Launch::waDigits(phone, callingCode);
    }

private:
    explicit LaunchQml(QObject *parent = nullptr) : QObject(parent) {}
};

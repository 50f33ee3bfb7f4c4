/*
 * Checks addresses, then hands them to the platform channel. The phone, chat and support functions
 * build an address and pass it to url(), which refuses unsupported ones, sends chat links to
 * openWhatsApp and strips mail links before opening. openWhatsApp settles on app or web from the
 * stored mode, asking when there is none, and can fall back from app to web. The work runs as
 * coroutines, and the QML object starts them detached without passing their results on.
 */
#include "core/utils/launch.h"
#include "core/nav/sheet_names.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/digits.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"

#include <QDebug>
#include <QUrlQuery>

namespace {
// Digits of other scripts are converted first, as the filter keeps just ASCII ones: "+1 (23) 4"
// gives "1234".
QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar c : toLatinDigits(text)) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

// Also encodes "&" and "=", so a message cannot start a new query field: "a&b c" becomes
// "a%26b%20c".
QString encoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QUrl parsed(const QString &address) { return QUrl(address, QUrl::TolerantMode); }

// A mail link keeps only its subject, body and copy fields: "attach"-style fields would
// have the mail program add local files.
QUrl mailFieldsOnly(QUrl u)
{
    if (u.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || !u.hasQuery())
        return u;
    const QUrlQuery query(u);
    QUrlQuery kept;
    // Values stay encoded from reading to writing. Decoding "%26" in a body would give a bare "&",
    // and the rest of the body would become a separate field.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded)) {
        const QString k = key.toLower();
        if (k == QLatin1String("subject") || k == QLatin1String("body") || k == QLatin1String("cc"))
            kept.addQueryItem(key, value);
    }
    // A null query removes the "?" as well; an empty one would leave it behind.
    if (kept.isEmpty())
        u.setQuery(QString());
    else
        u.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return u;
}

bool webAddress(const QUrl &u)
{
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !u.host().isEmpty();
}

QString launcherChannel() { return QString::fromLatin1(Channels::UrlLauncher); }
QString launchMethod() { return QStringLiteral("launch"); }
QVariantMap launchArgs(const QUrl &u) { return {{QStringLiteral("url"), u.toString(QUrl::FullyEncoded)}}; }

QString schemeMethod() { return QStringLiteral("canOpenScheme"); }
QVariantMap schemeArgs(const QString &scheme) { return {{QStringLiteral("scheme"), scheme}}; }

QString chooserDialog() { return Sheets::WaChooserDialog; }
QVariantMap chooserArgs() { return {{QStringLiteral("current"), AppStorage::waMode()}}; }
QString supportSheet() { return Sheets::SupportSheet; }
} // namespace

bool Launch::isWhatsApp(const QString &address)
{
    const QString lower = address.toLower();
    for (const char *scheme : {"http://", "https://"}) {
        for (const char *host : {kShortHost, kApiHost}) {
            // The slash closes the host name, so a longer host that merely begins with the same
            // text does not match.
            if (lower.startsWith(QLatin1String(scheme) + QLatin1String(host) + u'/'))
                return true;
        }
    }
    return false;
}

bool Launch::allowed(const QString &address)
{
    const QUrl u = parsed(address);
    if (!u.isValid())
        return false;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !u.host().isEmpty();
    // The path holds the recipient or number. A bare "tel:", or a mailto with nothing but a query,
    // is refused.
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return !u.path().isEmpty();
    return false;
}

QCoro::Task<bool> Launch::open(QUrl url)
{
    const QString channel = launcherChannel();
    const QString method = launchMethod();
    const QVariantMap args = launchArgs(url);
    try {
        const QVariant opened = co_await ChannelRegistry::I().invoke(channel, method, args);
        co_return opened.toBool();
    } catch (const PlatformException &e) {
        // Logs the scheme and error code but not the address, which can carry a phone number or a
        // message.
        qCWarning(lcLaunch).noquote() << "cannot open" << url.scheme() << "link:" << e.code();
    }
    co_return false;
}

QCoro::Task<bool> Launch::openOrTell(QUrl url)
{
    const bool opened = co_await open(url);
    if (!opened)
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("common.cannot_open")));
    co_return opened;
}

QCoro::Task<bool> Launch::canOpenScheme(QString scheme)
{
    const QString channel = launcherChannel();
    const QString method = schemeMethod();
    const QVariantMap args = schemeArgs(scheme);
    try {
        const QVariant answer = co_await ChannelRegistry::I().invoke(channel, method, args);
        co_return answer.toBool();
    } catch (const PlatformException &e) {
        qCDebug(lcLaunch).noquote() << "cannot tell whether" << scheme << "links open here:" << e.code();
    }
    // Answering true keeps the app choice available. If the guess is wrong, openWhatsApp sees its
    // open() fail and goes on to the web link.
    co_return true;
}

QCoro::Task<bool> Launch::url(QString address)
{
    // A refused address returns false without a toast; the toast belongs to openOrTell, after a
    // failed attempt to open.
    if (!allowed(address))
        co_return false;
    // Must come before the general opening, or chat links would skip the user's app or web
    // preference. openWhatsApp does not call url() again, so this cannot loop.
    if (isWhatsApp(address))
        co_return co_await openWhatsApp(parsed(address));
    co_return co_await openOrTell(mailFieldsOnly(parsed(address)));
}

QCoro::Task<bool> Launch::serviceUrl(QString address)
{
    // Narrower than allowed(): mailto and tel pass there but stop here. An accepted chat link
    // still follows the WhatsApp preference through url().
    if (!webAddress(parsed(address)))
        co_return false;
    co_return co_await url(address);
}

QCoro::Task<bool> Launch::page(QString address)
{
    // The desktop has no in-app browser view: pages open in the browser.
    if (!webAddress(parsed(address)))
        co_return false;
    co_return co_await url(address);
}

QCoro::Task<bool> Launch::call(QString phone)
{
    // Keeps "+" where digitsOf would drop it, so "+1 (23) 4" becomes "tel:+1234". A text without
    // digits or "+" leaves "tel:", which allowed() refuses.
    QString kept;
    for (const QChar c : toLatinDigits(phone)) {
        if ((c >= u'0' && c <= u'9') || c == u'+')
            kept.append(c);
    }
    const QString address = QStringLiteral("tel:") + kept;
    co_return co_await url(address);
}

QString Launch::whatsappLink(const QString &phone, const QString &message)
{
    // Strips the phone to digits but adds no calling code, so a local number has to go through
    // waDigits beforehand.
    QString link = QStringLiteral("https://") + QLatin1String(kShortHost) + u'/' + digitsOf(phone);
    if (!message.isEmpty())
        link += QStringLiteral("?text=") + encoded(message);
    return link;
}

QCoro::Task<bool> Launch::whatsapp(QString phone, QString message)
{
    const QString link = whatsappLink(phone, message);
    co_return co_await url(link);
}

QCoro::Task<bool> Launch::openWhatsApp(QUrl link)
{
    const QUrlQuery query(link);
    QString phone = query.queryItemValue(QStringLiteral("phone"), QUrl::FullyDecoded);
    // A short link carries the number as its first path segment: "/1234" splits at the slash into
    // "" and "1234", and section 1 is the number. A phone field in the query takes precedence,
    // even an empty one.
    if (!query.hasQueryItem(QStringLiteral("phone"))
        && link.host().compare(QLatin1String(kShortHost), Qt::CaseInsensitive) == 0) {
        phone = link.path().section(u'/', 1, 1);
    }
    phone = digitsOf(phone);
    const QString message = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);

    // The app is offered only where something opens its links; otherwise the web link opens
    // (a remembered "app" stays for when the app is installed).
    const bool appHere = co_await canOpenScheme(QStringLiteral("whatsapp"));
    QString mode = appHere ? AppStorage::waMode() : QStringLiteral("web");
    // Any other stored value counts as no choice made, so the user is asked. Dismissing the
    // question opens nothing.
    if (mode != QLatin1String("app") && mode != QLatin1String("web")) {
        mode = co_await chooseWhatsApp();
        if (mode.isEmpty())
            co_return false;
    }
    QString params = QStringLiteral("phone=") + phone;
    // The text was decoded when read from the link, so it has to be encoded again; otherwise "a&b"
    // would arrive as "a".
    if (!message.isEmpty())
        params += QStringLiteral("&text=") + encoded(message);

    if (mode == QLatin1String("app")) {
        const QUrl app(QLatin1String(kAppSend) + params);
        // Uses open() rather than openOrTell(), so a failed app launch moves on to the web link
        // quietly and the user hears of a failure just once, after both.
        if (co_await open(app))
            co_return true;
    }
    const QUrl web(QLatin1String(kWebSend) + params);
    co_return co_await openOrTell(web);
}

QCoro::Task<QString> Launch::chooseWhatsApp()
{
    const QString dialog = chooserDialog();
    const QVariantMap args = chooserArgs();
    const QVariant answer = co_await SheetHost::I().showDialog(dialog, args);
    // An answer that is not a map converts to an empty one, so the mode is empty too and nothing
    // is stored.
    const QVariantMap picked = answer.toMap();
    const QString mode = picked.value(QStringLiteral("mode")).toString();
    if (mode != QLatin1String("app") && mode != QLatin1String("web"))
        co_return QString();
    if (picked.value(QStringLiteral("remember")).toBool())
        co_await AppStorage::setWaMode(mode);
    co_return mode;
}

QCoro::Task<void> Launch::contactSupport(QString message)
{
    const QString whatsApp = SessionService::I().supportWhatsApp();
    const QString telegram = SessionService::I().supportTelegram();
    if (!whatsApp.isEmpty() && !telegram.isEmpty()) {
        const QString sheet = supportSheet();
        const QVariantMap none;
        const QString picked = (co_await SheetHost::I().showSheet(sheet, none)).toString();
        if (picked == QLatin1String("whatsapp"))
            co_await whatsapp(whatsApp, message);
        else if (picked == QLatin1String("telegram"))
            co_await url(telegram);
        // Closing the sheet without a choice also ends here, with no fallback to e-mail.
        co_return;
    }
    if (!whatsApp.isEmpty()) {
        co_await whatsapp(whatsApp, message);
        co_return;
    }
    if (!telegram.isEmpty()) {
        co_await url(telegram);
        co_return;
    }
    QString mail = QStringLiteral("mailto:") + SessionService::I().supportEmail();
    // The body field is one of those mailFieldsOnly keeps, so the message survives the trip
    // through url().
    if (!message.isEmpty())
        mail += QStringLiteral("?body=") + encoded(message);
    co_await url(mail);
}

QString Launch::waDigits(const QString &phone, const QString &callingCode)
{
    const QString trimmed = phone.trimmed();
    const QString digits = digitsOf(trimmed);
    if (digits.isEmpty())
        return {};
    // The plus is looked up in the trimmed text because digitsOf has already removed it from the
    // digits.
    if (trimmed.startsWith(u'+'))
        return digits;
    // Must precede the single-zero case. With calling code 44, "0044201" becomes "44201" here;
    // treated as a local number it would become "4444201".
    if (digits.startsWith(QLatin1String("00")))
        return digits.mid(2);
    const QString code = digitsOf(callingCode);
    // A leading zero marks a local number: with code 44, "0201" becomes "44201". Without a calling
    // code it stays "0201", and "201" is returned unchanged in either case.
    if (!code.isEmpty() && digits.startsWith(u'0')) {
        qsizetype i = 0;
        while (i < digits.size() && digits.at(i) == u'0')
            ++i;
        return code + digits.mid(i);
    }
    return digits;
}

// --- QML face ---

LaunchQml &LaunchQml::I()
{
    // Created on first use and not deleted, so the reference stays valid until the process ends.
    static auto *instance = new LaunchQml();
    return *instance;
}

LaunchQml *LaunchQml::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine could otherwise take ownership and delete the object that I() keeps handing
    // out.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

// The Launch functions take their texts by value, so the coroutine keeps its own copy after this
// call has returned and the caller's reference is gone.
void LaunchQml::url(const QString &address) { runDetached(Launch::url(address), QStringLiteral("launch")); }
void LaunchQml::page(const QString &address) { runDetached(Launch::page(address), QStringLiteral("launch")); }
void LaunchQml::call(const QString &phone) { runDetached(Launch::call(phone), QStringLiteral("launch")); }
void LaunchQml::whatsapp(const QString &phone, const QString &message)
{
    runDetached(Launch::whatsapp(phone, message), QStringLiteral("launch"));
}
void LaunchQml::contactSupport(const QString &message)
{
    runDetached(Launch::contactSupport(message), QStringLiteral("launch"));
}

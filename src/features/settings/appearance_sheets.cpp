/*
 * Shows the language and theme sheets and applies what they close with. Each sheet receives the
 * current value to mark, and an empty, unchanged or unknown answer is dropped before anything is
 * stored. QML enters through the singleton's language() and theme(), which start the coroutines
 * detached and return at once. A language change works locally first and contacts the service only
 * when a token is stored.
 */
#include "features/settings/appearance_sheets.h"
#include "core/nav/sheet_names.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/push/push_service.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/widgets/sheet_host.h"

#include <QDebug>

namespace {
QString _languageSheet() { return Sheets::LanguageSheet; }
QString _themeSheet() { return Sheets::ThemeSheet; }
QVariantMap _args(const QString &current) { return {{QStringLiteral("current"), current}}; }
} // namespace

QCoro::Task<void> showLanguageSheet()
{
    const QString sheet = _languageSheet();
    const QVariantMap args = _args(AppearanceSheets::currentLanguage());
    const QVariant chosen = co_await SheetHost::I().showSheet(sheet, args);
    // An answer without text turns into an empty string, which applyLanguage() ignores.
    co_await applyLanguage(chosen.toString());
}

QCoro::Task<void> applyLanguage(QString code)
{
    if (code.isEmpty() || code == AppearanceSheets::currentLanguage() || !AppTranslations::kLanguages.contains(code))
        co_return;
    // The choice is stored and the texts are switched before any request, so the calls below
    // already run under the new language.
    co_await AppStorage::setLocale(code);
    AppTranslations::I().setLanguage(code);
    if (AppStorage::token().isEmpty())
        co_return;
    // A failed refresh is only logged: the language has already changed, and the device
    // registration below should still be reached.
    try {
        co_await SessionService::I().refreshMe();
    } catch (const std::exception &e) {
        qCDebug(lcLang) << "profile refresh failed:" << e.what();
    }
    // Only a device that is already registered is sent again, and detached, so the caller does not
    // wait for it.
    if (PushService::I().registered())
        runDetached(PushService::I().registerDevice(), QStringLiteral("lang device registration"));
}

QCoro::Task<void> showThemeSheet()
{
    // Read once, so the value the sheet marks is the same one the answer is compared with.
    const QString current = AppStorage::themeMode();
    const QString sheet = _themeSheet();
    const QVariantMap args = _args(current);
    const QVariant chosen = co_await SheetHost::I().showSheet(sheet, args);
    const QString mode = chosen.toString();
    if (!mode.isEmpty() && mode != current && AppearanceSheets::themeModes().contains(mode))
        co_await ThemeService::I().setMode(mode);
}

QString themeIcon(const QString &mode)
{
    // Phosphor: sun, moon, circle-half.
    if (mode == QLatin1String("light"))
        return QStringLiteral("\ue472");
    if (mode == QLatin1String("dark"))
        return QStringLiteral("\ue330");
    return QStringLiteral("\ue18c");
}

AppearanceSheets &AppearanceSheets::I()
{
    // Allocated and never deleted, so it stays valid while other static objects are destroyed at
    // exit.
    static auto *instance = new AppearanceSheets();
    return *instance;
}

AppearanceSheets *AppearanceSheets::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership and could delete the instance that I()
    // keeps returning.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QVariantList AppearanceSheets::languages()
{
    const QList<std::pair<QString, QString>> names{{QStringLiteral("ar"), QStringLiteral("العربية")},
                                                   {QStringLiteral("tr"), QStringLiteral("Türkçe")},
                                                   {QStringLiteral("en"), QStringLiteral("English")},
                                                   {QStringLiteral("fr"), QStringLiteral("Français")},
                                                   {QStringLiteral("de"), QStringLiteral("Deutsch")}};
    QVariantList out;
    for (const auto &[code, name] : names)
        out.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), name}});
    return out;
}

QString AppearanceSheets::currentLanguage()
{
    const QString lang = AppTranslations::I().language();
    // Until the translations have a language, the stored locale stands in.
    return lang.isEmpty() ? AppStorage::locale() : lang;
}

// The argument is not read. A QML binding that passes a changing property is evaluated again when
// it changes, which a call without arguments would not bring about. "tr" gives "TR".
QString AppearanceSheets::pillCode(int)
{
    const QString lang = AppTranslations::I().language();
    return lang.isEmpty() ? QStringLiteral("AR") : lang.toUpper();
}

void AppearanceSheets::language()
{
    runDetached(showLanguageSheet(), QStringLiteral("lang sheet"));
}

void AppearanceSheets::theme()
{
    runDetached(showThemeSheet(), QStringLiteral("theme sheet"));
}

#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

// The language and appearance choices, each in a bottom sheet.
//
// Language: a new choice is stored, switches every text and the reading direction at once,
// and, while signed in, refreshes the profile (failures ignored) and registers the device
// again so the service speaks the new language.
// Appearance: "light", "dark" or "auto" through ThemeService.
QCoro::Task<void> showLanguageSheet();
QCoro::Task<void> showThemeSheet();
// What the language sheet closed with: an empty or the current code changes nothing.
QCoro::Task<void> applyLanguage(QString code);
// The glyph standing for a theme mode; anything but "light" and "dark" is automatic.
QString themeIcon(const QString &mode);

// QML face: `AppearanceSheets.language()`, `.theme()`, `.themeIcon(mode)`, `.languages`.
class AppearanceSheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // {"code", "name"} of the five languages in their fixed order, each name in its own language.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(QStringList themeModes READ themeModes CONSTANT)
public:
    static AppearanceSheets &I();
    static AppearanceSheets *create(QQmlEngine *, QJSEngine *);

    static QVariantList languages();
    static QStringList themeModes() { return {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("auto")}; }
    // The language the sheet marks: the interface's current one.
    static QString currentLanguage();

    // The language pill's text: the interface language's code in capitals, "AR" without one.
    Q_INVOKABLE static QString pillCode(int revision = 0);

    Q_INVOKABLE void language();
    Q_INVOKABLE void theme();
    Q_INVOKABLE QString themeIcon(const QString &mode) const { return ::themeIcon(mode); }

private:
    explicit AppearanceSheets(QObject *parent = nullptr) : QObject(parent) {}
};

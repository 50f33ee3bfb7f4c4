#include "core/theme/app_icons.h"

#include <QHash>

QString AppIcons::regularFamily() { return QStringLiteral("Phosphor"); }
QString AppIcons::boldFamily() { return QStringLiteral("Phosphor-Bold"); }

QString AppIcons::status(const QString &status)
{
    static const QHash<QString, char16_t> glyphs{
        {QStringLiteral("pending"), 0xE19A},   {QStringLiteral("progress"), 0xE66C},
        {QStringLiteral("ready"), 0xE184},     {QStringLiteral("delivered"), 0xE4B4},
        {QStringLiteral("cancelled"), 0xE4F8}, {QStringLiteral("overdue"), 0xE492},
        {QStringLiteral("awaiting"), 0xE2B8},  {QStringLiteral("rejected"), 0xE57E},
        {QStringLiteral("unrepairable"), 0xE3DE},
    };
    return QString(QChar(glyphs.value(status, 0xE19A)));
}

QString AppIcons::minus() { return QString(QChar(0xE32A)); }

AppIconsQml &AppIconsQml::I()
{
    static auto *instance = new AppIconsQml();
    return *instance;
}

AppIconsQml *AppIconsQml::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

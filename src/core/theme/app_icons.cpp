#include "core/theme/app_icons.h"

#include <QHash>
#include <QSet>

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

bool AppIcons::turnsInRtl(const QString &glyph)
{
    // Code points of the icon font (both weights share them).
    static const QSet<char16_t> directional{
        // arrows pointing to a side
        0xE014, 0xE016, // arc left, right
        0xE018, 0xE01A, 0xE01C, 0xE01E, 0xE020, 0xE022, 0xE024, 0xE026, 0xE03A, 0xE03C, // bends
        0xE02E, 0xE05A, // circle right, left
        0xE040, 0xE042, 0xE090, 0xE092, // down-left, down-right, up-left, up-right
        0xE044, 0xE046, 0xE048, 0xE04A, 0xE04C, 0xE04E, 0xE050, 0xE052, 0xE054, 0xE056, // elbows
        0xE058, 0xE06C, // left, right (back, forward)
        0xE062, 0xE064, // line left, right
        0xE074, 0xE076, // square left, right
        0xE51A, 0xE52C, // fat left, right
        0xE07E, 0xE080, 0xE082, 0xE084, 0xE086, 0xE088, 0xE08A, 0xE08C, // u-turns (undo, give back)
        0xE5DC, 0xE5DE, // square in, out (opens elsewhere)
        // undo and redo
        0xE036, 0xE038,
        // chevrons
        0xE120, 0xE122, 0xE128, 0xE12A, 0xE130, 0xE132, 0xE138, 0xE13A,
        // sign in and out, send, share
        0xE428, 0xE42A, 0xE396, 0xE398, 0xE406,
        // lists and indents with a side
        0xE2F2, 0xE2F4, 0xE2F6, 0xEADC, 0xEA1C, 0xEA1E,
    };
    return glyph.size() == 1 && directional.contains(glyph.at(0).unicode());
}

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

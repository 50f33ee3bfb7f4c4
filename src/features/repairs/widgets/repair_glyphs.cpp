/*
 * Gives C++ and QML one shared instance, and wraps text in the Unicode embedding marks U+202A and
 * U+202C.
 */
#include "features/repairs/widgets/repair_glyphs.h"

RepairGlyphs &RepairGlyphs::I()
{
    static auto *instance = new RepairGlyphs();
    return *instance;
}

RepairGlyphs *RepairGlyphs::create(QQmlEngine *, QJSEngine *)
{
    // Otherwise the QML engine could delete the shared instance.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString RepairGlyphs::ltr(const QString &text) const
{
    return text.isEmpty() ? QString() : QChar(0x202A) + text + QChar(0x202C);
}

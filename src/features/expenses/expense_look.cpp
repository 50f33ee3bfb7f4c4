/*
 * Maps expense category keys to a colour, an icon glyph and a translated label, and tells costs
 * from other outgoings. One table feeds both colour and icon; the singleton offers the same
 * lookups to QML.
 */
#include "features/expenses/expense_look.h"

#include "core/i18n/app_translations.h"

#include <QHash>

namespace {
struct Look
{
    MvColor color;
    char16_t glyph;
};

// Used by the table's "other" row and by the fallback of both lookups, so unknown keys look
// exactly like "other".
const MvColor kOther(0xFF5F6E69, 0xFFA1AFA9);
constexpr char16_t kSectionGlyph = 0xE68A; // the Expenses section's icon

const QHash<QString, Look> &_looks()
{
    static const QHash<QString, Look> looks{
        {QStringLiteral("rent"), {MvColor(0xFF124E4A, 0xFF379683), 0xE2C2}},
        {QStringLiteral("bills"), {MvColor(0xFFC27A12, 0xFFE0A23A), 0xE2DC}},
        {QStringLiteral("salaries"), {MvColor(0xFF3B6FB6, 0xFF6F9EE8), 0xE4D6}},
        {QStringLiteral("supplies"), {MvColor(0xFF4F46E5, 0xFF8C86F0), 0xE390}},
        {QStringLiteral("marketing"), {MvColor(0xFFE8590C, 0xFFF08A4B), 0xE288}},
        {QStringLiteral("damaged_parts"), {MvColor(0xFFC2413A, 0xFFEE6F68), 0xE4E0}},
        {QStringLiteral("owner_draw"), {MvColor(0xFF667085), 0xE0B4}},
        {QStringLiteral("advance"), {MvColor(0xFFF79009), 0xE588}},
        {QStringLiteral("other"), {kOther, kSectionGlyph}},
    };
    return looks;
}
} // namespace

MvColor expenseColor(const QString &category)
{
    return _looks().value(category, Look{kOther, kSectionGlyph}).color;
}

QString expenseIcon(const QString &category)
{
    return QString(QChar(_looks().value(category, Look{kOther, kSectionGlyph}).glyph));
}

bool expenseIsCost(const QString &category)
{
    // Written as exclusions, so a key the table doesn't know counts as a cost.
    return category != QLatin1String("advance") && category != QLatin1String("owner_draw");
}

ExpenseLook &ExpenseLook::I()
{
    static auto *instance = new ExpenseLook();
    return *instance;
}

ExpenseLook *ExpenseLook::create(QQmlEngine *, QJSEngine *)
{
    // The instance is shared with C++ callers, so the QML engine must not take ownership and
    // delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QColor ExpenseLook::color(const QString &category, int) const
{
    // The unnamed argument is unused here; passing a revision in a QML binding makes the binding
    // run again when that revision changes.
    return expenseColor(category).color();
}

QString ExpenseLook::label(const QString &category, int) const
{
    // The key is built from the category, for instance "rent" gives "expenses.cat_rent".
    return AppTranslations::I().tr(QStringLiteral("expenses.cat_") + category);
}

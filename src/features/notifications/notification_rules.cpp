/*
 * Turns the raw fields of a notification entry into what the inbox shows: a kind into an icon, a
 * level into a tone, a time into a day header and an image value into an address. The rules keep
 * no state of their own and answer unknown input with a default or an empty string.
 * NotificationRulesQml is the single object through which QML reaches the icons.
 */
#include "features/notifications/notification_rules.h"

#include "core/i18n/app_translations.h"
#include "core/theme/app_icons.h"
#include "core/utils/fmt.h"
#include "features/shell/nav_items.h"

#include <QHash>

namespace {
// The codes used here lie in Unicode's private use area, so they show the intended picture only in
// the icon font.
QString glyph(char16_t code) { return QString(QChar(code)); }

// The icon is read from the navigation item, so a kind looks like its section and follows a change
// there; a path without an item gives "".
QString sectionIcon(const char *path)
{
    const NavItem *item = navItem(QString::fromLatin1(path));
    return item ? item->icon : QString();
}
} // namespace

QString NotificationRules::notifIcon(const QString &kind)
{
    if (kind == QLatin1String("repair_new"))
        return sectionIcon("/repairs");
    if (kind == QLatin1String("repair_assigned"))
        return sectionIcon("/employees");
    if (kind == QLatin1String("repair_status"))
        return glyph(0xE094); // arrows turning
    if (kind == QLatin1String("repair_ready"))
        return AppIcons::status(QStringLiteral("ready"));
    if (kind == QLatin1String("repair_overdue"))
        return AppIcons::status(QStringLiteral("overdue"));
    if (kind == QLatin1String("booking_new"))
        return glyph(0xE108); // the due date of a repair row
    if (kind == QLatin1String("low_stock"))
        return sectionIcon("/products");
    if (kind == QLatin1String("trading_sold"))
        return glyph(0xE1E4); // a traded device
    if (kind == QLatin1String("expense_added"))
        return sectionIcon("/expenses");
    if (kind == QLatin1String("daily_summary"))
        return sectionIcon("/reports");
    if (kind == QLatin1String("security_login"))
        return glyph(0xE40C); // shield
    if (kind == QLatin1String("update"))
        return glyph(0xE20C); // export
    if (kind == QLatin1String("offer"))
        return glyph(0xE276); // gift
    if (kind == QLatin1String("maintenance"))
        return glyph(0xE80E); // hammer
    if (kind == QLatin1String("test"))
        return glyph(0xE0CE); // the bell
    return glyph(0xE2CE);     // information, as on the home screen's announcements
}

QString NotificationRules::tone(const QString &level)
{
    // The comparison is case-sensitive, so "Danger" becomes "info".
    if (level == QLatin1String("success") || level == QLatin1String("warning") || level == QLatin1String("danger"))
        return level;
    return QStringLiteral("info");
}

QString NotificationRules::dayLabel(const QVariant &created, const QDateTime &now)
{
    const std::optional<QDateTime> at = Fmt::parse(created);
    if (!at)
        return {};
    // Counts calendar days in local time, not spans of 24 hours: an entry from 23:50 is one day
    // old at 00:10. A future entry gives a negative count and so shows its date.
    const qint64 days = at->toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return AppTranslations::I().tr(QStringLiteral("notif.today"));
    if (days == 1)
        return AppTranslations::I().tr(QStringLiteral("notif.yesterday"));
    return Fmt::dateOf(at);
}

QString NotificationRules::picture(const QVariant &image)
{
    const QString url = image.isNull() ? QString() : image.toString().trimmed();
    // Spaces are trimmed before this test, and the prefix also covers https; it is case-sensitive,
    // so "HTTP" in capitals gives "".
    return url.startsWith(QLatin1String("http")) ? url : QString();
}

NotificationRulesQml *NotificationRulesQml::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new NotificationRulesQml();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

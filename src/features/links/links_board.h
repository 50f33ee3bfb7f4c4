#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The links board's rules: the seven categories, what the board shows for a search and a
// chosen category, the columns of a section, the icon of a host and the bodies sent to
// "links". Link records are the service's maps (`id`, `url`, `title`, `note`, `cat`, `pin`,
// `host`, `can_edit`); presets are `i`, `title`, `host`, `cat`, `have`.
namespace LinksBoard {

// "official", "firmware", "schematics", "tools", "groups", "suppliers", "other", in order.
const QStringList &categories();
// `cat` when it is one of the seven, else "other".
QString effectiveCategory(const QString &cat);
// The translation key of a category's label ("links.cat_" + key).
QString categoryLabel(const QString &key);
// The glyph of a category; any other key gets the glyph of "other".
QString categoryIcon(const QString &key);

struct Chip
{
    QString key; // "" for all links
    int count = 0;
    bool selected = false;
};

struct Section
{
    QString key;
    QVariantList links;
};

struct Board
{
    QList<Chip> chips;   // all first, then each category with links, in order
    QVariantList pinned; // only without a search and without a chosen category
    QList<Section> sections;
};

// What the board shows. A link matches when the lower-cased "title host note" holds the
// trimmed, lower-cased search. Chip counts ignore the search and count exact `cat` values.
Board derive(const QVariantList &links, const QString &selected, const QString &search);
// The chosen category after a tap on a chip: the chip's key, or none when it was chosen.
QString toggled(const QString &selected, const QString &chip);

// 3 columns at 900 px and more, 2 at 560 and more, else 1.
int columns(double width);
// The width of one tile of `columns` in `width`, 10 px apart.
double tileWidth(double width, int columns);

// The kind of a host's own icon: "whatsapp", "telegram", "facebook", "youtube", "instagram",
// or "" (the generic link icon). Only the end of the host is compared.
QString hostKind(const QString &host);
QString hostIcon(const QString &kind);
// The host lower-cased when it is a plain host name (letters, digits, dots, hyphens), else "".
QString plainHost(const QString &host);
// The site icon's address for a host: `service` followed by the percent-encoded plain host;
// "" when the service is empty, the host is not plain, or the host has its own icon kind.
QString faviconUrl(const QString &host, const QString &service);

// The form's category: the link's `cat`, "other" when the link has none (or is new).
QString formCategory(const QVariantMap &link);
// POST "links" {action "save", id (editing only), url, title, note (trimmed), cat, pin 1/0}.
QVariantMap saveBody(const std::optional<qint64> &id, const QString &url, const QString &title,
                     const QString &note, const QString &cat, bool pin);
QVariantMap actionBody(const QString &action, qint64 id);
QVariantMap presetsBody(const QList<qint64> &ids);

// The presets sheet: ids ticked at first (every preset not `have`).
QList<qint64> initialPicks(const QVariantList &presets);
qint64 presetId(const QVariant &preset);
}

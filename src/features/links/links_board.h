#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A link of the board as the service sends it ("id", "url", "title", "note", "cat", "pin",
// "host", "can_edit").
class Link
{
    Q_GADGET
    QML_VALUE_TYPE(linkRecord)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString url MEMBER url FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)
    Q_PROPERTY(QString host MEMBER host FINAL)
    Q_PROPERTY(bool pin MEMBER pin FINAL)
    Q_PROPERTY(bool canEdit MEMBER canEdit FINAL)
public:
    static Link fromJson(const QVariantMap &m);
    friend bool operator==(const Link &, const Link &) = default;

    bool present = false; // decoded from a record (not a new link)
    qint64 id = 0;
    QString url;
    QString title;
    QString note;
    QString cat;         // "" when missing or null
    bool hasCat = false; // "cat" present and not null
    QString host;
    bool pin = false;
    bool canEdit = false;
};
Q_DECLARE_METATYPE(Link)

// A suggested link ("i", "title", "host", "cat", "have": already on the board).
class LinkPreset
{
    Q_GADGET
    QML_VALUE_TYPE(linkPreset)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString host MEMBER host FINAL)
    Q_PROPERTY(bool have MEMBER have FINAL)
public:
    static LinkPreset fromJson(const QVariantMap &m);
    // The preset held in a value (a LinkPreset); anything else is an empty one.
    static LinkPreset of(const QVariant &v);
    friend bool operator==(const LinkPreset &, const LinkPreset &) = default;

    qint64 id = 0;
    QString title;
    QString host;
    QString cat;
    bool have = false;
};
Q_DECLARE_METATYPE(LinkPreset)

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
    QList<Link> links;
};

struct Board
{
    QList<Chip> chips;   // all first, then each category with links, in order
    QList<Link> pinned;  // only without a search and without a chosen category
    QList<Section> sections;
};

// What the board shows. A link matches when the lower-cased "title host note" holds the
// trimmed, lower-cased search. Chip counts ignore the search and count exact `cat` values.
Board derive(const QList<Link> &links, const QString &selected, const QString &search);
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
QString formCategory(const Link &link);
// A POST "links": "save" {id (editing only), url, title, note (trimmed), cat, pin 1/0},
// "presets" {pre: the ids}, or another action on one link {id}.
struct LinkPost
{
    static LinkPost save(const std::optional<qint64> &id, const QString &url, const QString &title,
                         const QString &note, const QString &cat, bool pin);
    static LinkPost on(const QString &action, qint64 id) { return {action, id, {}, {}, {}, {}, false, {}}; }
    static LinkPost presets(const QList<qint64> &ids) { return {QStringLiteral("presets"), {}, {}, {}, {}, {}, false, ids}; }
    QVariantMap toJson() const;
    QString action;
    std::optional<qint64> id;
    QString url;
    QString title;
    QString note;
    QString cat;
    bool pin = false;
    QList<qint64> pre;
};

// The presets sheet: ids ticked at first (every preset not `have`).
QList<qint64> initialPicks(const QList<LinkPreset> &presets);
}

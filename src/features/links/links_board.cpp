/*
 * Turns link records and presets into what the board shows, and builds the bodies that are posted
 * back. The fromJson() functions decode the service's maps, derive() filters and groups the
 * decoded links, and the host functions choose between a built-in icon and a site icon. Nothing is
 * kept between calls except constant tables, so a result depends on the arguments alone. Text
 * compared here must be lower-cased first, which derive() and hostKind() do before they call the
 * helpers.
 */
#include "features/links/links_board.h"

#include "core/utils/json_read.h"

#include <QUrl>

namespace {
QString glyph(char16_t code) { return QString(QChar(code)); }

// Expects q already trimmed and lower-cased. The three texts are joined by spaces, so a search may
// run across two of them: "files example" finds the title "Boot Files" on host "example.com".
bool matches(const Link &link, const QString &q)
{
    if (q.isEmpty())
        return true;
    const QString text = link.title.toLower() + u' ' + link.host.toLower() + u' ' + link.note.toLower();
    return text.contains(q);
}

// A case-sensitive comparison of the end of h, so h must be lower-case like the domains.
bool endsWithAny(const QString &h, std::initializer_list<const char *> domains)
{
    for (const char *d : domains) {
        if (h.endsWith(QLatin1String(d)))
            return true;
    }
    return false;
}
} // namespace

const QStringList &LinksBoard::categories()
{
    static const QStringList keys{QStringLiteral("official"), QStringLiteral("firmware"), QStringLiteral("schematics"),
                                  QStringLiteral("tools"),    QStringLiteral("groups"),   QStringLiteral("suppliers"),
                                  QStringLiteral("other")};
    return keys;
}

QString LinksBoard::effectiveCategory(const QString &cat)
{
    return categories().contains(cat) ? cat : QStringLiteral("other");
}

QString LinksBoard::categoryLabel(const QString &key) { return QStringLiteral("links.cat_") + key; }

QString LinksBoard::categoryIcon(const QString &key)
{
    // Needs an entry for each key of categories(); a key without one would show the icon of
    // "other".
    static const QHash<QString, QString> icons{
        {QStringLiteral("official"), glyph(0xE606)},   // seal-check
        {QStringLiteral("firmware"), glyph(0xE610)},   // cpu
        {QStringLiteral("schematics"), glyph(0xE9C2)}, // circuitry
        {QStringLiteral("tools"), glyph(0xECA0)},      // toolbox
        {QStringLiteral("groups"), glyph(0xE17C)},     // chats
        {QStringLiteral("suppliers"), glyph(0xE4B4)},  // truck
        {QStringLiteral("other"), glyph(0xE2E2)},      // link
    };
    return icons.value(key, icons.value(QStringLiteral("other")));
}

LinksBoard::Board LinksBoard::derive(const QList<Link> &links, const QString &selected, const QString &search)
{
    const QString q = search.trimmed().toLower();
    Board board;

    // The first chip is present even for an empty board, and it counts all links, including those
    // whose cat is not one of the known keys.
    board.chips.append({QString(), int(links.size()), selected.isEmpty()});
    for (const QString &key : categories()) {
        int count = 0;
        for (const Link &link : links)
            count += link.cat == key ? 1 : 0;
        if (count > 0)
            board.chips.append({key, count, selected == key});
    }

    // Pinned links are repeated at the top, not moved: the loop below puts them in their sections
    // as well.
    if (selected.isEmpty() && q.isEmpty()) {
        for (const Link &link : links) {
            if (link.pin)
                board.pinned.append(link);
        }
    }

    // Looping over the keys on the outside gives the sections their fixed order, while the links
    // inside a section keep the order they came in.
    for (const QString &key : categories()) {
        if (!selected.isEmpty() && selected != key)
            continue;
        Section section{key, {}};
        for (const Link &link : links) {
            if (effectiveCategory(link.cat) == key && matches(link, q))
                section.links.append(link);
        }
        // Categories without a match are left out, so a search that finds nothing gives no
        // sections while the chips stay.
        if (!section.links.isEmpty())
            board.sections.append(section);
    }
    return board;
}

QString LinksBoard::toggled(const QString &selected, const QString &chip)
{
    // The chip for all links has an empty key, so tapping it gives "" whether or not it was
    // chosen.
    return chip == selected ? QString() : chip;
}

int LinksBoard::columns(double width)
{
    if (width >= 900)
        return 3;
    if (width >= 560)
        return 2;
    return 1;
}

double LinksBoard::tileWidth(double width, int columns)
{
    // Zero or negative counts become one column, which keeps the division below valid.
    columns = std::max(1, columns);
    // There is one gap less than there are columns: 920 px in 3 columns gives (920 - 20) / 3 = 300
    // px a tile.
    return (width - 10.0 * (columns - 1)) / columns;
}

QString LinksBoard::hostKind(const QString &host)
{
    const QString h = host.toLower();
    if (endsWithAny(h, {"wa.me", "whatsapp.com"}))
        return QStringLiteral("whatsapp");
    // Here the word also counts anywhere in the host, so "web.telegram.org" is found although the
    // domain list holds just "t.me".
    if (endsWithAny(h, {"t.me"}) || h.contains(QLatin1String("telegram")))
        return QStringLiteral("telegram");
    if (endsWithAny(h, {"facebook.com", "fb.com"}))
        return QStringLiteral("facebook");
    if (endsWithAny(h, {"youtube.com", "youtu.be"}))
        return QStringLiteral("youtube");
    if (endsWithAny(h, {"instagram.com"}))
        return QStringLiteral("instagram");
    return {};
}

QString LinksBoard::hostIcon(const QString &kind)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("whatsapp"), glyph(0xE5D0)},  {QStringLiteral("telegram"), glyph(0xE5BC)},
        {QStringLiteral("facebook"), glyph(0xE226)},  {QStringLiteral("youtube"), glyph(0xE4FC)},
        {QStringLiteral("instagram"), glyph(0xE2D0)},
    };
    return icons.value(kind, glyph(0xE2E2));
}

QString LinksBoard::plainHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return {};
    // One character outside the ASCII set rejects the whole host, so "example.com:8080" and names
    // with accented letters give "".
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
                        || u == u'-';
        if (!ok)
            return {};
    }
    return host.toLower();
}

QString LinksBoard::faviconUrl(const QString &host, const QString &service)
{
    const QString plain = plainHost(host);
    if (service.isEmpty() || plain.isEmpty() || !hostKind(plain).isEmpty())
        return {};
    // A plain host holds nothing that percent-encoding changes, so it is appended as it stands. No
    // separator is added, so the service text must end where the host belongs.
    return service + QString::fromLatin1(QUrl::toPercentEncoding(plain));
}

// Tests hasCat and not the text, so a category that was sent as an empty string stays empty.
QString LinksBoard::formCategory(const Link &link) { return link.hasCat ? link.cat : QStringLiteral("other"); }

LinksBoard::LinkPost LinksBoard::LinkPost::save(const std::optional<qint64> &id, const QString &url,
                                                const QString &title, const QString &note, const QString &cat, bool pin)
{
    // The values follow the field order of LinkPost; a field added in the middle must be added
    // here, in on() and in presets() too.
    return {QStringLiteral("save"), id, url.trimmed(), title.trimmed(), note.trimmed(), cat, pin, {}};
}

// Sends just the fields the action uses: a "pin" for link 7 becomes {action: "pin", id: 7},
// without url or title.
QVariantMap LinksBoard::LinkPost::toJson() const
{
    QVariantMap body{{QStringLiteral("action"), action}};
    if (action == QLatin1String("save")) {
        body.insert(QStringLiteral("url"), url);
        body.insert(QStringLiteral("title"), title);
        body.insert(QStringLiteral("note"), note);
        body.insert(QStringLiteral("cat"), cat);
        body.insert(QStringLiteral("pin"), pin ? 1 : 0);
    } else if (action == QLatin1String("presets")) {
        QVariantList list;
        for (const qint64 p : pre)
            list.append(p);
        body.insert(QStringLiteral("pre"), list);
    }
    // A missing id is left out rather than sent as 0, which is how saving a new link differs from
    // editing one.
    if (id)
        body.insert(QStringLiteral("id"), *id);
    return body;
}

QList<qint64> LinksBoard::initialPicks(const QList<LinkPreset> &presets)
{
    QList<qint64> out;
    for (const LinkPreset &p : presets) {
        if (!p.have)
            out.append(p.id);
    }
    return out;
}

Link Link::fromJson(const QVariantMap &m)
{
    Link l;
    l.present = !m.isEmpty();
    l.id = JsonRead::intv(m, QStringLiteral("id"));
    l.url = JsonRead::str(m, QStringLiteral("url"));
    l.title = JsonRead::str(m, QStringLiteral("title"));
    l.note = JsonRead::str(m, QStringLiteral("note"));
    // The raw value is looked at first, because a missing or null category and an empty one both
    // end as "" in l.cat.
    const QVariant cat = m.value(QStringLiteral("cat"));
    l.hasCat = cat.isValid() && !cat.isNull();
    l.cat = JsonRead::strOf(cat);
    l.host = JsonRead::str(m, QStringLiteral("host"));
    l.pin = JsonRead::boolv(m, QStringLiteral("pin"));
    l.canEdit = JsonRead::boolv(m, QStringLiteral("can_edit"));
    return l;
}

LinkPreset LinkPreset::fromJson(const QVariantMap &m)
{
    LinkPreset p;
    // The service calls the preset's id "i"; this number is what initialPicks() returns and what a
    // "presets" post lists in "pre".
    p.id = JsonRead::intv(m, QStringLiteral("i"));
    p.title = JsonRead::str(m, QStringLiteral("title"));
    p.host = JsonRead::str(m, QStringLiteral("host"));
    p.cat = JsonRead::str(m, QStringLiteral("cat"));
    p.have = JsonRead::boolv(m, QStringLiteral("have"));
    return p;
}

LinkPreset LinkPreset::of(const QVariant &v)
{
    // The type must match exactly and no conversion is tried, so a map describing a preset also
    // gives the empty one, with id 0.
    return v.metaType() == QMetaType::fromType<LinkPreset>() ? v.value<LinkPreset>() : LinkPreset();
}

/*
 * Answers the links route from a board kept in file-wide variables, so the handler and clicks()
 * share one list, one set of click counts and one id counter. A request other than POST gets the
 * board plus the suggested links, which are checked against the current board. A POST names an
 * action that changes the board in place and gets a plain ok, or a refusal with a status code.
 * install() fills the board just when it is empty, while reset() restores it at any time.
 */
#include "support/demo_links.h"

#include "support/test_service.h"

#include <QHash>
#include <QUrl>

namespace {
QVariantList g_links;
QVariantList g_presets;
QHash<long long, int> g_clicks;
// Starts above the ids 1 to 11 that reset() gives out, so a new link can't share an id with one of
// those.
long long g_nextId = 100;

QVariantMap link(long long id, const char *url, const char *title, const char *note, const QVariant &cat, bool pin,
                 bool canEdit = true)
{
    QVariantMap l{{"id", id}, {"url", url}, {"title", title}, {"note", note}, {"pin", pin ? 1 : 0},
                  {"host", QUrl(QString::fromLatin1(url)).host()}, {"can_edit", canEdit}};
    // A link outside the categories has no cat key at all, as with id 11.
    if (cat.isValid())
        l.insert("cat", cat);
    return l;
}

struct Preset
{
    int id;
    const char *title;
    const char *url;
    const char *cat;
};

const QList<Preset> &presetTable()
{
    static const QList<Preset> p{{1, "Samsung support", "https://www.samsung.com/support", "official"},
                                 {2, "Apple repair", "https://support.apple.com/repair", "official"},
                                 {3, "SamMobile firmware", "https://www.sammobile.com/firmwares", "firmware"},
                                 {4, "iFixit guides", "https://www.ifixit.com", "schematics"},
                                 {5, "3uTools", "https://www.3u.com", "tools"},
                                 {6, "Repair technicians group", "https://t.me/repairtechs", "groups"},
                                 {7, "GSMArena specs", "https://www.gsmarena.com", "tools"},
                                 {8, "Mobile parts wholesale", "https://www.mobileparts.example", "suppliers"}};
    return p;
}

bool onBoard(const QString &url)
{
    // The stored text has to match exactly, so a trailing slash makes it another address. as_const
    // keeps the loop from detaching the shared list.
    for (const QVariant &l : std::as_const(g_links)) {
        if (l.toMap().value("url").toString() == url)
            return true;
    }
    return false;
}

QVariantList presets()
{
    QVariantList out;
    // Odd ids go out as numbers and even ones as text, so 1 is sent as 1 and 2 as "2"; the presets
    // action reads both with toInt(). Right after reset(), suggestions 2, 7 and 8 have "have" set
    // to false.
    for (const Preset &p : presetTable())
        out.append(QVariantMap{{"i", p.id % 2 ? QVariant(p.id) : QVariant(QString::number(p.id))},
                               {"title", p.title},
                               {"host", QUrl(QString::fromLatin1(p.url)).host()},
                               {"cat", p.cat},
                               {"have", onBoard(QString::fromLatin1(p.url))}});
    return out;
}

int indexOf(long long id)
{
    for (int i = 0; i < g_links.size(); ++i) {
        if (g_links.at(i).toMap().value("id").toLongLong() == id)
            return i;
    }
    return -1;
}
} // namespace

namespace DemoLinks {

void reset()
{
    g_links = {link(1, "https://www.samsung.com/support", "Samsung support", "", "official", true),
               link(2, "https://www.sammobile.com/firmwares", "SamMobile firmware", "Free account: shop@demo.test",
                    "firmware", false),
               link(3, "https://www.ifixit.com", "iFixit guides", "", "schematics", true),
               link(4, "https://www.3u.com", "3uTools", "Flash and backup for iPhone", "tools", false),
               link(5, "https://wa.me/15550001111", "Parts group (WhatsApp)", "Ask before 3 pm", "groups", false),
               link(6, "https://t.me/repairtechs", "Repair technicians", "", "groups", false),
               link(7, "https://www.youtube.com/@repairschool", "Repair school videos", "", "schematics", false),
               link(8, "https://parts-wholesale.example.com", "City parts wholesale", "Account: 4471", "suppliers", true,
                    false),
               link(9, "https://www.instagram.com/demorepairshop", "Our Instagram", "", "other", false),
               link(10, "https://www.facebook.com/groups/phonefix", "Phone fix community", "", "forums", false),
               link(11, "ftp://old-files.example.com/flash", "Old flash archive", "Opens in a file client only", {},
                    false)};
    g_clicks.clear();
    g_nextId = 100;
}

// value() gives 0 for a link without clicks and adds no entry for it.
int clicks(long long id) { return g_clicks.value(id); }

void install(TestService &s)
{
    if (g_links.isEmpty())
        reset();
    s.on("links", [](const RecordedRequest &r) {
        if (r.method != QLatin1String("POST"))
            return TestReply::ok({{"data", g_links}, {"presets", presets()}});
        const QVariantMap b = r.json();
        const QString action = b.value("action").toString();
        const long long id = b.value("id").toLongLong();
        if (action == QLatin1String("save")) {
            const QString url = b.value("url").toString();
            const QUrl parsed(url);
            // QUrl lowercases the scheme, so HTTPS passes, while plain example.com has an empty
            // scheme and is refused.
            if (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http"))
                return TestReply::refusal("bad_url", 422);
            QVariantMap l{{"url", url}, {"host", parsed.host()}, {"note", b.value("note")}, {"cat", b.value("cat")},
                          {"pin", b.value("pin").toInt() ? 1 : 0}, {"can_edit", true}};
            const QString title = b.value("title").toString();
            l.insert("title", title.isEmpty() ? parsed.host() : title);
            // The presence of id decides between replacing and adding, so an id that is sent but
            // can't be read becomes 0 and ends as not_found.
            if (b.contains("id")) {
                const int i = indexOf(id);
                if (i < 0)
                    return TestReply::refusal("not_found", 404);
                l.insert("id", id);
                g_links[i] = l;
            } else {
                l.insert("id", g_nextId++);
                g_links.append(l);
            }
            return TestReply::ok();
        }
        if (action == QLatin1String("presets")) {
            for (const QVariant &v : b.value("pre").toList()) {
                for (const Preset &p : presetTable()) {
                    // onBoard() is asked again for each id, so if pre holds 7 twice, the first
                    // adds the link and the second finds it there. Ids outside the table are
                    // passed over.
                    if (p.id == v.toInt() && !onBoard(QString::fromLatin1(p.url)))
                        g_links.append(link(g_nextId++, p.url, p.title, "", p.cat, false));
                }
            }
            return TestReply::ok();
        }
        const int i = indexOf(id);
        // From here on the link has to exist, so an unknown action on an unknown id gives
        // not_found, not invalid_action.
        if (i < 0)
            return TestReply::refusal("not_found", 404);
        // Comes before the can_edit test, so clicks also count on a link the user may not edit.
        if (action == QLatin1String("click")) {
            ++g_clicks[id];
            return TestReply::ok();
        }
        if (!g_links.at(i).toMap().value("can_edit").toBool())
            return TestReply::refusal("forbidden", 403);
        if (action == QLatin1String("delete")) {
            g_links.removeAt(i);
            return TestReply::ok();
        }
        if (action == QLatin1String("pin")) {
            // toMap() gives a copy, so the flipped pin has to be written back into the list.
            QVariantMap l = g_links.at(i).toMap();
            l.insert("pin", l.value("pin").toInt() ? 0 : 1);
            g_links[i] = l;
            return TestReply::ok();
        }
        return TestReply::refusal("invalid_action", 422);
    });
}

} // namespace DemoLinks

/*
 * Makes a repeatable set of repair tickets and answers the ticket list from them. tickets() draws
 * the rows from a fixed seed and dates them back from now(); a Desk holds those rows, and fills
 * part lines and status histories the first time a ticket is asked for. A list request runs in two
 * steps: selectTickets() turns the query into indexes and tab counts, then pageOf() cuts one page
 * and adds the words in the caller's language. install() keeps the selections between requests
 * until the desk's revision moves, so code that edits the tickets has to call changed().
 */
#include "support/demo_repairs.h"

#include "support/demo_words.h"
#include "support/test_service.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// A small fixed-seed generator: the same tickets on every run.
struct Lcg
{
    quint32 state;
    quint32 next()
    {
        // The product wraps at 32 bits by unsigned arithmetic. The low eight bits are dropped
        // because they repeat soonest in a generator of this kind.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return int(next() % quint32(n)); }
};

// The positions matter: kWeights runs parallel to this list, and tickets() takes 0 to 3 as still
// open and 6 as delivered.
const QStringList kStatuses{"pending", "progress", "awaiting", "ready", "rejected", "unrepairable", "delivered", "cancelled"};
// How often each status comes up (out of 100).
const QList<int> kWeights{16, 20, 6, 14, 4, 4, 30, 6};

const QStringList kNames{"Omar Haddad", "Layla Nasser", "Yusuf Kaya", "Emma Schulz", "Karim Benali", "Sara Ahmed",
                         "Mehmet Demir", "Lucas Martin", "Noor Al-Rashid", "Hannah Weber", "Ali Hassan",
                         "Chloé Dubois", "عمر الحداد", "ليلى ناصر", "Zeynep Aydın", "Jonas Becker", "Fatima Zahra",
                         "Ahmad Saleh", "Mariam Khalil", "Can Öztürk"};
const QStringList kDevices{"iPhone 13 Pro", "Samsung Galaxy S22", "iPad Air 4", "Xiaomi Redmi Note 11",
                           "Huawei P30", "MacBook Air M1", "Google Pixel 7", "Samsung Galaxy A53",
                           "iPhone 11", "OnePlus 9", "Lenovo Tab M10", "Sony PlayStation 5"};
const QStringList kProblems{"Cracked screen", "Battery drains fast", "Does not charge", "Water damage",
                            "No sound from speaker", "Camera not focusing", "Stuck on logo", "Broken back glass",
                            "", "Touch not responding", "Wi-Fi keeps dropping", ""};

// The name is kept as UTF-8 bytes, so it has to go through QString::fromUtf8 wherever it is used.
struct Tech
{
    int id;
    const char *name;
};
const QList<Tech> kTechs{{11, "Rami Fares"}, {12, "Deniz Yılmaz"}, {13, "Paul Roux"}, {14, "Nadia Saeed"}};

QString _lower(const QVariantMap &m, const QString &key)
{
    return m.value(key).toString().toLower();
}

// The needle must already be trimmed and in lower case, as selectTickets() makes it; only the
// ticket's side is lowered here.
bool _matches(const QVariantMap &t, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    // A walk-in has no client, which becomes an empty map: such a ticket can still be found by
    // device or track number.
    const QVariantMap client = t.value("client").toMap();
    return _lower(client, "name").contains(needle) || _lower(client, "phone").contains(needle)
           || _lower(t, "device_title").contains(needle) || _lower(t, "track").contains(needle);
}

// Goes through text, so "25" and 25 read alike; a missing or unreadable value gives the fallback.
int _int(const QVariantMap &q, const QString &key, int fallback)
{
    bool ok = false;
    const int v = q.value(key).toString().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

namespace DemoRepairs {

namespace {
QDateTime g_now;
}

QDateTime now()
{
    return g_now.isValid() ? g_now : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

// Call it before the tickets are made: their dates and overdue marks are stored as worked out then
// and do not move with a later call.
void setNow(const QDateTime &at)
{
    g_now = at;
}

QVariantList technicians()
{
    QVariantList out;
    for (const Tech &t : kTechs)
        out.append(QVariantMap{{"u_id", t.id}, {"u_name", QString::fromUtf8(t.name)}});
    return out;
}

// One generator feeds the rows in order, so adding, dropping or moving a draw changes the tickets
// that follow. Some draws are skipped by conditions, and those conditions are part of the sequence
// too.
QList<QVariantMap> tickets(int count)
{
    Lcg rng{20250602u};
    QList<QVariantMap> out;
    out.reserve(count);
    // Read once, so the whole batch is dated from the same moment. Tickets lie 40 hours apart up
    // to 639 of them; from 640 the step shrinks, to 20 hours at first, which keeps the span about
    // the same.
    const QDateTime now = DemoRepairs::now();
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + count - i; // newest first, as received
        int roll = rng.below(100);
        // Walks down the weights until the roll fits: 40 less 16 is 24, less 20 is 4, and 4 is
        // below 6, so the status is "awaiting". The weights add up to 100, which keeps s inside
        // the list.
        int s = 0;
        while (roll >= kWeights.at(s)) {
            roll -= kWeights.at(s);
            ++s;
        }
        // Older tickets are mostly settled; a few stay open (and overdue).
        const int ageDays = i * 40 / 24 / std::max(1, count / 320);
        // With 320 tickets this starts at i = 8, since 8 * 40 / 24 is 13 days. Nine in ten of the
        // open ones become delivered.
        if (ageDays > 12 && s < 4 && rng.below(10) != 0)
            s = 6;
        const QString status = kStatuses.at(s);
        // Received over the last ~18 months, newer tickets first.
        const QDateTime created = now.addSecs(-qint64(i) * 3600 * 40 / std::max(1, count / 320)
                                              - rng.below(3600 * 6));
        const QDateTime due = created.addDays(1 + rng.below(6)).addSecs(3600 * rng.below(8));
        // A closed ticket is not overdue whatever its due day; "ready" still counts as open here.
        const bool closed = status == "delivered" || status == "cancelled" || status == "rejected"
                            || status == "unrepairable";
        const double total = 15 + rng.below(90) * 5 + (rng.below(4) == 0 ? 0.5 : 0);
        // One delivered ticket in six still owes 10, which the smallest total of 15 covers. Of the
        // others one in three has an advance of 10 to 50, held down to the total.
        double paid = 0;
        if (status == "delivered")
            paid = rng.below(6) == 0 ? total - 10 : total;
        else if (rng.below(3) == 0)
            paid = std::min(total, double(10 * (1 + rng.below(5))));
        QVariant client;
        if (i % 23 != 7) {
            // Id and phone follow from the name's index, so a customer who comes up again keeps
            // both: n = 3 gives id 503 and a number ending in 1111.
            const int n = rng.below(int(kNames.size()));
            client = QVariantMap{{"id", 500 + n},
                                 {"name", kNames.at(n)},
                                 {"phone", QStringLiteral("+1 555 %1").arg(1000 + n * 37, 4, 10, QChar('0'))},
                                 {"address", ""}};
        } else {
            client = QVariant(); // walk-in without a customer record
        }
        QVariantMap tech;
        // One value more than there are technicians: the last one leaves the ticket unassigned,
        // with an empty map.
        const int techPick = rng.below(int(kTechs.size()) + 1);
        if (techPick < kTechs.size())
            tech = {{"id", kTechs.at(techPick).id}, {"name", QString::fromUtf8(kTechs.at(techPick).name)}};
        const QString device = i % 29 == 5 ? QString() : kDevices.at(rng.below(int(kDevices.size())));
        // Overdue compares days, not hours, so a ticket due earlier today is not late yet.
        out.append(QVariantMap{
            {"r_id", id},
            {"track", QStringLiteral("MV-%1").arg(24000 + id)},
            {"status", status},
            {"is_overdue", !closed && due.date() < now.date()},
            {"can_edit", true},
            {"created", created.toString("yyyy-MM-dd HH:mm:ss")},
            {"due_at", due.toString("yyyy-MM-dd HH:mm")},
            {"client", client},
            {"technician", tech},
            {"device_title", device},
            {"problem", kProblems.at(rng.below(int(kProblems.size())))},
            {"total", total},
            {"paid", paid},
            {"remaining", total - paid},
            {"currency", "USD"},
        });
    }
    return out;
}

namespace {
// The tickets a query selects (indexes into all, in order) and the tab counts.
struct Selection
{
    QList<int> shown;
    QVariantMap counts;
};

Selection selectTickets(const QList<QVariantMap> &all, const QVariantMap &query)
{
    const QString needle = query.value("search").toString().trimmed().toLower();
    const int tech = _int(query, "technician", 0);
    const QDate from = QDate::fromString(query.value("from").toString(), "yyyy-MM-dd");
    const QDate to = QDate::fromString(query.value("to").toString(), "yyyy-MM-dd");
    const QString status = query.value("status").toString();
    const bool overdue = query.value("overdue").toString() == "1";

    // Everything but the tab narrows the counts too.
    Selection out;
    int base = 0;
    int late = 0;
    QHash<QString, int> perStatus;
    for (int i = 0; i < all.size(); ++i) {
        const QVariantMap &t = all.at(i);
        if (!_matches(t, needle))
            continue;
        if (tech > 0 && t.value("technician").toMap().value("id").toInt() != tech)
            continue;
        // The range works with both ends given and includes both days; with one end missing or
        // unreadable it is ignored.
        if (from.isValid() && to.isValid()) {
            const QDate day = QDate::fromString(t.value("created").toString().left(10), "yyyy-MM-dd");
            if (day < from || day > to)
                continue;
        }
        // Counted before the tab is tested, so the counts on the other tabs stay right while one
        // is open.
        ++base;
        const QString s = t.value("status").toString();
        const bool isLate = t.value("is_overdue").toBool();
        perStatus[s] += 1;
        late += isLate ? 1 : 0;
        // The overdue tab overrides the status: with overdue set, a status in the query has no
        // effect.
        if ((overdue && !isLate) || (!overdue && !status.isEmpty() && s != status))
            continue;
        out.shown.append(i);
    }
    out.counts = {{"all", base}, {"overdue", late}};
    for (const QString &s : kStatuses)
        out.counts.insert(s, perStatus.value(s));
    // "oldest" simply turns the order round, which relies on the tickets being stored newest
    // first.
    const QString sort = query.value("sort").toString();
    if (sort == "oldest")
        std::reverse(out.shown.begin(), out.shown.end());
    else if (sort == "due")
        std::stable_sort(out.shown.begin(), out.shown.end(), [&all](int a, int b) {
            // The stamps are year first with fixed widths, so comparing them as text compares the
            // times. Equal ones keep their received order.
            return all.at(a).value("due_at").toString() < all.at(b).value("due_at").toString();
        });
    return out;
}

// A stored ticket as a list row in `lang`: the status label and the fault as described.
QVariantMap localRow(QVariantMap t, const QString &lang)
{
    t.insert("status_label", DemoWords::status(lang, t.value("status").toString()));
    t.insert("problem", DemoWords::say(lang, t.value("problem").toString()));
    return t;
}

QVariantMap pageOf(const QList<QVariantMap> &all, const Selection &sel, const QVariantMap &query,
                   const QString &lang)
{
    // The limit stays within 1 to 200, which also keeps it from being a zero divisor below.
    const int limit = std::clamp(_int(query, "limit", 25), 1, 200);
    const int total = int(sel.shown.size());
    const int pages = std::max(1, (total + limit - 1) / limit);
    // One page past the end is allowed and comes back empty. With 30 tickets and a limit of 25
    // there are 2 pages; asking for page 9 gives page 3, whose start of 50 lies beyond the 30.
    const int page = std::clamp(_int(query, "page", 1), 1, pages + 1);
    QVariantList data;
    for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
        data.append(localRow(all.at(sel.shown.at(i)), lang));
    return {{"success", true},
            {"data", data},
            {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", total}}},
            {"counts", sel.counts}};
}

// The query without its paging: further pages of one list share its selection.
QString selectionKey(QVariantMap query)
{
    query.remove("page");
    query.remove("limit");
    QString key;
    // The map runs in key order, so equal queries give the same key however they were put
    // together.
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        key += it.key() + u'=' + it.value().toString() + u'&';
    return key;
}
} // namespace

QVariantMap listAnswer(const QList<QVariantMap> &all, const QVariantMap &query)
{
    return pageOf(all, selectTickets(all, query), query, QStringLiteral("en"));
}

Desk::Desk(int count)
    : tickets(DemoRepairs::tickets(count)),
      stock{QVariantMap{{"part_id", 501}, {"part_name", "iPhone 13 screen (OLED)"}, {"part_category", "Screens"},
                        {"quantity", 4}, {"unit_cost", 85.5}},
            QVariantMap{{"part_id", 502}, {"part_name", "iPhone 13 battery"}, {"part_category", "Batteries"},
                        {"quantity", 12}, {"unit_cost", 22}},
            QVariantMap{{"part_id", 503}, {"part_name", "Galaxy S21 charging port"}, {"part_category", "Ports"},
                        {"quantity", 0}, {"unit_cost", 9.75}},
            QVariantMap{{"part_id", 504}, {"part_name", "Screen protector 9H"}, {"part_category", ""},
                        {"quantity", 140}, {"unit_cost", 1.2}}}
{
}

// The pointer leads into the ticket list: use it before tickets are added or removed. Null means
// no such id.
QVariantMap *Desk::find(qint64 id)
{
    for (QVariantMap &t : tickets) {
        if (t.value("r_id").toLongLong() == id)
            return &t;
    }
    return nullptr;
}

// The reference leads into the hash, so do not hold it across a look at another ticket, which may
// insert and move the entries.
QVariantList &Desk::partsOf(qint64 id)
{
    auto it = parts.find(id);
    if (it != parts.end())
        return *it;
    // Most tickets past "pending" used a screen, every other one with adhesive.
    QVariantList lines;
    const QVariantMap *t = find(id);
    const QString status = t ? t->value("status").toString() : QString();
    // Ticket 1320 gets both lines, with ids 13201 and 13202; 1319 leaves 2 when divided by 3 and
    // gets none. The status at the first look decides, as the lines are kept from then on.
    if (id % 3 != 2 && status != "pending" && status != "cancelled") {
        lines.append(QVariantMap{{"rp_id", id * 10 + 1}, {"part_id", 501}, {"name", "iPhone 13 screen (OLED)"},
                                 {"qty", 1}, {"cost", 85.5}});
        if (id % 2 == 0)
            lines.append(QVariantMap{{"rp_id", id * 10 + 2}, {"name", "Screen adhesive"}, {"qty", 2}, {"cost", 3}});
    }
    return *parts.insert(id, lines);
}

QVariantList &Desk::logOf(qint64 id)
{
    auto it = statusLog.find(id);
    if (it != statusLog.end())
        return *it;
    // The path the ticket took to its status, three hours a step from its intake (closer
    // together for a ticket taken in only hours ago).
    static const QHash<QString, QStringList> paths{
        {"pending", {"pending"}},
        {"progress", {"pending", "progress"}},
        {"awaiting", {"pending", "progress", "awaiting"}},
        {"ready", {"pending", "progress", "ready"}},
        {"rejected", {"pending", "progress", "awaiting", "rejected"}},
        {"unrepairable", {"pending", "progress", "unrepairable"}},
        {"delivered", {"pending", "progress", "ready", "delivered"}},
        {"cancelled", {"pending", "cancelled"}}};
    QVariantList log;
    if (const QVariantMap *t = find(id)) {
        const QDateTime created = QDateTime::fromString(t->value("created").toString(), "yyyy-MM-dd HH:mm:ss");
        const QStringList path = paths.value(t->value("status").toString(), {"pending"});
        // A "ready" ticket taken in two hours ago has three steps, so 7200 / 3 puts them 40
        // minutes apart. The lower bound of 0 covers an intake later than now.
        const qint64 step = std::clamp<qint64>(created.secsTo(now()) / path.size(), 0, 3 * 3600);
        for (int i = 0; i < path.size(); ++i)
            log.append(QVariantMap{{"status", path.at(i)},
                                   {"at", created.addSecs(i * step).toString("yyyy-MM-dd HH:mm")}});
    }
    return *statusLog.insert(id, log);
}

std::shared_ptr<Desk> install(TestService &service, int count)
{
    auto desk = std::make_shared<Desk>(count);
    // Each selection is kept for its further pages while the desk stays as it was.
    struct Cache
    {
        QHash<QString, Selection> selections;
        int revision = 0;
    };
    auto cache = std::make_shared<Cache>();
    service.on("repairs_list", [desk, cache](const RecordedRequest &r) {
        // The kept selections are indexes into the desk's tickets; after a deletion an old one
        // could point at the wrong row or past the end, so a new revision drops them.
        if (cache->revision != desk->revision) {
            cache->selections.clear();
            cache->revision = desk->revision;
        }
        // The language is not part of the key: a selection holds no words, and pageOf() adds them
        // per request.
        const QString key = selectionKey(r.query);
        auto it = cache->selections.find(key);
        if (it == cache->selections.end())
            it = cache->selections.insert(key, selectTickets(desk->tickets, r.query));
        return TestReply::json(pageOf(desk->tickets, *it, r.query, DemoWords::language(r)));
    });
    service.on("lookup_repair_form", TestReply::ok({{"technicians", technicians()}}));
    return desk;
}

} // namespace DemoRepairs

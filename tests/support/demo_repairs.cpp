#include "support/demo_repairs.h"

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
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return int(next() % quint32(n)); }
};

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

bool _matches(const QVariantMap &t, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    const QVariantMap client = t.value("client").toMap();
    return _lower(client, "name").contains(needle) || _lower(client, "phone").contains(needle)
           || _lower(t, "device_title").contains(needle) || _lower(t, "track").contains(needle);
}

int _int(const QVariantMap &q, const QString &key, int fallback)
{
    bool ok = false;
    const int v = q.value(key).toString().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

namespace DemoRepairs {

QDate today()
{
    return QDate(2025, 6, 2);
}

QVariantList technicians()
{
    QVariantList out;
    for (const Tech &t : kTechs)
        out.append(QVariantMap{{"u_id", t.id}, {"u_name", QString::fromUtf8(t.name)}});
    return out;
}

QList<QVariantMap> tickets(int count)
{
    Lcg rng{20250602u};
    QList<QVariantMap> out;
    out.reserve(count);
    const QDateTime now(today(), QTime(10, 0));
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + count - i; // newest first, as received
        int roll = rng.below(100);
        int s = 0;
        while (roll >= kWeights.at(s)) {
            roll -= kWeights.at(s);
            ++s;
        }
        // Older tickets are mostly settled; a few stay open (and overdue).
        const int ageDays = i * 40 / 24 / std::max(1, count / 320);
        if (ageDays > 12 && s < 4 && rng.below(10) != 0)
            s = 6;
        const QString status = kStatuses.at(s);
        // Received over the last ~18 months, newer tickets first.
        const QDateTime created = now.addSecs(-qint64(i) * 3600 * 40 / std::max(1, count / 320)
                                              - rng.below(3600 * 6));
        const QDateTime due = created.addDays(1 + rng.below(6)).addSecs(3600 * rng.below(8));
        const bool closed = status == "delivered" || status == "cancelled" || status == "rejected"
                            || status == "unrepairable";
        const double total = 15 + rng.below(90) * 5 + (rng.below(4) == 0 ? 0.5 : 0);
        double paid = 0;
        if (status == "delivered")
            paid = rng.below(6) == 0 ? total - 10 : total;
        else if (rng.below(3) == 0)
            paid = std::min(total, double(10 * (1 + rng.below(5))));
        QVariant client;
        if (i % 23 != 7) {
            const int n = rng.below(int(kNames.size()));
            client = QVariantMap{{"id", 500 + n},
                                 {"name", kNames.at(n)},
                                 {"phone", QStringLiteral("+1 555 %1").arg(1000 + n * 37, 4, 10, QChar('0'))},
                                 {"address", ""}};
        } else {
            client = QVariant(); // walk-in without a customer record
        }
        QVariantMap tech;
        const int techPick = rng.below(int(kTechs.size()) + 1);
        if (techPick < kTechs.size())
            tech = {{"id", kTechs.at(techPick).id}, {"name", QString::fromUtf8(kTechs.at(techPick).name)}};
        const QString device = i % 29 == 5 ? QString() : kDevices.at(rng.below(int(kDevices.size())));
        out.append(QVariantMap{
            {"r_id", id},
            {"track", QStringLiteral("MV-%1").arg(24000 + id)},
            {"status", status},
            {"is_overdue", !closed && due.date() < today()},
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
        if (from.isValid() && to.isValid()) {
            const QDate day = QDate::fromString(t.value("created").toString().left(10), "yyyy-MM-dd");
            if (day < from || day > to)
                continue;
        }
        ++base;
        const QString s = t.value("status").toString();
        const bool isLate = t.value("is_overdue").toBool();
        perStatus[s] += 1;
        late += isLate ? 1 : 0;
        if ((overdue && !isLate) || (!overdue && !status.isEmpty() && s != status))
            continue;
        out.shown.append(i);
    }
    out.counts = {{"all", base}, {"overdue", late}};
    for (const QString &s : kStatuses)
        out.counts.insert(s, perStatus.value(s));
    const QString sort = query.value("sort").toString();
    if (sort == "oldest")
        std::reverse(out.shown.begin(), out.shown.end());
    else if (sort == "due")
        std::stable_sort(out.shown.begin(), out.shown.end(), [&all](int a, int b) {
            return all.at(a).value("due_at").toString() < all.at(b).value("due_at").toString();
        });
    return out;
}

QVariantMap pageOf(const QList<QVariantMap> &all, const Selection &sel, const QVariantMap &query)
{
    const int limit = std::clamp(_int(query, "limit", 25), 1, 200);
    const int total = int(sel.shown.size());
    const int pages = std::max(1, (total + limit - 1) / limit);
    const int page = std::clamp(_int(query, "page", 1), 1, pages + 1);
    QVariantList data;
    for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
        data.append(all.at(sel.shown.at(i)));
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
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        key += it.key() + u'=' + it.value().toString() + u'&';
    return key;
}
// A status change the demo service accepts (one that ends a repair needs the closing
// figures), written into its ticket with what was paid.
bool applyStatusChange(QList<QVariantMap> &all, const QVariantMap &body)
{
    const int id = body.value("repair_id").toInt();
    const QString status = body.value("status").toString();
    const bool ends = status == "cancelled" || status == "rejected" || status == "unrepairable";
    if (!kStatuses.contains(status) || (ends && !body.contains("close_fee") && !body.contains("close_skip")))
        return false;
    for (QVariantMap &t : all) {
        if (t.value("r_id").toInt() != id)
            continue;
        t.insert("status", status);
        const double total = t.value("total").toDouble();
        double paid = t.value("paid").toDouble();
        if (body.contains("pay_full"))
            paid = total;
        else if (body.contains("pay_now"))
            paid = std::min(total, paid + body.value("pay_now").toDouble());
        t.insert("paid", paid);
        t.insert("remaining", total - paid);
        if (status == "delivered" || status == "cancelled")
            t.insert("is_overdue", false);
        return true;
    }
    return false;
}
} // namespace

QVariantMap listAnswer(const QList<QVariantMap> &all, const QVariantMap &query)
{
    return pageOf(all, selectTickets(all, query), query);
}

void install(TestService &service, int count)
{
    struct State
    {
        QList<QVariantMap> all;
        QHash<QString, Selection> selections;
        qsizetype seen = 0; // recorded requests already looked at
    };
    auto state = std::make_shared<State>();
    state->all = tickets(count);
    TestService *s = &service;
    service.on("repairs_list", [state, s](const RecordedRequest &r) {
        // Status changes accepted since the last list request show in the list.
        for (; state->seen < s->requests.size(); ++state->seen) {
            const RecordedRequest &w = s->requests.at(state->seen);
            if (w.endpoint == QLatin1String("repairs_update_status") && applyStatusChange(state->all, w.json()))
                state->selections.clear();
        }
        const QString key = selectionKey(r.query);
        auto it = state->selections.find(key);
        if (it == state->selections.end())
            it = state->selections.insert(key, selectTickets(state->all, r.query));
        return TestReply::json(pageOf(state->all, *it, r.query));
    });
    service.on("lookup_repair_form", TestReply::ok({{"technicians", technicians()}}));
}

} // namespace DemoRepairs

/*
 * Keeps a notification inbox in memory and answers the requests that list, poll, mark, delete,
 * test and configure it. Entries are stored in English with their parameters and worded at each
 * request through say(), so one inbox can serve different languages. The replies reach the entries
 * through Inbox::list(), which first adds the bookings that have come due, so ids and counts can
 * grow between two calls. install() creates the inbox and hands it to the handlers; reset()
 * refills it from the repair desk and puts push mode, mutes and store settings back to their
 * starting values.
 */
#include "support/demo_notifications.h"

#include "support/demo_words.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {
// The demo's own words of this inbox, by English text: Arabic, Turkish, French, German.
const QHash<QString, QStringList> &words()
{
    // The four texts of a row are picked by position, so a row needs all four, in the order of
    // kColumns. The key has to match the English text given to say() letter for letter, @names
    // included, or the row isn't found.
    static const QHash<QString, QStringList> w{
        {"Repair assigned to you", {"تم إسناد إصلاح إليك", "Size bir onarım atandı", "Réparation qui vous est assignée", "Ihnen zugewiesene Reparatur"}},
        {"Status changed", {"تغيرت الحالة", "Durum değişti", "Statut modifié", "Status geändert"}},
        {"Repair overdue", {"إصلاح متأخر", "Geciken onarım", "Réparation en retard", "Reparatur überfällig"}},
        {"New repair", {"إصلاح جديد", "Yeni onarım", "Nouvelle réparation", "Neue Reparatur"}},
        {"Device sold", {"تم بيع جهاز", "Cihaz satıldı", "Appareil vendu", "Gerät verkauft"}},
        {"Expense added", {"أضيف مصروف", "Gider eklendi", "Dépense ajoutée", "Ausgabe erfasst"}},
        {"Your day in numbers", {"يومك بالأرقام", "Gününüz rakamlarla", "Votre journée en chiffres", "Ihr Tag in Zahlen"}},
        {"New sign-in to your account", {"تسجيل دخول جديد إلى حسابك", "Hesabınıza yeni giriş", "Nouvelle connexion à votre compte", "Neue Anmeldung bei Ihrem Konto"}},
        {"A new version is ready", {"إصدار جديد جاهز", "Yeni sürüm hazır", "Une nouvelle version est prête", "Eine neue Version ist bereit"}},
        {"20% off the yearly plan", {"خصم 20% على الخطة السنوية", "Yıllık planda %20 indirim", "20 % sur l'offre annuelle", "20 % Rabatt auf das Jahresabo"}},
        {"Short maintenance tonight", {"صيانة قصيرة الليلة", "Bu gece kısa bakım", "Courte maintenance ce soir", "Kurze Wartung heute Nacht"}},
        {"Test notification", {"إشعار تجريبي", "Test bildirimi", "Notification de test", "Testbenachrichtigung"}},
        {"Shop anniversary", {"ذكرى افتتاح المتجر", "Dükkan yıl dönümü", "Anniversaire de la boutique", "Jubiläum des Ladens"}},
        {"@device is now in progress", {"@device قيد الإصلاح الآن", "@device şimdi onarımda", "@device est en cours", "@device ist in Arbeit"}},
        {"@device was due yesterday", {"كان موعد @device أمس", "@device dün teslim edilmeliydi", "@device était dû hier", "@device war gestern fällig"}},
        {"@device for @name", {"@device لـ @name", "@name için @device", "@device pour @name", "@device für @name"}},
        {"iPhone 12 sold for $420", {"بيع iPhone 12 بمبلغ $420", "iPhone 12, $420'a satıldı", "iPhone 12 vendu 420 $", "iPhone 12 für 420 $ verkauft"}},
        {"Rent: $600", {"الإيجار: $600", "Kira: $600", "Loyer : 600 $", "Miete: 600 $"}},
        {"12 repairs, $1,340 taken in", {"12 إصلاحاً، $1,340 مقبوضة", "12 onarım, $1,340 tahsilat", "12 réparations, 1 340 $ encaissés", "12 Reparaturen, 1.340 $ eingenommen"}},
        {"Mac · Safari, Istanbul", {"ماك · سفاري، إسطنبول", "Mac · Safari, İstanbul", "Mac · Safari, Istanbul", "Mac · Safari, Istanbul"}},
        {"Morvelta 2.2 brings faster printing", {"Morvelta 2.2 تطبع أسرع", "Morvelta 2.2 daha hızlı yazdırıyor", "Morvelta 2.2 imprime plus vite", "Morvelta 2.2 druckt schneller"}},
        {"Until Friday only", {"حتى يوم الجمعة فقط", "Sadece cumaya kadar", "Jusqu'à vendredi seulement", "Nur bis Freitag"}},
        {"02:00–02:30, the app may be slow", {"02:00–02:30، قد يكون التطبيق بطيئاً", "02:00–02:30 arası uygulama yavaş olabilir", "02:00–02:30, l'appli peut être lente", "02:00–02:30 kann die App langsam sein"}},
        {"It works on this computer", {"الإشعارات تعمل على هذا الحاسوب", "Bu bilgisayarda çalışıyor", "Cela fonctionne sur cet ordinateur", "Es funktioniert auf diesem Computer"}},
        {"Three years of repairs, thank you", {"ثلاث سنوات من الإصلاحات، شكراً لكم", "Üç yıllık onarım, teşekkürler", "Trois ans de réparations, merci", "Drei Jahre Reparaturen, danke"}},
        {"Device token expired", {"انتهت صلاحية رمز الجهاز", "Cihaz belirteci süresi doldu", "Jeton de l'appareil expiré", "Geräte-Token abgelaufen"}},
        // The settings catalogue.
        {"New repairs", {"إصلاحات جديدة", "Yeni onarımlar", "Nouvelles réparations", "Neue Reparaturen"}},
        {"Assigned to me", {"مسندة إليّ", "Bana atananlar", "Qui me sont assignées", "Mir zugewiesen"}},
        {"Status changes", {"تغييرات الحالة", "Durum değişiklikleri", "Changements de statut", "Statusänderungen"}},
        {"Ready for pickup", {"جاهزة للاستلام", "Teslime hazır", "Prêtes à retirer", "Abholbereit"}},
        {"Overdue repairs", {"إصلاحات متأخرة", "Geciken onarımlar", "Réparations en retard", "Überfällige Reparaturen"}},
        {"Bookings from the site", {"حجوزات من الموقع", "Siteden randevular", "Réservations du site", "Buchungen über die Seite"}},
        {"Low stock", {"مخزون منخفض", "Düşük stok", "Stock bas", "Niedriger Bestand"}},
        {"Devices sold", {"أجهزة مباعة", "Satılan cihazlar", "Appareils vendus", "Verkaufte Geräte"}},
        {"Expenses", {"المصاريف", "Giderler", "Dépenses", "Ausgaben"}},
        {"Daily summary", {"الملخص اليومي", "Günlük özet", "Résumé du jour", "Tagesübersicht"}},
        {"Sign-ins", {"تسجيلات الدخول", "Girişler", "Connexions", "Anmeldungen"}},
        {"Offers", {"العروض", "Teklifler", "Offres", "Angebote"}},
        {"Repairs", {"الإصلاحات", "Onarımlar", "Réparations", "Reparaturen"}},
        {"Stock", {"المخزون", "Stok", "Stock", "Bestand"}},
        {"Sales & expenses", {"المبيعات والمصاريف", "Satış ve giderler", "Ventes et dépenses", "Verkäufe und Ausgaben"}},
        {"Cashier", {"أمين الصندوق", "Kasiyer", "Caissier", "Kassierer"}},
        {"Technician", {"فني", "Teknisyen", "Technicien", "Techniker"}},
        {"When a repair is added at the counter or booked online", {"عند إضافة إصلاح في المتجر أو حجزه عبر الإنترنت", "Tezgâhta eklenen veya internetten alınan onarımlar", "Quand une réparation est ajoutée ou réservée en ligne", "Wenn eine Reparatur angelegt oder online gebucht wird"}},
        {"When a repair moves to another status", {"عند انتقال الإصلاح إلى حالة أخرى", "Onarım başka bir duruma geçtiğinde", "Quand une réparation change de statut", "Wenn eine Reparatur den Status wechselt"}},
        {"When a device is ready for the customer", {"عندما يصبح الجهاز جاهزاً للعميل", "Cihaz müşteriye hazır olduğunda", "Quand un appareil est prêt pour le client", "Wenn ein Gerät für den Kunden bereit ist"}},
        {"Every morning for repairs past their date", {"كل صباح للإصلاحات المتأخرة", "Her sabah tarihi geçen onarımlar için", "Chaque matin pour les réparations en retard", "Jeden Morgen für überfällige Reparaturen"}},
        {"When a part falls below its minimum", {"عندما تنخفض قطعة عن حدها الأدنى", "Bir parça asgari seviyenin altına düştüğünde", "Quand une pièce passe sous son minimum", "Wenn ein Teil unter sein Minimum fällt"}},
        {"When a used device is sold", {"عند بيع جهاز مستعمل", "İkinci el cihaz satıldığında", "Quand un appareil d'occasion est vendu", "Wenn ein Gebrauchtgerät verkauft wird"}},
        {"When an expense is recorded", {"عند تسجيل مصروف", "Bir gider kaydedildiğinde", "Quand une dépense est enregistrée", "Wenn eine Ausgabe erfasst wird"}},
        {"The day's figures at closing time", {"أرقام اليوم عند الإغلاق", "Kapanışta günün rakamları", "Les chiffres du jour à la fermeture", "Die Zahlen des Tages zum Ladenschluss"}},
    };
    return w;
}

// The position here is the column in words(): ar is 0, de is 3. Another language needs an entry
// here and one more text in each row.
const QStringList kColumns{"ar", "tr", "fr", "de"};

QString say(const QString &lang, const QString &english, const QList<std::pair<QString, QString>> &params = {})
{
    const qsizetype column = kColumns.indexOf(lang);
    const auto it = words().constFind(english);
    // English gives column -1, and some texts, such as "Repair ready", have no row here; both
    // cases are left to DemoWords::say().
    if (column < 0 || it == words().cend())
        return DemoWords::say(lang, english, params);
    QString text = it->at(column);
    // Swapped as plain text: for de, "@device is now in progress" with device "iPhone 12" becomes
    // "iPhone 12 ist in Arbeit". A name that begins another, as n begins name, would also hit the
    // longer one, so such a pair needs the longer name first in params.
    for (const auto &[name, value] : params)
        text.replace(u'@' + name, value);
    return text;
}

// One notification as stored. title and body are the English keys for say(); params fill the body
// alone, because the replies word the title without them.
struct Entry
{
    qint64 id;
    QString type;
    QString level;
    QString title; // English, worded per request
    QString body;
    QList<std::pair<QString, QString>> params;
    QVariantMap data;
    QDateTime at;
    bool read;
    int picture = 0; // 0: none, else the demo picture of that number
};

// The filter an entry belongs to.
QString filterOf(const QString &type)
{
    // The names returned here are also the group keys in settingsReply(). A type that isn't
    // listed, such as announcement, gets an empty filter, so it appears in the full list and,
    // while unread, under unread, but in none of the groups.
    if (type.startsWith(QLatin1String("repair_")) || type == QLatin1String("booking_new"))
        return QStringLiteral("repairs");
    if (type == QLatin1String("low_stock"))
        return QStringLiteral("stock");
    if (type == QLatin1String("trading_sold") || type == QLatin1String("expense_added") || type == QLatin1String("daily_summary"))
        return QStringLiteral("sales");
    if (type == QLatin1String("security_login"))
        return QStringLiteral("account");
    if (type == QLatin1String("update") || type == QLatin1String("offer") || type == QLatin1String("maintenance")
        || type == QLatin1String("test"))
        return QStringLiteral("system");
    return {};
}

// Draws a 640 by 280 banner in memory, so no image file is needed. Just the parity of n matters: 1
// and 3 give the same green picture, 2 and 4 the same blue to orange one.
QByteArray picturePng(int n)
{
    QImage img(640, 280, QImage::Format_RGB32);
    const QColor a = n % 2 ? QColor("#0F5C4A") : QColor("#2F4F8F");
    const QColor b = n % 2 ? QColor("#B8E04A") : QColor("#F2A541");
    QPainter p(&img);
    QLinearGradient g(0, 0, 640, 280);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(480, 90), 120, 120);
    p.drawEllipse(QPointF(140, 230), 80, 80);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

struct Settings
{
    QStringList mute;
};

// The entries and settings shared by the handlers. Ids rise from the front of m_list to the back,
// which nextId() and the newest-first loops depend on, so a new entry has to go at the end.
// Inbox::reset() leaves pushMode, mute and store alone; DemoNotifications::reset() sets those.
class Inbox
{
public:
    // reset() reads the desk at once, so desk must not be null and needs its tickets by now.
    explicit Inbox(std::shared_ptr<DemoRepairs::Desk> desk) : m_desk(std::move(desk)) { reset(); }

    void reset()
    {
        // The clock and m_added restart together, because list() compares the two to see how many
        // bookings are owed.
        m_started.start();
        m_added = 0;
        m_list.clear();
        m_bookings.clear();
        const QDateTime now = QDateTime::currentDateTime();
        const auto ago = [&now](qint64 minutes) { return now.addSecs(-60 * minutes); };
        qint64 id = 100;
        QVariantMap ready, progress, overdue, any;
        // Picks the first fitting ticket for each kind of entry. The else-if chain gives a ticket
        // one role at most: an overdue ticket in progress fills progress if that is still free,
        // and overdue otherwise. any is outside the chain, so it may be the same ticket as one of
        // the others.
        for (const QVariantMap &t : std::as_const(m_desk->tickets)) {
            const QString status = t.value("status").toString();
            const bool client = !t.value("client").toMap().isEmpty();
            if (status == "ready" && client && ready.isEmpty())
                ready = t;
            else if (status == "progress" && progress.isEmpty())
                progress = t;
            else if (t.value("is_overdue").toBool() && overdue.isEmpty())
                overdue = t;
            if (client && any.isEmpty())
                any = t;
            if (status == "pending")
                m_bookings.append(t.value("r_id").toLongLong());
        }
        // The order matters: overdue falls back to progress, so progress must have had its own
        // fallback first.
        if (progress.isEmpty())
            progress = any;
        if (overdue.isEmpty())
            overdue = progress;
        const auto repair = [](const QVariantMap &t) { return QVariantMap{{"go", "repair"}, {"id", t.value("r_id")}}; };
        const auto device = [](const QVariantMap &t) { return t.value("device_title").toString(); };
        const auto client = [](const QVariantMap &t) { return t.value("client").toMap().value("name").toString(); };
        const QVariantMap part = m_desk->stock.value(0).toMap();
        // Oldest first; the list shows the newest first.
        m_list = {
            {++id, "maintenance", "warning", "Short maintenance tonight", "02:00–02:30, the app may be slow", {}, {}, ago(4 * 1440), true},
            {++id, "offer", "info", "20% off the yearly plan", "Until Friday only", {}, {{"go", "url"}, {"url", "https://morvelta.app/pricing"}}, ago(3 * 1440 + 30), true, 2},
            {++id, "announcement", "info", "Shop anniversary", "Three years of repairs, thank you", {}, {}, ago(2 * 1440 + 200), true},
            {++id, "daily_summary", "success", "Your day in numbers", "12 repairs, $1,340 taken in", {}, {{"go", "reports"}}, ago(1440 + 300), true},
            {++id, "expense_added", "info", "Expense added", "Rent: $600", {}, {{"go", "expenses"}}, ago(1440 + 120), true},
            {++id, "trading_sold", "success", "Device sold", "iPhone 12 sold for $420", {}, {{"go", "trading"}}, ago(1440 + 30), false},
            {++id, "security_login", "danger", "New sign-in to your account", "Mac · Safari, Istanbul", {}, {}, ago(600), false},
            {++id, "update", "info", "A new version is ready", "Morvelta 2.2 brings faster printing", {}, {{"go", "update"}}, ago(420), true, 1},
            {++id, "repair_overdue", "danger", "Repair overdue", "@device was due yesterday", {{"device", device(overdue)}}, repair(overdue), ago(300), false},
            {++id, "repair_status", "info", "Status changed", "@device is now in progress", {{"device", device(progress)}}, repair(progress), ago(240), true},
            {++id, "repair_ready", "success", "Repair ready", "@device for @name is ready for pickup",
             {{"device", device(ready)}, {"name", client(ready)}}, repair(ready), ago(180), true},
            {++id, "repair_assigned", "info", "Repair assigned to you", "@device for @name", {{"device", device(any)}, {"name", client(any)}}, repair(any), ago(90), false},
            {++id, "low_stock", "warning", "Low stock", "@part: @n left",
             {{"part", part.value("part_name").toString()}, {"n", part.value("quantity").toString()}}, {{"go", "part"}}, ago(40), false},
            {++id, "repair_new", "info", "New repair", "@device for @name", {{"device", device(progress)}, {"name", client(progress)}}, repair(progress), ago(12), false},
        };
        // With a pending ticket there is one more entry, id 115, which makes seven unread. find()
        // may give null, and then the track and the repair id stay empty.
        if (!m_bookings.isEmpty()) {
            const QVariantMap *t = m_desk->find(m_bookings.first());
            m_list.append({++id, "booking_new", "info", "New repair booked", "Booking @track from the store site",
                           {{"track", t ? t->value("track").toString() : QString()}}, repair(t ? *t : QVariantMap()), ago(3), false});
        }
    }

    // The entries, oldest first; one more booking for every minute since the start.
    QList<Entry> &list()
    {
        // Counts whole minutes: nothing is due at 59,999 ms, three bookings are at 180,000 ms.
        // After a pause all that are owed arrive in one call, stamped with the current time. At 80
        // entries the loop stops without raising m_added, so the rest follow once entries are
        // deleted.
        const qint64 due = m_started.elapsed() / 60000;
        while (m_added < due && m_list.size() < 80 && !m_bookings.isEmpty()) {
            // Goes round the pending tickets: with three of them, the fourth booking is for the
            // first ticket again.
            const qint64 rid = m_bookings.at(m_added % m_bookings.size());
            // Raised before the lookup, so a ticket that is gone uses up its minute; otherwise the
            // continue below would retry the same one without end.
            ++m_added;
            const QVariantMap *t = m_desk->find(rid);
            if (!t)
                continue;
            m_list.append({nextId(), "booking_new", "info", "New repair booked", "Booking @track from the store site",
                           {{"track", t->value("track").toString()}}, {{"go", "repair"}, {"id", rid}},
                           QDateTime::currentDateTime(), false});
        }
        return m_list;
    }

    // The last entry has the highest id because entries are appended in id order. An empty list
    // starts at 1.
    qint64 nextId() const { return m_list.isEmpty() ? 1 : m_list.last().id + 1; }

    // Counts through list(), so asking for the number may itself append bookings and invalidate
    // iterators into m_list. The reply functions therefore call it after their loops.
    int unread()
    {
        int n = 0;
        for (const Entry &e : list())
            n += e.read ? 0 : 1;
        return n;
    }

    // One entry as the list request sends it. data and image are left out when there is nothing to
    // send, and created is local time without a zone.
    QVariantMap row(const Entry &e, const QString &lang, const QString &host) const
    {
        QVariantMap m{{"id", e.id},
                      {"type", e.type},
                      {"level", e.level},
                      {"title", say(lang, e.title)},
                      {"body", say(lang, e.body, e.params)},
                      {"created", e.at.toString("yyyy-MM-dd HH:mm:ss")},
                      {"read", e.read ? 1 : 0}};
        if (!e.data.isEmpty())
            m.insert("data", e.data);
        if (e.picture > 0)
            m.insert("image", QStringLiteral("http://%1/app/api_mobile/demo_picture.php?n=%2").arg(host).arg(e.picture));
        return m;
    }

    std::shared_ptr<DemoRepairs::Desk> m_desk;
    QList<Entry> m_list;
    QList<qint64> m_bookings;
    qint64 m_added = 0;
    QElapsedTimer m_started;
    // Takes inapp, sent or failed. It decides push_server in the replies and the result that
    // test() reports.
    QString pushMode;
    QHash<QString, QStringList> mute; // by account token
    QVariantMap store;
};

std::shared_ptr<Inbox> g_inbox;

QString host(const RecordedRequest &r)
{
    const QByteArray h = r.header("host");
    return h.isEmpty() ? QStringLiteral("127.0.0.1") : QString::fromLatin1(h);
}

TestReply listReply(Inbox &inbox, const RecordedRequest &r)
{
    const QString lang = DemoWords::language(r);
    const QString filter = r.query.value("filter").toString();
    // A missing or unreadable number reads as 0, so page becomes 1 and limit is raised to 1.
    const int page = std::max(1, r.query.value("page").toInt());
    const int limit = std::clamp(r.query.value("limit").toInt(), 1, 100);
    QVariantList rows;
    const auto &list = inbox.list();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        // unread looks at the flag alone, an empty filter and all let every entry through, and
        // another value has to equal the entry's filterOf().
        if (filter == "unread" ? it->read : (!filter.isEmpty() && filter != "all" && filterOf(it->type) != filter))
            continue;
        rows.append(inbox.row(*it, lang, host(r)));
    }
    const int total = int(rows.size());
    // total counts the rows left after filtering. With 14 rows and a limit of 5, pages is (14 + 4)
    // / 5 = 3 and page 3 holds the last four. No rows still give one page, and a page past the end
    // gives empty data.
    const int pages = std::max(1, (total + limit - 1) / limit);
    return TestReply::ok({{"data", rows.mid((page - 1) * limit, limit)},
                          {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", total}}},
                          {"unread", inbox.unread()}});
}

// Answers a poll: latest holds up to ten unread entries above since_id, newest first, and last_id
// can be sent as the next since_id. Right after reset(), since_id 112 gives 114 and 113, with 115
// ahead of them if there was a pending ticket.
TestReply unreadReply(Inbox &inbox, const RecordedRequest &r)
{
    const QString lang = DemoWords::language(r);
    const qint64 since = r.query.value("since_id").toLongLong();
    QVariantList latest;
    qint64 last = 0;
    const auto &list = inbox.list();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        // Read entries count here too and the loop doesn't stop at ten, so last_id is the highest
        // id in the inbox, or 0 when it is empty.
        last = std::max(last, it->id);
        if (it->id > since && !it->read && latest.size() < 10)
            latest.append(QVariantMap{{"id", it->id},
                                      {"title", say(lang, it->title)},
                                      {"body", say(lang, it->body, it->params)},
                                      {"data", it->data}});
    }
    return TestReply::ok({{"unread", inbox.unread()}, {"last_id", last}, {"latest", latest}});
}

TestReply readReply(Inbox &inbox, const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const bool remove = body.value("delete").toInt() == 1;
    const bool all = body.value("all").toInt() == 1;
    QSet<qint64> ids;
    for (const QVariant &v : body.value("ids").toList())
        ids.insert(v.toLongLong());
    // A body that names no entries is refused instead of being taken as all, so it can't mark or
    // delete the whole inbox by accident. Ids that aren't in the inbox are passed over without an
    // error.
    if (!all && ids.isEmpty())
        return TestReply::refusal("invalid_request", 422);
    auto &list = inbox.list();
    // Runs from the back because removeAt() moves the later entries down; a forward loop would
    // skip the one after each removal.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (!all && !ids.contains(list.at(i).id))
            continue;
        if (remove)
            list.removeAt(i);
        else
            list[i].read = true;
    }
    return TestReply::ok({{"unread", inbox.unread()}});
}

// --- settings ---

QVariantMap type(const QString &lang, const char *key, const char *label, const char *group, bool store,
                 const char *desc = "", bool locked = false, bool roles = true, bool tech = false)
{
    // type and group are fixed codes, while label and desc are worded for the language. group has
    // to be one of the keys in the groups list of settingsReply().
    return {{"type", key},         {"label", say(lang, label)}, {"group", group},      {"store", store},
            {"locked", locked},    {"desc", say(lang, desc)},   {"has_roles", roles},  {"has_tech", tech}};
}

QVariantMap settingsReply(Inbox &inbox, const RecordedRequest &r)
{
    const QString lang = DemoWords::language(r);
    const QString token = QString::fromLatin1(r.header("x-auth-token"));
    // Decides both whether the store map is sent and whether settings() accepts a new one.
    const bool owner = token.startsWith(QLatin1String("demo-token")) || token.startsWith(QLatin1String("demo-new"));
    // The types with store set are the ones firstStore() has settings for, and those with has_tech
    // are the ones given a tech value there, so a change to one list needs the same change in the
    // other.
    const QVariantList types{
        type(lang, "repair_new", "New repairs", "repairs", true, "When a repair is added at the counter or booked online", false, true, true),
        type(lang, "repair_assigned", "Assigned to me", "repairs", false, "", true),
        type(lang, "repair_status", "Status changes", "repairs", true, "When a repair moves to another status", false, true, true),
        type(lang, "repair_ready", "Ready for pickup", "repairs", true, "When a device is ready for the customer", true, true, true),
        type(lang, "repair_overdue", "Overdue repairs", "repairs", true, "Every morning for repairs past their date"),
        type(lang, "booking_new", "Bookings from the site", "repairs", false),
        type(lang, "low_stock", "Low stock", "stock", true, "When a part falls below its minimum"),
        type(lang, "trading_sold", "Devices sold", "sales", true, "When a used device is sold", false, false),
        type(lang, "expense_added", "Expenses", "sales", true, "When an expense is recorded", false, false),
        type(lang, "daily_summary", "Daily summary", "sales", true, "The day's figures at closing time", false, true),
        type(lang, "security_login", "Sign-ins", "account", false, "", true),
        type(lang, "offer", "Offers", "system", false),
    };
    const QVariantList groups{QVariantMap{{"key", "repairs"}, {"label", say(lang, "Repairs")}},
                              QVariantMap{{"key", "stock"}, {"label", say(lang, "Stock")}},
                              QVariantMap{{"key", "sales"}, {"label", say(lang, "Sales & expenses")}},
                              QVariantMap{{"key", "account"}, {"label", DemoWords::app(lang, "notif.f_account")}},
                              QVariantMap{{"key", "system"}, {"label", "Morvelta"}}};
    const QVariantList roles{QVariantMap{{"key", "cashier"}, {"label", say(lang, "Cashier")}},
                             QVariantMap{{"key", "technician"}, {"label", say(lang, "Technician")}}};
    QVariantMap reply{{"types", types},
                      {"roles", roles},
                      {"groups", groups},
                      {"can_edit_store", owner},
                      {"mute", QVariantList(inbox.mute.value(token).cbegin(), inbox.mute.value(token).cend())},
                      {"push_server", inbox.pushMode != QLatin1String("inapp")}};
    if (owner)
        reply.insert("store", inbox.store);
    return reply;
}

TestReply settings(Inbox &inbox, const RecordedRequest &r)
{
    if (r.method == QLatin1String("POST")) {
        const QVariantMap body = r.json();
        const QString token = QString::fromLatin1(r.header("x-auth-token"));
        // The sent list replaces the old one, so a body without mute clears it for this token.
        QStringList mute;
        for (const QVariant &v : body.value("mute").toList())
            mute.append(v.toString());
        inbox.mute.insert(token, mute);
        if (body.contains("store")) {
            // Takes the answer from settingsReply(), so the rule for editing stays in one place
            // and agrees with the can_edit_store the client is told.
            if (!settingsReply(inbox, r).value("can_edit_store").toBool())
                return TestReply::refusal("forbidden", 403);
            // Replaces the whole map: a type left out of the body loses its settings instead of
            // keeping the old ones.
            inbox.store = body.value("store").toMap();
        }
    }
    return TestReply::ok(settingsReply(inbox, r));
}

TestReply test(Inbox &inbox, const RecordedRequest &r)
{
    const QString lang = DemoWords::language(r);
    // Added whatever the push mode is, so the inbox shows the entry even when the push is reported
    // as failed. The object of a call is evaluated before its arguments, so list() runs ahead of
    // nextId() and bookings that are due take the lower ids.
    inbox.list().append({inbox.nextId(), "test", "success", "Test notification", "It works on this computer", {}, {},
                         QDateTime::currentDateTime(), false});
    if (inbox.pushMode == QLatin1String("sent"))
        return TestReply::ok({{"push_server", true}, {"sent", 1}});
    if (inbox.pushMode == QLatin1String("failed"))
        return TestReply::ok({{"push_server", true}, {"sent", 0}, {"error", say(lang, "Device token expired")}});
    return TestReply::ok({{"push_server", false}, {"sent", 0}});
}

QVariantMap firstStore()
{
    // tech is written whenever a value is given, even 0, as for repair_status. Left out, it is an
    // invalid QVariant and the key is missing from the map.
    const auto on = [](bool v, const QVariantList &roles = {}, QVariant tech = {}) {
        QVariantMap m{{"on", v ? 1 : 0}, {"roles", roles}};
        if (tech.isValid())
            m.insert("tech", tech);
        return m;
    };
    // trading_sold and expense_added carry no roles, in line with has_roles being false for them
    // in settingsReply().
    return {{"repair_new", on(true, {"cashier"}, 1)},
            {"repair_status", on(true, {}, 0)},
            {"repair_ready", on(true, {"cashier", "technician"}, 1)},
            {"repair_overdue", on(false, {"technician"})},
            {"low_stock", on(true, {"cashier"})},
            {"trading_sold", QVariantMap{{"on", true}}},
            {"expense_added", QVariantMap{{"on", 0}}},
            {"daily_summary", on(true, {})}};
}
} // namespace

namespace DemoNotifications {

void reset()
{
    if (!g_inbox)
        return;
    g_inbox->reset();
    // Read again at each reset, so a mode chosen through demo_push_mode gives way to the
    // environment's, or to inapp when the variable is unset.
    g_inbox->pushMode = qEnvironmentVariable("MORVELTA_DEMO_PUSH", QStringLiteral("inapp"));
    g_inbox->mute.clear();
    g_inbox->store = firstStore();
}

void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk)
{
    g_inbox = std::make_shared<Inbox>(desk);
    reset();
    // The handlers hold their own shared pointer, so an earlier service keeps its inbox when a
    // later install() replaces g_inbox. reset() then acts on the newer one.
    auto inbox = g_inbox;
    s.on("notifications_unread", [inbox](const RecordedRequest &r) { return unreadReply(*inbox, r); });
    s.on("notifications_list", [inbox](const RecordedRequest &r) { return listReply(*inbox, r); });
    s.on("notifications_read", [inbox](const RecordedRequest &r) { return readReply(*inbox, r); });
    s.on("notifications_settings", [inbox](const RecordedRequest &r) { return settings(*inbox, r); });
    s.on("notifications_test", [inbox](const RecordedRequest &r) { return test(*inbox, r); });
    s.on("demo_push_mode", [inbox](const RecordedRequest &r) {
        const QString mode = r.query.value("mode").toString();
        // An unknown or missing mode changes nothing and the reply gives the current one, so a
        // call without mode just reads it.
        if (mode == "inapp" || mode == "sent" || mode == "failed")
            inbox->pushMode = mode;
        return TestReply::ok({{"mode", inbox->pushMode}});
    });
    s.on("demo_picture", [](const RecordedRequest &r) {
        return TestReply::raw(picturePng(std::max(1, r.query.value("n").toInt())), "image/png");
    });
    s.on("devices_register", [inbox](const RecordedRequest &) {
        // Registering stores nothing about the device; the reply gives the push state and the
        // unread count.
        return TestReply::ok({{"push_server", inbox->pushMode != QLatin1String("inapp")}, {"unread", inbox->unread()}});
    });
}

} // namespace DemoNotifications

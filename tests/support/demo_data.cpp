#include "support/demo_data.h"

#include "support/demo_repairs.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace DemoData {

namespace {
const QByteArray kOwnerToken = "demo-token:1";
const QByteArray kStaffToken = "demo-staff:2";

QVariantMap allPermissions()
{
    QVariantMap p;
    for (const char *name : {"trading", "finance", "inventory", "purchases", "settings", "repairs_add", "repairs_edit",
                             "repairs_delete", "debts", "customers", "sales", "users", "referral", "categories",
                             "templates", "reports", "lists", "invoices", "fault_presets", "expenses"})
        p.insert(QString::fromLatin1(name), true);
    return p;
}

// The profile answer fields (sign-in, "auth_me", staff and branch switches): the profile
// keys at the top level of the answer.
QVariantMap withProfile(QVariantMap answer, const QVariantMap &profile)
{
    for (auto it = profile.begin(); it != profile.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

int g_branch = 1001;

QVariantList branches()
{
    return {QVariantMap{{"s_code", 1001}, {"name", "Demo Repair Shop"}, {"current", g_branch == 1001}},
            QVariantMap{{"s_code", 1002}, {"name", "Demo Repair Shop - Harbour"}, {"current", g_branch == 1002}}};
}

QVariantMap staffProfile()
{
    return {{"user", QVariantMap{{"id", 2}, {"name", "Demo Technician"}, {"role", "technician"}}},
            {"store", QVariantMap{{"id", 1}, {"name", "Demo Repair Shop"}, {"s_code", g_branch}, {"currency", "USD"},
                                  {"calling_code", "+1"}}},
            {"permissions", QVariantMap{{"repairs_add", true}, {"repairs_edit", true}, {"customers", true}}},
            {"acting_owner", QVariantMap{{"id", 1}, {"name", "Demo Owner"}}}};
}
} // namespace

QVariantMap profile()
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Demo Owner"}, {"email", "owner@demo.test"}, {"role", "admin"}}},
            {"store", QVariantMap{{"id", 1}, {"name", "Demo Repair Shop"}, {"s_code", g_branch}, {"currency", "USD"},
                                  {"calling_code", "+1"}}},
            {"branches", branches()},
            {"permissions", allPermissions()},
            {"field_show", QVariantMap{}},
            {"warranty", QVariantMap{{"on", true}, {"days", 30}, {"approval", false}}},
            {"support", QVariantMap{{"email", "support@demo.test"}}}};
}

// ---------------------------------------------------------------------------------------------
// Repair parts, ticket printing and the print settings.
namespace {
QVariantMap fieldsOn(std::initializer_list<const char *> keys)
{
    QVariantMap m;
    for (const char *k : keys)
        m.insert(QString::fromLatin1(k), true);
    return m;
}

QVariantMap defaultPrintSettings()
{
    static const QVariantMap settings{
        {"regular",
         QVariantMap{{"paper", "roll80"}, {"width_mm", 80}, {"height_mm", 0}, {"margin_mm", 3}, {"font_scale", 100},
                     {"copies", 1},
                     {"fields", fieldsOn({"logo", "store_name", "store_phone", "store_address", "title", "track",
                                          "status", "created", "due", "client_name", "client_phone", "device",
                                          "serial", "fault_type", "problem", "total", "paid", "remaining",
                                          "warranty", "qr", "footer"})}}},
        {"thermal",
         QVariantMap{{"paper", "l62x100"}, {"width_mm", 62}, {"height_mm", 100}, {"margin_mm", 3}, {"copies", 1},
                     {"fields", fieldsOn({"store_name", "title", "track", "status", "created", "client_name",
                                          "client_phone", "device", "fault_type", "pass", "problem", "qr"})}}},
        {"label",
         QVariantMap{{"paper", "l50x30"}, {"width_mm", 50}, {"height_mm", 30}, {"margin_mm", 1.5}, {"copies", 1},
                     {"fields", fieldsOn({"store_name", "track", "client_name", "device", "qr", "barcode"})}}},
        {"scan", QVariantMap{{"action", "edit"}, {"phone", true}, {"usb", true}}}};
    return settings;
}
QVariantMap g_savedPrint;

QVariantMap printSettingsNow() { return g_savedPrint.isEmpty() ? defaultPrintSettings() : g_savedPrint; }

QVariantList g_stock{
    QVariantMap{{"part_id", 501}, {"part_name", "iPhone 13 screen (OLED)"}, {"part_category", "Screens"}, {"quantity", 4},
                {"unit_cost", 85.5}},
    QVariantMap{{"part_id", 502}, {"part_name", "iPhone 13 battery"}, {"part_category", "Batteries"}, {"quantity", 12},
                {"unit_cost", 22}},
    QVariantMap{{"part_id", 503}, {"part_name", "Galaxy S21 charging port"}, {"part_category", "Ports"},
                {"quantity", 0}, {"unit_cost", 9.75}},
    QVariantMap{{"part_id", 504}, {"part_name", "Screen protector 9H"}, {"part_category", ""}, {"quantity", 140},
                {"unit_cost", 1.2}}};

QByteArray demoLogo()
{
    QImage img(360, 120, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor("#0F5C4A"));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 120, 120), 28, 28);
    p.setBrush(QColor("#C8F169"));
    p.drawEllipse(QRectF(34, 34, 52, 52));
    // Shapes only: the standalone service has no fonts.
    p.setBrush(QColor("#0F5C4A"));
    p.drawRoundedRect(QRectF(140, 30, 200, 22), 11, 11);
    p.setBrush(QColor("#7A8F86"));
    p.drawRoundedRect(QRectF(140, 68, 140, 18), 9, 9);
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

QVariantMap printAnswer(const RecordedRequest &r)
{
    const int id = r.query.value("id").toInt();
    const bool ar = r.header("x-lang").startsWith("ar");
    const QString track = QStringLiteral("R24-%1").arg(id > 0 ? id : 123, 5, 10, QLatin1Char('0'));
    const QString host = QString::fromLatin1(r.header("host"));
    QVariantMap repair{{"track", track},
                       {"created", "2024-05-01 10:15"},
                       {"due", "2024-05-03 18:30"},
                       {"client_phone", "0770 123 4567"},
                       {"device", "iPhone 13 Pro"},
                       {"serial", "356789104455667"},
                       {"pass", "4711"},
                       {"total", 125},
                       {"paid", 25},
                       {"remaining", 100},
                       {"currency", "USD"}};
    QVariantMap store{{"phone", "+1 555 0100"}, {"logo_url", "http://" + host + "/app/api_mobile/demo_logo.php"}};
    QVariantMap labels;
    if (ar) {
        repair.insert({{"status_label", "قيد الإصلاح"}, {"client_name", "رنا حسن"}, {"fault_type", "شاشة"},
                       {"problem", "الشاشة مكسورة ولا تستجيب للمس"}, {"warranty", "30 يوم"}});
        store.insert({{"name", "مركز الهاتف التجريبي"}, {"address", "بغداد، شارع الصناعة"}});
        labels = {{"doc_title", "إيصال الإصلاح"}, {"ticket_title", "بطاقة الجهاز"},
                  {"scan_hint", "امسح لمتابعة الإصلاح"}, {"footer_default", "شكراً لثقتكم"},
                  {"fields", QVariantMap{{"status", "الحالة"}, {"created", "الاستلام"}, {"due", "التسليم"},
                                         {"client_name", "الزبون"}, {"client_phone", "الهاتف"}, {"device", "الجهاز"},
                                         {"serial", "الرقم التسلسلي"}, {"fault_type", "نوع العطل"},
                                         {"pass", "رمز القفل"}, {"problem", "العطل"}, {"total", "الإجمالي"},
                                         {"paid", "المدفوع"}, {"remaining", "المتبقي"}, {"warranty", "الضمان"}}}};
    } else {
        repair.insert({{"status_label", "In progress"}, {"client_name", "Rana Hassan"}, {"fault_type", "Screen"},
                       {"problem", "Cracked screen, touch does not respond"}, {"warranty", "30 days"}});
        store.insert({{"name", "Demo Repair Shop"}, {"address", "12 Industry Street"}});
        labels = {{"doc_title", "Repair receipt"}, {"ticket_title", "Device ticket"},
                  {"scan_hint", "Scan to track your repair"}, {"footer_default", "Thank you for your trust"},
                  {"fields", QVariantMap{{"status", "Status"}, {"created", "Received"}, {"due", "Due"},
                                         {"client_name", "Customer"}, {"client_phone", "Phone"}, {"device", "Device"},
                                         {"serial", "Serial"}, {"fault_type", "Fault"}, {"pass", "Passcode"},
                                         {"problem", "Problem"}, {"total", "Total"}, {"paid", "Paid"},
                                         {"remaining", "Remaining"}, {"warranty", "Warranty"}}}};
    }
    QVariantMap settings = printSettingsNow();
    settings.remove("scan");
    return {{"repair", repair},
            {"store", store},
            {"labels", labels},
            {"settings", settings},
            {"field_order", QVariantList{"logo", "store_name", "store_phone", "store_address", "title", "track",
                                         "status", "created", "due", "client_name", "client_phone", "device",
                                         "serial", "fault_type", "pass", "problem", "total", "paid", "remaining",
                                         "warranty", "qr", "barcode", "footer"}},
            {"dir", ar ? "rtl" : "ltr"},
            {"qr", "https://demo.morvelta.app/t/" + track},
            {"barcode", track},
            {"wa", QVariantMap{{"phone", "15550123456"}, {"text", "Your repair " + track + " is in progress."}}}};
}

TestReply repairsParts(const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString action = body.value("action").toString();
    if (action == "search") {
        const QString q = body.value("q").toString().trimmed().toLower();
        QVariantList items;
        for (const QVariant &v : g_stock) {
            const QVariantMap m = v.toMap();
            if (q.isEmpty() || m.value("part_name").toString().toLower().contains(q)
                || m.value("part_category").toString().toLower().contains(q))
                items.append(m);
        }
        return TestReply::ok({{"items", items}});
    }
    if (action == "add") {
        for (QVariant &v : g_stock) {
            QVariantMap m = v.toMap();
            if (m.value("part_id").toInt() == body.value("part_id").toInt()) {
                m.insert("quantity", std::max(0, m.value("quantity").toInt() - body.value("qty").toInt()));
                v = m;
                return TestReply::ok();
            }
        }
        return TestReply::refusal("invalid_id");
    }
    if (action == "remove_options")
        return TestReply::ok({{"part", QVariantMap{{"name", "iPhone 13 screen (OLED)"}, {"qty", 1}, {"cost", 85.5}}},
                              {"currency", "USD"},
                              {"can_supplier", true},
                              {"suppliers", QVariantList{QVariantMap{{"id", 7}, {"name", "Parts Hub"}},
                                                         QVariantMap{{"id", 9}, {"name", "Mobile Spares Ltd"}}}},
                              {"suggested", 7}});
    if (action == "remove") {
        const QString dest = body.value("dest").toString();
        if (dest == "supplier" && body.value("supplier").toInt() <= 0)
            return TestReply::refusal("invalid_supplier");
        return TestReply::ok({{"message", dest == "stock" ? "" : "Part removed from the repair"}});
    }
    return TestReply::refusal("invalid_action");
}
} // namespace

static void installPrinting(TestService &s)
{
    s.on("repairs_print", [](const RecordedRequest &r) { return TestReply::ok(printAnswer(r)); });
    s.on("demo_logo", TestReply::raw(demoLogo(), "image/png"));
    s.on("settings_print", [](const RecordedRequest &r) {
        if (r.method == QLatin1String("POST")) {
            const QVariantMap settings = r.json().value("settings").toMap();
            if (!settings.isEmpty())
                g_savedPrint = settings;
            return TestReply::ok();
        }
        const QVariantMap papers{
            {"roll58", QVariantMap{{"group", "roll"}, {"w", 58}, {"h", 0}}},
            {"roll80", QVariantMap{{"group", "roll"}, {"w", 80}, {"h", 0}}},
            {"l50x30", QVariantMap{{"group", "label"}, {"w", 50}, {"h", 30}}},
            {"l62x100", QVariantMap{{"group", "label"}, {"w", 62}, {"h", 100}}},
            {"a5", QVariantMap{{"group", "sheet"}, {"w", 148}, {"h", 210}}},
            {"a4", QVariantMap{{"group", "sheet"}, {"w", 210}, {"h", 297}}},
            {"custom", QVariantMap{{"group", "custom"}, {"w", 0}, {"h", 0}}}};
        QVariantMap fields;
        for (const char *k : {"logo", "store_name", "store_phone", "store_address"})
            fields.insert(k, QVariantMap{{"group", "store"}});
        for (const char *k : {"title", "track", "status", "created", "due"})
            fields.insert(k, QVariantMap{{"group", "ticket"}});
        for (const char *k : {"client_name", "client_phone"})
            fields.insert(k, QVariantMap{{"group", "customer"}});
        for (const char *k : {"device", "serial", "fault_type", "extras", "pass", "pattern", "technician", "plate",
                              "vin", "mileage", "problem", "notes", "warranty"})
            fields.insert(k, QVariantMap{{"group", "device"}});
        for (const char *k : {"total", "paid", "remaining"})
            fields.insert(k, QVariantMap{{"group", "money"}});
        for (const char *k : {"qr", "barcode"})
            fields.insert(k, QVariantMap{{"group", "codes"}});
        fields.insert("footer", QVariantMap{{"group", "footer"}});
        return TestReply::ok({{"settings", printSettingsNow()}, {"papers", papers}, {"fields", fields}});
    });
    s.on("repairs_parts", repairsParts);
}


// Status changes of the demo's repairs: a repair that ends ("cancelled", "rejected",
// "unrepairable") asks for its closing figures first; "awaiting" asks for the approval
// request; every change answers with the prepared customer message.
namespace {
QString demoStatusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{"pending", "Pending"},
                                                {"progress", "In progress"},
                                                {"awaiting", "Awaiting customer approval"},
                                                {"ready", "Ready"},
                                                {"rejected", "Rejected by customer"},
                                                {"unrepairable", "Not repairable"},
                                                {"delivered", "Delivered"},
                                                {"cancelled", "Cancelled"}};
    return labels.value(status);
}

QString demoMessageLink(const QString &text)
{
    return QStringLiteral("https://wa.me/96170123456?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

TestReply repairsUpdateStatus(const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString status = body.value("status").toString();
    const int id = body.value("repair_id").toInt();
    if (id <= 0 || demoStatusLabel(status).isEmpty())
        return TestReply::refusal("invalid_status");
    const bool ends = status == "cancelled" || status == "rejected" || status == "unrepairable";
    const bool closed = body.contains("close_fee") || body.contains("close_skip");
    if (ends && !closed)
        return TestReply::refusal("need_close", 200,
                                  {{"total", 120}, {"paid", 50}, {"status", status}, {"parts", 1}, {"currency", "USD"}});
    QVariantMap answer{{"status_label", demoStatusLabel(status)},
                       {"ask_approval", status == "awaiting"},
                       {"whatsapp", QVariantMap{{"current", QVariantMap{
                                        {"url", demoMessageLink("Repair #" + QString::number(id) + ": "
                                                                + demoStatusLabel(status))}}}}}};
    if (body.contains("pay_full") || body.contains("pay_now")) {
        const double total = 120;
        const double paid = body.contains("pay_full") ? total : 50 + body.value("pay_now").toDouble();
        answer.insert("money", QVariantMap{{"paid", paid}, {"remaining", total - paid}, {"total", total}});
    } else if (closed && body.contains("close_fee")) {
        const double fee = body.value("close_fee").toDouble();
        const double paid = body.value("close_refund").toInt() == 1 ? std::min(50.0, fee) : 50.0;
        const double total = body.value("close_refund").toInt() == 1 ? fee : std::max(fee, 50.0);
        answer.insert("money", QVariantMap{{"paid", paid}, {"remaining", std::max(0.0, total - paid)}, {"total", total}});
    }
    return TestReply::ok(answer);
}

TestReply repairsApprovalRequest(const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString mode = body.value("mode").toString();
    if (body.value("repair_id").toInt() <= 0 || (mode != "link" && mode != "price" && mode != "none"))
        return TestReply::refusal("invalid_data");
    QVariantMap answer;
    bool ok = false;
    const double price = body.value("price").toString().toDouble(&ok);
    if (ok)
        answer.insert("total", price);
    const QString text = mode == "link" ? "Please approve your repair: https://demo.test/t/" + body.value("repair_id").toString()
                                        : "Repair price: " + body.value("price").toString();
    answer.insert("wa", mode == "none" ? QString() : demoMessageLink(text));
    return TestReply::ok(answer);
}
} // namespace

static void installStatusChanges(TestService &s)
{
    s.on("repairs_update_status", repairsUpdateStatus);
    s.on("repairs_approval_request", repairsApprovalRequest);
}

// The repair detail and deleting a repair, on the generated tickets of the list (with the
// status changes the demo accepted): the detail adds the ticket's own keys (tracking page,
// device data, costs, warranty, approval), the parts used, the status history and the
// prepared customer messages. A deleted ticket has no detail any more.
namespace {
// A status change the demo accepts (a repair that ends needs its closing figures), written
// into its ticket with what was paid, as the list shows it.
void applyDemoStatusChange(QList<QVariantMap> &all, const QVariantMap &body)
{
    const QString status = body.value("status").toString();
    const bool ends = status == "cancelled" || status == "rejected" || status == "unrepairable";
    if (demoStatusLabel(status).isEmpty() || (ends && !body.contains("close_fee") && !body.contains("close_skip")))
        return;
    for (QVariantMap &t : all) {
        if (t.value("r_id").toInt() != body.value("repair_id").toInt())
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
        return;
    }
}

QString demoDigits(const QString &phone)
{
    QString out;
    for (const QChar c : phone) {
        if (c.isDigit())
            out.append(c);
    }
    return out;
}

QVariantMap demoMessage(const QString &text) { return {{"url", demoMessageLink(text)}, {"text", text}}; }

QVariantMap repairDetail(QVariantMap t)
{
    const int id = t.value("r_id").toInt();
    const QString status = t.value("status").toString();
    const QString track = t.value("track").toString();
    const QDateTime created = QDateTime::fromString(t.value("created").toString(), "yyyy-MM-dd HH:mm:ss");
    t.insert("status_label", demoStatusLabel(status));
    t.insert("tracking_url", "https://demo.morvelta.app/t/" + track);
    t.insert("fault_type", QStringList{"Screen", "Battery", "Charging", "Board", "Software"}.at(id % 5));
    t.insert("serial", QStringLiteral("3567891%1").arg(id * 7919 % 100000000, 8, 10, QChar('0')));
    if (id % 3 == 0)
        t.insert("pass", QString::number(1000 + id * 37 % 9000));
    else if (id % 3 == 1)
        t.insert("pattern", id % 2 ? "0,1,2,4,6,7,8" : "6,3,0,4,8,5,2");
    t.insert("extras_list", id % 4 == 0 ? QVariantList{} : QVariantList{"Case", "SIM tray"}.mid(0, 1 + id % 2));
    t.insert("notes", id % 5 == 0 ? "Customer asks for a call before ordering parts." : "");
    const double total = t.value("total").toDouble();
    const double cost = std::round(total * 0.35);
    t.insert("cost", cost);
    t.insert("profit", total - cost);
    t.insert("warranty_days", 30);
    if (status == "delivered") {
        const QDate end = created.date().addDays(35);
        const int left = int(DemoRepairs::today().daysTo(end));
        t.insert("warranty", QVariantMap{{"days", 30}, {"end", end.toString("yyyy-MM-dd")}, {"active", left >= 0},
                                         {"left", std::max(0, left)}});
    } else if (status != "cancelled") {
        t.insert("warranty", QVariantMap{{"days", 30}, {"end", QVariant::fromValue(nullptr)}, {"active", false}, {"left", 0}});
    } else {
        t.insert("warranty", QVariantMap{});
    }
    t.insert("warranty_of", id % 17 == 0 ? id - 9 : 0);
    static const QStringList approvals{"", "requested", "approved", "declined"};
    t.insert("approval", status == "awaiting" ? approvals.at(id % 4) : QString());
    t.insert("approval_at", status == "awaiting" && id % 4 != 0 ? created.addSecs(5400).toString("yyyy-MM-dd HH:mm") : "");

    // The path the ticket took to its status.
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
    const QStringList path = paths.value(status, {"pending"});
    for (int i = 0; i < path.size(); ++i)
        log.append(QVariantMap{{"status", path.at(i)}, {"at", created.addSecs(qint64(i) * 3 * 3600).toString("yyyy-MM-dd HH:mm")}});

    QVariantList parts;
    double partsCost = 0;
    if (id % 3 != 2 && status != "pending" && status != "cancelled") {
        parts.append(QVariantMap{{"rp_id", id * 10 + 1}, {"name", "iPhone 13 screen (OLED)"}, {"qty", 1}, {"cost", 85.5}});
        partsCost += 85.5;
        if (id % 2 == 0) {
            parts.append(QVariantMap{{"rp_id", id * 10 + 2}, {"name", "Screen adhesive"}, {"qty", 2}, {"cost", 3}});
            partsCost += 3;
        }
    }

    const QString phone = demoDigits(t.value("client").toMap().value("phone").toString());
    QVariantMap byStatus;
    for (const QString &s : {QStringLiteral("pending"), QStringLiteral("progress"), QStringLiteral("awaiting"),
                             QStringLiteral("ready"), QStringLiteral("delivered")})
        byStatus.insert(s, demoMessage("Repair " + track + ": " + demoStatusLabel(s)));
    const QVariantMap whatsapp{
        {"phone", phone},
        {"current", phone.isEmpty() ? QVariantMap{} : demoMessage("Repair " + track + ": " + demoStatusLabel(status))},
        {"by_status", phone.isEmpty() ? QVariantMap{} : byStatus},
        {"templates", phone.isEmpty() ? QVariantList{}
                                      : QVariantList{QVariantMap{{"title", "Pick-up reminder"},
                                                                 {"text", "Your device " + track + " is waiting for you."},
                                                                 {"url", demoMessageLink("Your device " + track
                                                                                         + " is waiting for you.")}}}}};
    return {{"repair", t}, {"parts", parts}, {"parts_cost", partsCost}, {"status_log", log}, {"whatsapp", whatsapp}};
}
} // namespace

static void installRepairDetail(TestService &s)
{
    struct State
    {
        QList<QVariantMap> all = DemoRepairs::tickets(320);
        qsizetype seen = 0; // recorded requests already looked at
    };
    auto state = std::make_shared<State>();
    TestService *service = &s;
    // Status changes accepted since the last look.
    auto catchUp = [state, service] {
        for (; state->seen < service->requests.size(); ++state->seen) {
            const RecordedRequest &w = service->requests.at(state->seen);
            if (w.endpoint == QLatin1String("repairs_update_status"))
                applyDemoStatusChange(state->all, w.json());
        }
    };
    s.on("repairs_detail", [state, catchUp](const RecordedRequest &r) {
        catchUp();
        const int id = r.query.value("id").toInt();
        for (const QVariantMap &t : std::as_const(state->all)) {
            if (t.value("r_id").toInt() == id)
                return TestReply::ok(repairDetail(t));
        }
        return TestReply::refusal("not_found");
    });
    s.on("repairs_delete", [state, catchUp](const RecordedRequest &r) {
        catchUp();
        const int id = r.json().value("id").toInt();
        const auto before = state->all.size();
        state->all.removeIf([id](const QVariantMap &t) { return t.value("r_id").toInt() == id; });
        return state->all.size() < before ? TestReply::ok() : TestReply::refusal("not_found");
    });
}

// ---------------------------------------------------------------------------------------------
// Sign-in, password reset, store registration, the ping and the server self-test.
//
// The ping answers normally; it announces maintenance or a required or newer version when
// MORVELTA_DEMO_PING is "maintenance", "update" or "offer" in the service's environment, or
// after GET "demo_ping_mode" with ?mode=maintenance|update|offer|normal while it runs.
namespace {
QString g_pingMode;

struct DemoAccount
{
    QString email;
    QString password;
    QVariantMap profile;
};
QList<DemoAccount> g_accounts;

QVariantMap pingAnswer()
{
    const QString mode = g_pingMode.isEmpty() ? qEnvironmentVariable("MORVELTA_DEMO_PING") : g_pingMode;
    QVariantMap mac{{"min", "2.0.0"}, {"latest", "2.1.2"}, {"url", "https://morvelta.app/download/mac"}};
    QVariantMap maintenance{{"on", false}};
    if (mode == QLatin1String("maintenance")) {
        maintenance = {{"on", true},
                       {"message", "We are moving the demo store to a faster server."},
                       {"until", QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate)}};
    } else if (mode == QLatin1String("update")) {
        mac.insert("min", "2.2.0");
        mac.insert("latest", "2.2.0");
    } else if (mode == QLatin1String("offer")) {
        mac.insert("latest", "2.3.0");
    }
    return {{"maintenance", maintenance},
            {"updates", QVariantMap{{"mac", mac}}},
            {"store_urls", QVariantMap{{"android", "https://play.example/morvelta"}, {"ios", "https://apps.example/morvelta"}}},
            {"api_version", "demo"}};
}

QVariantMap signupChoices()
{
    auto country = [](int id, const char *code, const char *name, const char *flag, const char *calling, const char *currency) {
        return QVariantMap{{"id", id}, {"code", code}, {"name", QString::fromUtf8(name)}, {"flag", QString::fromUtf8(flag)},
                           {"calling_code", calling}, {"currency", currency}};
    };
    return {{"store_types",
             QVariantList{QVariantMap{{"key", "phones"}, {"label", "Phones & tablets"},
                                      {"devices", QVariantList{"iPhone", "Samsung", "iPad"}}},
                          QVariantMap{{"key", "computers"}, {"label", "Computers & laptops"},
                                      {"devices", QVariantList{"MacBook", "Windows laptop"}}},
                          QVariantMap{{"key", "consoles"}, {"label", "Game consoles"},
                                      {"devices", QVariantList{"PlayStation", "Xbox", "Switch"}}},
                          QVariantMap{{"key", "all"}, {"label", "Everything electronic"}}}},
            {"countries",
             QVariantList{country(1, "US", "United States", "🇺🇸", "+1", "USD"),
                          country(44, "GB", "United Kingdom", "🇬🇧", "+44", "GBP"),
                          country(90, "TR", "Türkiye", "🇹🇷", "+90", "TRY"),
                          country(49, "DE", "Deutschland", "🇩🇪", "+49", "EUR"),
                          country(33, "FR", "France", "🇫🇷", "+33", "EUR"),
                          country(964, "IQ", "العراق", "🇮🇶", "+964", "IQD"),
                          country(966, "SA", "السعودية", "🇸🇦", "+966", "SAR")}},
            {"currencies", QVariantMap{{"USD", "US dollar"}, {"GBP", "Pound sterling"}, {"TRY", "Turkish lira"},
                                       {"EUR", "Euro"}, {"IQD", "Iraqi dinar"}, {"SAR", "Saudi riyal"}}}};
}

bool looksLikeEmail(const QString &e)
{
    const qsizetype at = e.indexOf(u'@');
    return at > 0 && e.indexOf(u'.', at) > at + 1 && !e.contains(u' ');
}

void installSignedOut(TestService &s)
{
    s.on("ping", [](const RecordedRequest &) { return TestReply::ok(pingAnswer()); });
    s.on("demo_ping_mode", [](const RecordedRequest &r) {
        g_pingMode = r.query.value("mode").toString();
        return TestReply::ok({{"mode", g_pingMode}});
    });
    s.on("health", TestReply::ok({{"steps", QVariantList{QVariantMap{{"step", "config.php"}, {"ok", true}, {"info", "demo"}},
                                                          QVariantMap{{"step", "database"}, {"ok", true}},
                                                          QVariantMap{{"step", "mail"}, {"ok", true}}}}}));
    s.on("auth_login", [](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        const QString email = body.value("email").toString();
        const QString password = body.value("password").toString();
        if (email.isEmpty() || password.isEmpty())
            return TestReply::refusal("missing_credentials", 400);
        if (email == "owner@demo.test" && password == "demo1234")
            return TestReply::ok(withProfile({{"token", QString::fromLatin1(kOwnerToken)}}, profile()));
        for (const DemoAccount &a : std::as_const(g_accounts)) {
            if (a.email.compare(email, Qt::CaseInsensitive) == 0 && a.password == password)
                return TestReply::ok(a.profile);
        }
        return TestReply::refusal("invalid_credentials", 401);
    });
    s.on("auth_forgot_password", [](const RecordedRequest &r) {
        if (!looksLikeEmail(r.json().value("email").toString()))
            return TestReply::refusal("invalid_email", 422);
        return TestReply::ok();
    });
    s.on("lookup_signup", TestReply::ok(signupChoices()));
    s.on("auth_register", [](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        QVariantMap errors;
        const QString email = b.value("u_email").toString();
        bool taken = email.compare("owner@demo.test", Qt::CaseInsensitive) == 0;
        for (const DemoAccount &a : std::as_const(g_accounts))
            taken = taken || a.email.compare(email, Qt::CaseInsensitive) == 0;
        if (taken)
            errors.insert("u_email", "email_exists");
        else if (!looksLikeEmail(email))
            errors.insert("u_email", "invalid_email");
        if (b.value("u_password").toString().size() < 6)
            errors.insert("u_password", "password_too_short");
        if (b.value("s_name").toString().trimmed().isEmpty())
            errors.insert("s_name", "required");
        if (b.value("s_currency").toString().isEmpty())
            errors.insert("s_currency", "invalid_currency");
        if (!errors.isEmpty())
            return TestReply::refusal("validation_failed", 422, {{"errors", errors}});
        const int id = 100 + int(g_accounts.size());
        const QVariantMap newProfile{
            {"token", QStringLiteral("demo-new:%1").arg(id)},
            {"user", QVariantMap{{"id", id}, {"name", b.value("u_name")}, {"email", email}, {"role", "admin"}}},
            {"store", QVariantMap{{"id", id}, {"name", b.value("s_name")}, {"s_code", 2000 + id},
                                  {"currency", b.value("s_currency")}}},
            {"permissions", allPermissions()}};
        g_accounts.append({email, b.value("u_password").toString(), newProfile});
        return TestReply::ok(newProfile);
    });
}
} // namespace

// Notifications, the device registration, the store's site and the profile photo. New
// entries arrive while the demo runs (one every two minutes), so polling has news to show.
namespace {
struct DemoNotification
{
    int id;
    QString type;
    QString level;
    QString title;
    QString body;
    QVariantMap data;
    qint64 atMs;
    bool read;
};

QList<DemoNotification> &demoNotifications()
{
    static QList<DemoNotification> list = [] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        return QList<DemoNotification>{
            {101, "repair", "success", "Repair ready", "iPhone 13 screen for Sara is ready for pickup",
             {{"go", "repair"}, {"id", 1}}, now - 3 * 3600 * 1000, true},
            {102, "stock", "warning", "Low stock", "iPhone 13 screen (OLED): 2 left", {{"go", "part"}},
             now - 40 * 60 * 1000, false},
            {103, "account", "info", "Welcome to Morvelta", "Your store site is published", {{"go", "profile"}},
             now - 5 * 60 * 1000, false},
        };
    }();
    // One more entry for every two minutes since the first look.
    static const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const int due = int((QDateTime::currentMSecsSinceEpoch() - started) / 120000);
    while (list.size() < 3 + due && list.size() < 60) {
        const int id = 101 + int(list.size());
        list.append({id, "repair", "info", "New repair booked", QStringLiteral("Booking #%1 from the store site").arg(id),
                     QVariantMap{{"go", "repair"}, {"id", 2}}, QDateTime::currentMSecsSinceEpoch(), false});
    }
    return list;
}

QVariantMap demoNotificationMap(const DemoNotification &n)
{
    return {{"id", n.id},
            {"type", n.type},
            {"level", n.level},
            {"title", n.title},
            {"body", n.body},
            {"created", QDateTime::fromMSecsSinceEpoch(n.atMs).toString("yyyy-MM-dd HH:mm:ss")},
            {"read", n.read},
            {"data", n.data}};
}

int demoUnread()
{
    int n = 0;
    for (const DemoNotification &d : demoNotifications())
        n += d.read ? 0 : 1;
    return n;
}

TestReply notificationsUnread(const RecordedRequest &r)
{
    const qint64 since = r.query.value("since_id").toLongLong();
    QVariantList latest;
    int last = 0;
    const auto &list = demoNotifications();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        last = std::max(last, it->id);
        if (it->id > since && latest.size() < 10)
            latest.append(QVariantMap{{"id", it->id}, {"title", it->title}, {"body", it->body}, {"data", it->data}});
    }
    return TestReply::ok({{"unread", demoUnread()}, {"last_id", last}, {"latest", latest}});
}

TestReply notificationsList(const RecordedRequest &r)
{
    const QString filter = r.query.value("filter").toString();
    const int page = std::max(1, r.query.value("page").toInt());
    const int limit = std::clamp(r.query.value("limit").toInt(), 1, 100);
    QVariantList rows;
    const auto &list = demoNotifications();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (filter == "unread" && it->read)
            continue;
        const bool byType = filter == "repairs" ? it->type == "repair" : filter == "stock" ? it->type == "stock"
                                                                         : filter == "account" ? it->type == "account"
                                                                                                : true;
        if (byType)
            rows.append(demoNotificationMap(*it));
    }
    const int total = int(rows.size());
    const int pages = std::max(1, (total + limit - 1) / limit);
    return TestReply::ok({{"data", rows.mid((page - 1) * limit, limit)},
                          {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", total}}},
                          {"unread", demoUnread()}});
}
} // namespace

static void installNotifications(TestService &s)
{
    s.on("notifications_unread", notificationsUnread);
    s.on("notifications_list", notificationsList);
    s.on("devices_register", [](const RecordedRequest &) {
        return TestReply::ok({{"push_server", false}, {"unread", demoUnread()}});
    });
    s.on("site_info", TestReply::ok({{"available", true},
                                     {"url", "https://demo-repair-shop.morvelta.app"},
                                     {"published", true},
                                     {"new_bookings", 2}}));
    s.on("users_photo", TestReply::ok({{"photo_url", ""}}));
}

void install(TestService &s)
{
    installSignedOut(s);
    s.on("auth_me", [](const RecordedRequest &r) {
        const QByteArray token = r.header("x-auth-token");
        if (token == kOwnerToken)
            return TestReply::ok(profile());
        if (token == kStaffToken)
            return TestReply::ok(staffProfile());
        return TestReply::refusal("unauthorized", 401);
    });
    s.on("staff_login_as", [](const RecordedRequest &r) {
        if (r.header("x-auth-token") != kOwnerToken)
            return TestReply::refusal("forbidden", 403);
        return TestReply::ok(withProfile({{"token", QString::fromLatin1(kStaffToken)}}, staffProfile()));
    });
    s.on("staff_login_back", TestReply::ok());
    s.on("branches", [](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        if (r.method == QLatin1String("POST") && body.value("action").toString() == QLatin1String("switch")) {
            const int code = body.value("s_code").toInt();
            if (code != 1001 && code != 1002)
                return TestReply::refusal("invalid_id");
            g_branch = code;
            return TestReply::ok(withProfile({{"token", QString::fromLatin1(kOwnerToken)}}, profile()));
        }
        return TestReply::ok({{"data", branches()}});
    });
    s.on("auth_logout", TestReply::ok());
    installPrinting(s);
    installStatusChanges(s);
    DemoRepairs::install(s);
    installRepairDetail(s);
    installNotifications(s);
}

} // namespace DemoData

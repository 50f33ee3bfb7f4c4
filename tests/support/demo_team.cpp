/*
 * Holds the demo's users, role permissions, store settings and linked branches in file-level
 * variables, and serves and edits them over the test service. A request is first resolved by
 * caller, which turns its token into a user, a role and an acting flag; manages and can then
 * decide what it may do. State is shared by the whole process and filled by reset, which several
 * functions run themselves when they find it empty, so edits last until the next reset.
 * Permissions, names and logos are read from that state at each call, so a saved change takes
 * effect at once.
 */
#include "support/demo_team.h"

#include "support/test_service.h"

#include <QHash>
#include <QList>

namespace {
struct User
{
    long long id;
    QString name;
    QString email;
    QString phone;
    QString role;
    QString status;
    QString password;
    QString photoUrl;
};

struct Branch
{
    int code;
    // Empty for branch 1001, whose name is taken from the store settings instead.
    QString name;
    // The code another branch enters to link this one; replaced on regen and when the branch is
    // unlinked.
    QString linkCode;
};

QList<User> g_users;
// Starts above the seeded ids, which end at 6, so new users don't collide with them.
long long g_nextUser = 10;
QHash<long long, QByteArray> g_photos;
// Shared by user photos and the logo and left alone by reset, so a new upload doesn't repeat an
// earlier image address.
int g_photoVersion = 0;

// An empty list doubles as the sign that the state was not filled yet; the guards that call reset
// test this.
QStringList g_keys;
QVariantMap g_matrix;
QString g_scope;

QVariantMap g_store;
QByteArray g_logo;

QList<Branch> g_accounts;
// Codes of the linked branches. There is a single group, and it is empty when nothing is linked.
QList<int> g_group;
int g_regen = 0;

// The signed-in user of a request.
long long callerId(const RecordedRequest &r) { return DemoTeam::caller(r).user; }

// The pointer is into g_users and stops being valid when a user is added or the list is reset.
// Null for an unknown id.
User *userById(long long id)
{
    for (User &u : g_users)
        if (u.id == id)
            return &u;
    return nullptr;
}

QString hostOf(const RecordedRequest &r) { return QString::fromLatin1(r.header("host")); }

// The fields and files of a multipart body by part name.
QHash<QByteArray, QByteArray> multipart(const RecordedRequest &r)
{
    QHash<QByteArray, QByteArray> parts;
    const QByteArray type = r.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // Delimiters in the body carry two more dashes than the header's value, and the header may
    // quote that value, so the quotes are dropped.
    QByteArray boundary = "--" + type.mid(at + 9);
    boundary.replace("\"", "");
    qsizetype pos = 0;
    // A part lies between two delimiters, and the one that ends a part also starts the next. The
    // closing delimiter has no successor, which ends the loop.
    while ((pos = r.body.indexOf(boundary, pos)) >= 0) {
        const qsizetype start = pos + boundary.size();
        const qsizetype next = r.body.indexOf(boundary, start);
        if (next < 0)
            break;
        const QByteArray part = r.body.mid(start, next - start);
        const qsizetype split = part.indexOf("\r\n\r\n");
        const qsizetype nameAt = part.indexOf("name=\"");
        // The name must stand before the blank line, so that a match inside the content isn't
        // taken for a header. The first match counts, so the header has to give name ahead of
        // filename.
        if (split >= 0 && nameAt >= 0 && nameAt < split) {
            const qsizetype nameEnd = part.indexOf('"', nameAt + 6);
            QByteArray content = part.mid(split + 4);
            // This line break belongs to the delimiter that follows, not to the content; left in,
            // it would add two bytes to images and text fields.
            if (content.endsWith("\r\n"))
                content.chop(2);
            // Skips the six characters of name=" and stops before the closing quote. If a name
            // occurs twice, the later part replaces the earlier.
            parts.insert(part.mid(nameAt + 6, nameEnd - nameAt - 6), content);
        }
        pos = next;
    }
    return parts;
}

bool isMultipart(const RecordedRequest &r) { return r.header("content-type").startsWith("multipart/"); }

QVariantMap userRecord(const User &u, long long me)
{
    // Null when the caller isn't in the user list, as with a "demo-new" session; can_enter is then
    // false for every record. Otherwise an admin may enter active users who are neither admins nor
    // himself.
    const User *caller = userById(me);
    const bool owner = caller && caller->role == QLatin1String("admin");
    return {{"u_id", u.id},
            {"u_name", u.name},
            {"u_email", u.email},
            {"u_phone", u.phone},
            {"u_role", u.role},
            {"u_status", u.status},
            {"photo_url", u.photoUrl},
            {"is_me", u.id == me},
            {"can_enter", owner && u.id != me && u.role != QLatin1String("admin") && u.status == QLatin1String("active")}};
}

bool ownerOnly(const RecordedRequest &r) { return DemoTeam::manages(r); }

TestReply usersList(const RecordedRequest &r)
{
    if (!ownerOnly(r))
        return TestReply::refusal("forbidden", 403);
    QVariantList data;
    for (const User &u : std::as_const(g_users))
        data.append(userRecord(u, callerId(r)));
    return TestReply::ok({{"data", data}});
}

// An id of 0 creates a user, another id edits one. The shared checks come first and the password
// checks before the writes, so a refused request changes nothing.
TestReply usersSave(const RecordedRequest &r)
{
    if (!ownerOnly(r))
        return TestReply::refusal("forbidden", 403);
    const QVariantMap b = r.json();
    const QString email = b.value("email").toString();
    const long long id = b.value("id").toLongLong();
    if (b.value("name").toString().isEmpty())
        return TestReply::refusal("required", 422);
    // Emails are compared without regard to case. Skipping the record's own id lets a user be
    // saved with the email unchanged.
    for (const User &u : std::as_const(g_users))
        if (u.id != id && u.email.compare(email, Qt::CaseInsensitive) == 0)
            return TestReply::refusal("email_exists", 409);
    const QString role = b.value("role").toString();
    if (role != QLatin1String("admin") && role != QLatin1String("cashier") && role != QLatin1String("technician"))
        return TestReply::refusal("invalid_role", 422);
    if (id == 0) {
        const QString password = b.value("password").toString();
        if (password.size() < 6)
            return TestReply::refusal("password_too_short", 422);
        g_users.append({g_nextUser++, b.value("name").toString(), email, b.value("phone").toString(), role,
                        QStringLiteral("active"), password, {}});
        // The counter was already raised when the user was appended, so the new id is one less.
        return TestReply::ok({{"id", g_nextUser - 1}});
    }
    User *u = userById(id);
    if (!u)
        return TestReply::refusal("not_found", 404);
    // An edit without this key keeps the old password; with it, the minimum of six characters
    // applies as for a new user.
    if (b.contains("new_password")) {
        if (b.value("new_password").toString().size() < 6)
            return TestReply::refusal("password_too_short", 422);
        u->password = b.value("new_password").toString();
    }
    u->name = b.value("name").toString();
    u->email = email;
    u->phone = b.value("phone").toString();
    // One's own role is silently kept, so an owner can't lose access by editing himself. The reply
    // is still a success.
    if (u->id != callerId(r))
        u->role = role;
    return TestReply::ok({{"id", id}});
}

TestReply usersStatus(const RecordedRequest &r)
{
    if (!ownerOnly(r))
        return TestReply::refusal("forbidden", 403);
    const QVariantMap b = r.json();
    User *u = userById(b.value("id").toLongLong());
    if (!u)
        return TestReply::refusal("not_found", 404);
    // Tested before the status value, so a caller naming himself gets this refusal even when
    // asking for "active".
    if (u->id == callerId(r))
        return TestReply::refusal("cannot_block_self", 422);
    const QString status = b.value("status").toString();
    if (status != QLatin1String("active") && status != QLatin1String("blocked"))
        return TestReply::refusal("invalid_status", 422);
    u->status = status;
    return TestReply::ok();
}

TestReply usersPhoto(const RecordedRequest &r)
{
    if (!isMultipart(r))
        return TestReply::refusal("invalid_image", 422);
    const auto parts = multipart(r);
    const long long me = callerId(r);
    // Without a user id the photo is the caller's own (the More page's photo).
    const long long id = parts.contains("user_id") ? parts.value("user_id").trimmed().toLongLong() : me;
    // A missing user and a missing photo give the same refusal below, so one check covers both.
    User *u = userById(id);
    const QByteArray photo = parts.value("photo");
    if (!u || photo.isEmpty())
        return TestReply::refusal("invalid_image", 422);
    // Members may replace their own photo; someone else's needs the owner. The check comes before
    // anything is stored.
    if (u->id != me && !DemoTeam::manages(r))
        return TestReply::refusal("forbidden", 403);
    g_photos.insert(u->id, photo);
    // The address uses the host the request came to, so it leads back to this same server. The
    // rising v makes the address new after each upload, so a cached image isn't shown.
    u->photoUrl = QStringLiteral("http://%1/app/api_mobile/demo_user_photo.php?id=%2&v=%3")
                      .arg(hostOf(r))
                      .arg(u->id)
                      .arg(++g_photoVersion);
    return TestReply::ok({{"photo_url", u->photoUrl}});
}

// --- permissions ---

TestReply permissions(const RecordedRequest &r)
{
    if (!ownerOnly(r))
        return TestReply::refusal("forbidden", 403);
    if (r.method == QLatin1String("POST")) {
        const QVariantMap b = r.json();
        if (b.value("matrix").typeId() != QMetaType::QVariantMap)
            return TestReply::refusal("invalid_matrix", 422);
        // The matrix is replaced as a whole, not merged: a role or key missing from the request is
        // off afterwards.
        g_matrix = b.value("matrix").toMap();
        const QString scope = b.value("repairs_scope").toString();
        // An unknown or missing scope keeps the previous one without an error, so the matrix can
        // be saved alone.
        if (scope == QLatin1String("own") || scope == QLatin1String("view") || scope == QLatin1String("all"))
            g_scope = scope;
        return TestReply::ok();
    }
    QVariantList keys;
    for (const QString &k : std::as_const(g_keys))
        keys.append(k);
    return TestReply::ok({{"keys", keys}, {"matrix", g_matrix}, {"repairs_scope", g_scope}});
}

// --- store ---

QVariantList countries()
{
    // The ids are what the store's "country" refers to; reset sets it to 1, the first entry here.
    auto country = [](int id, const char *code, const char *name, const char *flag, const char *calling) {
        return QVariantMap{{"id", id}, {"code", code}, {"name", QString::fromUtf8(name)}, {"flag", QString::fromUtf8(flag)},
                           {"calling_code", calling}};
    };
    return {country(1, "US", "United States", "🇺🇸", "+1"),      country(44, "GB", "United Kingdom", "🇬🇧", "+44"),
            country(90, "TR", "Türkiye", "🇹🇷", "+90"),           country(49, "DE", "Deutschland", "🇩🇪", "+49"),
            country(33, "FR", "France", "🇫🇷", "+33"),            country(964, "IQ", "العراق", "🇮🇶", "+964"),
            country(966, "SA", "السعودية", "🇸🇦", "+966")};
}

TestReply settingsGet(const RecordedRequest &r)
{
    if (!ownerOnly(r))
        return TestReply::refusal("forbidden", 403);
    QVariantMap s = g_store;
    return TestReply::ok({{"store", s}, {"currencies", QVariantList{"USD", "EUR", "GBP", "TRY", "IQD", "SAR"}}});
}

TestReply settingsUpdate(const RecordedRequest &r)
{
    if (!ownerOnly(r))
        return TestReply::refusal("forbidden", 403);
    QVariantMap fields;
    // The multipart form is for logo uploads and is refused without a logo; the other parts become
    // text fields. A JSON body changes the fields alone.
    if (isMultipart(r)) {
        const auto parts = multipart(r);
        for (auto it = parts.begin(); it != parts.end(); ++it)
            if (it.key() != "logo")
                fields.insert(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
        if (parts.value("logo").isEmpty())
            return TestReply::refusal("invalid_image", 422);
        g_logo = parts.value("logo");
        g_store.insert("logo_url", QStringLiteral("http://%1/app/api_mobile/demo_team_logo.php?v=%2")
                                       .arg(hostOf(r))
                                       .arg(++g_photoVersion));
    } else {
        fields = r.json();
    }
    if (fields.value("name").toString().trimmed().isEmpty())
        return TestReply::refusal("required", 422);
    // Each key is written even when the request lacks it, then as an empty string, so a client has
    // to send the full set and not just what changed.
    for (const char *key : {"name", "phone", "email", "city", "address", "currency"})
        g_store.insert(key, fields.value(key).toString());
    // Going through text accepts both a JSON number and a multipart field. Unlike the keys above,
    // a missing country keeps its old value.
    if (fields.contains("country"))
        g_store.insert("country", fields.value("country").toString().toLongLong());
    return TestReply::ok();
}

// --- branches ---

Branch *account(int code)
{
    for (Branch &b : g_accounts)
        if (b.code == code)
            return &b;
    return nullptr;
}

// Cycles through four fixed codes, so tests can foresee them: the first call after reset gives
// "K7QX-2041" and the fifth gives it again.
QString newCode()
{
    static const char *codes[] = {"K7QX-2041", "M3RT-8820", "Z9PL-4417", "B2WN-6093"};
    return QString::fromLatin1(codes[g_regen++ % 4]);
}
} // namespace

namespace DemoTeam {

// Reads tokens of the form kind:id. For example, "demo-tech:3" gives user 3 with the role stored
// for him, and "demo-staff:3" gives the same with acting set. The role is looked up on each
// request, so a role change reaches sessions that are already open.
Caller caller(const RecordedRequest &r)
{
    if (g_keys.isEmpty())
        reset();
    const QByteArray token = r.header("x-auth-token");
    if (token.isEmpty())
        return {};
    const qsizetype colon = token.indexOf(':');
    // Without a colon this is the whole token; the check below tests for that case first.
    const QByteArray kind = token.left(colon);
    // A session of a test's own (any other token) is the owner's.
    if (colon < 0 || !kind.startsWith("demo-"))
        return {1, QStringLiteral("admin"), false};
    Caller c;
    c.user = token.mid(colon + 1).toLongLong();
    // Answered before the user lookup, because such an id need not be in g_users.
    if (kind == "demo-new") {
        c.role = QStringLiteral("admin");
        return c;
    }
    // Other kinds that start with "demo-" count as not signed in instead of falling back to the
    // owner.
    if (kind != "demo-token" && kind != "demo-tech" && kind != "demo-user" && kind != "demo-staff")
        return {};
    const User *u = userById(c.user);
    if (!u)
        return {};
    c.role = u->role;
    c.acting = kind == "demo-staff";
    return c;
}

// Stricter than the admin role alone: a session acting for someone is refused here even if that
// user is an admin.
bool manages(const RecordedRequest &r)
{
    const Caller c = caller(r);
    return c.admin() && !c.acting;
}

bool can(const RecordedRequest &r, const QString &permission)
{
    const Caller c = caller(r);
    if (c.user == 0)
        return false;
    // Admins pass without a lookup, since the matrix has no row for them and would answer no.
    return c.admin() || permissionsOf(c.role).value(permission).toBool();
}

// The counterpart of caller, which reads these tokens back. Empty for an unknown user, and before
// the first reset, as the state isn't filled here.
QByteArray tokenOf(long long userId)
{
    const User *u = userById(userId);
    if (!u)
        return {};
    if (u->role == QLatin1String("admin"))
        return "demo-token:" + QByteArray::number(userId);
    // The demo technician keeps the token the tests know him by.
    return (userId == 3 ? "demo-tech:" : "demo-user:") + QByteArray::number(userId);
}

QVariantMap member(long long userId)
{
    if (g_keys.isEmpty())
        reset();
    const User *u = userById(userId);
    if (!u)
        return {};
    return {{"id", u->id}, {"name", u->name}, {"email", u->email}, {"phone", u->phone}, {"role", u->role},
            {"status", u->status}};
}

// Gives 0 when nobody matches. The empty check keeps a blank entry from matching a user stored
// without an email.
long long userByEmail(const QString &email)
{
    if (g_keys.isEmpty())
        reset();
    for (const User &u : std::as_const(g_users))
        if (!email.isEmpty() && u.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return u.id;
    return 0;
}

QList<long long> memberIds()
{
    if (g_keys.isEmpty())
        reset();
    QList<long long> out;
    for (const User &u : std::as_const(g_users))
        out.append(u.id);
    return out;
}

void setPassword(long long userId, const QString &password)
{
    if (g_keys.isEmpty())
        reset();
    if (User *u = userById(userId))
        u->password = password;
}

bool passwordMatches(long long userId, const QString &password)
{
    if (g_keys.isEmpty())
        reset();
    const User *u = userById(userId);
    // An empty password is refused outright, so it can't match a user whose stored password is
    // empty.
    return u && !password.isEmpty() && u->password == password;
}

// Puts the whole state back to fixed values, dropping uploaded images, added users and edits.
// Callers may rely on the seeded ids, roles and branch codes.
void reset()
{
    g_users = {
        {1, "Demo Owner", "owner@demo.test", "+1 555 0100", "admin", "active", "demo1234", {}},
        {4, "Salma Haddad", "salma@demo.test", "+1 555 0104", "admin", "active", "demo1234", {}},
        {5, "Omar Nasser", "omar@demo.test", "+1 555 0105", "cashier", "active", "demo1234", {}},
        {2, "Demo Technician", "staff@demo.test", "", "technician", "active", "demo1234", {}},
        {3, "Tarek Demo Technician", "tech@demo.test", "+1 555 0103", "technician", "active", "demo1234", {}},
        {6, "Karim Blocked", "karim@demo.test", "+1 555 0106", "technician", "blocked", "demo1234", {}},
    };
    g_nextUser = 10;
    g_photos.clear();
    g_keys = {"repairs_add", "repairs_edit", "customers", "trading", "inventory", "sales",
              "debts",       "purchases",    "categories", "fault_presets", "reports", "expenses"};
    QVariantMap cashier, technician;
    // Every key gets an entry for both roles, false ones too, so the permissions reply shows a
    // complete table.
    for (const QString &k : std::as_const(g_keys)) {
        cashier.insert(k, k == "repairs_add" || k == "customers" || k == "sales" || k == "debts" || k == "inventory");
        technician.insert(k, k == "repairs_add" || k == "repairs_edit" || k == "customers");
    }
    g_matrix = {{"cashier", cashier}, {"technician", technician}};
    g_scope = "own";
    g_store = {{"name", "Demo Repair Shop"}, {"phone", "+1 555 0100"}, {"email", "shop@demo.test"},
               {"city", "Springfield"},      {"address", "12 Harbour Street"}, {"country", 1},
               {"currency", "USD"},          {"logo_url", ""}, {"slug", "demo-repair-shop"}};
    g_logo.clear();
    // 1003 starts outside the group, so a test can link it: entering "AIRP-1003" as 1001 makes the
    // group 1001, 1002, 1003.
    g_accounts = {{1001, {}, "DEMO-1001"}, {1002, "Demo Repair Shop - Harbour", "HARB-1002"},
                  {1003, "Demo Repair Shop - Airport", "AIRP-1003"}};
    g_group = {1001, 1002};
    g_regen = 0;
}

// Lists granted keys alone, so a missing key means no. The result is empty for "admin" with the
// seeded matrix, so callers must check for admins first, as can does.
QVariantMap permissionsOf(const QString &role)
{
    if (g_keys.isEmpty())
        reset();
    QVariantMap out;
    const QVariantMap flags = g_matrix.value(role).toMap();
    for (auto it = flags.begin(); it != flags.end(); ++it)
        if (it.value().toBool())
            out.insert(it.key(), true);
    return out;
}

QVariantMap store(QVariantMap base)
{
    if (g_keys.isEmpty())
        reset();
    base.insert("name", g_store.value("name"));
    base.insert("currency", g_store.value("currency"));
    base.insert("country", g_store.value("country"));
    base.insert("public_page", "https://demo-repair-shop.morvelta.app");
    // Written over the base when a logo was uploaded; until then the base keeps whatever logo it
    // came with.
    if (!g_store.value("logo_url").toString().isEmpty())
        base.insert("logo_url", g_store.value("logo_url"));
    return base;
}

QString photoOf(long long userId)
{
    const User *u = userById(userId);
    return u ? u->photoUrl : QString();
}

// Empty when the current branch isn't in the group, which a client can read as having no linked
// branches.
QVariantList branches(int current)
{
    if (g_keys.isEmpty())
        reset();
    QVariantList out;
    if (!g_group.contains(current))
        return out;
    for (int code : std::as_const(g_group)) {
        const Branch *b = account(code);
        QVariantMap row{{"s_code", code},
                        {"name", code == 1001 ? g_store.value("name").toString() : b->name},
                        {"current", code == current}};
        if (code == 1001 && !g_store.value("logo_url").toString().isEmpty())
            row.insert("logo_url", g_store.value("logo_url"));
        out.append(row);
    }
    return out;
}

bool inGroup(int code) { return g_group.contains(code); }

// Applies one action and answers with the current branch's code and its list as they stand
// afterwards. On refusal it sets `refusal`, which must not be null, and gives an empty map. An
// empty action changes nothing and just reads.
QVariantMap branchesAnswer(const QVariantMap &body, int current, QString *refusal)
{
    if (g_keys.isEmpty())
        reset();
    const QString action = body.value("action").toString();
    if (action == QLatin1String("link")) {
        const QString code = body.value("code").toString().trimmed();
        Branch *found = nullptr;
        for (Branch &b : g_accounts)
            if (b.linkCode.compare(code, Qt::CaseInsensitive) == 0)
                found = &b;
        // A branch's own code counts as invalid, so it can't be linked to itself.
        if (!found || found->code == current) {
            *refusal = "invalid_code";
            return {};
        }
        if (g_group.contains(found->code)) {
            *refusal = "already_linked";
            return {};
        }
        // After a group was dissolved neither side is in it, so the current branch has to join
        // before the found one.
        if (!g_group.contains(current))
            g_group.append(current);
        g_group.append(found->code);
    } else if (action == QLatin1String("unlink")) {
        const int code = body.value("s_code").toInt();
        if (!g_group.contains(code)) {
            *refusal = "not_found";
            return {};
        }
        g_group.removeAll(code);
        // The unlinked branch gets a new code, so the one used before can't link it again.
        // Unlinking 1002 from a group of 1001 and 1002 leaves one member, which dissolves the
        // group below.
        account(code)->linkCode = newCode();
        // A group of one is no group.
        if (g_group.size() == 1)
            g_group.clear();
    } else if (action == QLatin1String("regen")) {
        account(current)->linkCode = newCode();
    } else if (!action.isEmpty()) {
        *refusal = "invalid_action";
        return {};
    }
    return {{"code", account(current) ? account(current)->linkCode : QString()}, {"branches", branches(current)}};
}

void install(TestService &s)
{
    // Fills the state only if that wasn't done yet, so installing on another service keeps earlier
    // edits; a test that wants a fresh start calls reset.
    if (g_keys.isEmpty())
        reset();
    s.on("users_list", [](const RecordedRequest &r) { return usersList(r); });
    s.on("users_save", [](const RecordedRequest &r) { return usersSave(r); });
    s.on("users_status", [](const RecordedRequest &r) { return usersStatus(r); });
    s.on("users_photo", [](const RecordedRequest &r) { return usersPhoto(r); });
    // Serves the addresses made by usersPhoto and needs no sign-in. The v in the address is
    // ignored, so an old address gives the latest photo.
    s.on("demo_user_photo", [](const RecordedRequest &r) {
        const QByteArray bytes = g_photos.value(r.query.value("id").toLongLong());
        return bytes.isEmpty() ? TestReply::raw("", "text/plain", 404) : TestReply::raw(bytes, "image/jpeg");
    });
    s.on("settings_permissions", [](const RecordedRequest &r) { return permissions(r); });
    s.on("settings_get", [](const RecordedRequest &r) { return settingsGet(r); });
    // A fixed reply built once here, since the countries don't depend on the caller or the state.
    s.on("lookup_countries", TestReply::ok({{"data", countries()}}));
    s.on("settings_update", [](const RecordedRequest &r) { return settingsUpdate(r); });
    // Answers 404 until a logo is uploaded, and again after reset clears it.
    s.on("demo_team_logo", [](const RecordedRequest &) {
        return g_logo.isEmpty() ? TestReply::raw("", "text/plain", 404) : TestReply::raw(g_logo, "image/jpeg");
    });
}

} // namespace DemoTeam

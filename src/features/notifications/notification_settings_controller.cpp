/*
 * Keeps an editable copy of the notification settings. loadTask and saveTask replace it with the
 * server's reply through _apply, while toggleMine, setStore and toggleRole change it locally until
 * it is saved. Changes end in touch, which raises the revision and emits changed. The request
 * coroutines hold a QPointer to the controller, because it can be deleted while they wait, and
 * look at the reply or the failure only after checking it. A failed load is kept as the page's
 * error; a failed save or test shows a toast.
 */
#include "features/notifications/notification_settings_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/push/device_identity.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"

#include <QPointer>

#include <exception>

namespace {
const QString kArea = QStringLiteral("notification settings");
const QString kSettings = QStringLiteral("notifications_settings");

QString t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }

// 1 or true.
bool isOn(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double n = v.toString().toDouble(&ok);
    return ok && n == 1;
}

// Reads a list of maps into records; T needs a static fromJson that takes a QVariantMap.
template<typename T>
QList<T> records(const QVariant &v)
{
    QList<T> out;
    for (const QVariantMap &m : JsonRead::listOf(v))
        out.append(T::fromJson(m));
    return out;
}

template<typename T>
QVariantList values(const QList<T> &list)
{
    QVariantList out;
    for (const T &v : list)
        out.append(QVariant::fromValue(v));
    return out;
}

QStringList texts(const QVariant &v)
{
    // Both list types occur: parsed replies hold a QVariantList, while StoreSetting::fromJson and
    // toggleRole leave a QStringList. A value of another type, or none, gives no texts.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    QStringList out;
    if (v.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &e : v.toList())
        out.append(JsonRead::strOf(e));
    return out;
}
} // namespace

NotifKind NotifKind::fromJson(const QVariantMap &m)
{
    NotifKind k;
    k.type = JsonRead::str(m, QStringLiteral("type"));
    k.label = JsonRead::str(m, QStringLiteral("label"));
    k.desc = JsonRead::str(m, QStringLiteral("desc"));
    k.group = JsonRead::str(m, QStringLiteral("group"));
    k.store = JsonRead::boolv(m, QStringLiteral("store"));
    k.locked = JsonRead::boolv(m, QStringLiteral("locked"));
    k.hasRoles = JsonRead::boolv(m, QStringLiteral("has_roles"));
    k.hasTech = JsonRead::boolv(m, QStringLiteral("has_tech"));
    return k;
}

NotifEntry NotifEntry::fromJson(const QVariantMap &m)
{
    NotifEntry e;
    e.key = JsonRead::str(m, QStringLiteral("key"));
    e.label = JsonRead::str(m, QStringLiteral("label"));
    return e;
}

StoreSetting StoreSetting::fromJson(const QVariantMap &m)
{
    StoreSetting s;
    s.on = m.value(QStringLiteral("on"));
    // The presence of the key is kept apart from its value, so that toJson returns "roles" only
    // when the server sent it or setStore has set it. The same goes for "tech".
    s.hasRoles = m.contains(QStringLiteral("roles"));
    s.roles = m.value(QStringLiteral("roles"));
    // Only a list is turned into texts; a null or a value of another type stays as it came and
    // goes back unchanged on a save.
    if (s.roles.typeId() == QMetaType::QVariantList)
        s.roles = texts(s.roles);
    s.hasTech = m.contains(QStringLiteral("tech"));
    s.tech = m.value(QStringLiteral("tech"));
    return s;
}

NotificationSettingsController::NotificationSettingsController(QObject *parent) : QObject(parent) {}

NotificationSettingsController::~NotificationSettingsController() = default;

NotificationSettingsController *NotificationSettingsController::scoped()
{
    return Scoped::put<NotificationSettingsController>([] {
        auto *c = new NotificationSettingsController();
        // Started inside the factory, so that a new controller begins its first load without the
        // caller having to ask.
        c->start();
        return c;
    });
}

void NotificationSettingsController::start()
{
    load();
    // The device label is fetched on its own, so neither it nor the settings wait for the other;
    // whichever comes first is shown first.
    QPointer<NotificationSettingsController> self(this);
    runDetached([](QPointer<NotificationSettingsController> self) -> QCoro::Task<void> {
        const QString label = co_await DeviceIdentity::label();
        if (!self)
            co_return;
        self->m_device = label;
        self->touch();
    }(self), kArea);
}

void NotificationSettingsController::touch()
{
    // The lookups with an unnamed int ignore its value; a QML binding can pass the revision there
    // so that it is evaluated again after a change.
    ++m_revision;
    emit changed();
}

QCoro::Task<void> NotificationSettingsController::loadTask()
{
    QPointer<NotificationSettingsController> self(this);
    // True only while there are no kinds to show, so a reload keeps the present settings in view
    // instead of going back to the loading state.
    m_loading = m_types.isEmpty();
    m_error = QVariant();
    touch();
    std::optional<NotifSettings> reply;
    std::exception_ptr failure;
    try {
        reply = NotifSettings::fromJson(co_await ApiClient::I().get(kSettings));
    } catch (...) {
        // The failure is only stored here, since the controller may be gone and must be checked
        // before a member is touched.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failed load sets the error alone; settings from an earlier load stay as they were.
    if (reply)
        _apply(*reply);
    else
        m_error = failureValue(failure);
    m_loading = false;
    touch();
}

NotifSettings NotifSettings::fromJson(const QVariantMap &reply)
{
    NotifSettings s;
    s.types = records<NotifKind>(reply.value(QStringLiteral("types")));
    s.roles = records<NotifEntry>(reply.value(QStringLiteral("roles")));
    s.groups = records<NotifEntry>(reply.value(QStringLiteral("groups")));
    s.canEditStore = JsonRead::boolv(reply, QStringLiteral("can_edit_store"));
    const QVariantMap store = JsonRead::mapv(reply, QStringLiteral("store"));
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        // An entry that is not a map is skipped, so that kind ends up without a store setting.
        if (it.value().typeId() == QMetaType::QVariantMap)
            s.store.insert(it.key(), StoreSetting::fromJson(it.value().toMap()));
    }
    s.mute = texts(reply.value(QStringLiteral("mute")));
    s.pushServer = JsonRead::boolv(reply, QStringLiteral("push_server"));
    return s;
}

void NotificationSettingsController::_apply(const NotifSettings &settings)
{
    m_types = settings.types;
    m_roles = settings.roles;
    m_groups = settings.groups;
    m_canEditStore = settings.canEditStore;
    m_store = settings.store;
    m_mute = settings.mute;
    PushService::I().setPushServer(settings.pushServer);
    // The copy now equals the server's reply, so there is nothing left to save.
    m_dirty = false;
    touch();
}

void NotificationSettingsController::toggleMine(const QString &kind, bool on)
{
    // The list names the kinds that are switched off. Removing first keeps a kind in it at most
    // once: switching "a" off twice still gives one "a", and switching it on removes it.
    m_mute.removeAll(kind);
    if (!on)
        m_mute.append(kind);
    m_dirty = true;
    touch();
}

QVariantList NotificationSettingsController::types() const { return values(m_types); }
QVariantList NotificationSettingsController::roles() const { return values(m_roles); }
QVariantList NotificationSettingsController::groups() const { return values(m_groups); }

void NotificationSettingsController::setStore(const QString &kind, const QString &key, const QVariant &value)
{
    // operator[] adds a setting for a kind that has none yet, so the first edit of such a kind
    // needs no separate step.
    StoreSetting &setting = m_store[kind];
    if (key == QLatin1String("on")) {
        setting.on = value;
    } else if (key == QLatin1String("roles")) {
        setting.hasRoles = true;
        setting.roles = value;
    } else if (key == QLatin1String("tech")) {
        setting.hasTech = true;
        setting.tech = value;
    }
    m_dirty = true;
    touch();
}

void NotificationSettingsController::toggleRole(const QString &kind, const QString &key)
{
    // Works on a copy and writes it back through setStore, which also sets hasRoles, the dirty
    // flag and the revision. A role that is switched off and on again moves to the end: "a, b"
    // becomes "b" and then "b, a".
    QStringList roles = texts(m_store.value(kind).roles);
    if (roles.contains(key))
        roles.removeAll(key);
    else
        roles.append(key);
    setStore(kind, QStringLiteral("roles"), roles);
}

QVariantMap NotifSettingsSave::toJson() const
{
    QVariantMap body{{QStringLiteral("mute"), QVariantList(mute.cbegin(), mute.cend())}};
    // Without the right to edit the store, the "store" key is left out altogether rather than sent
    // empty.
    if (!canEditStore)
        return body;
    QVariantMap out;
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        const StoreSetting &setting = it.value();
        // The switches go out as 1 or 0 whatever type they have here, so true and "1" both become
        // 1; roles are sent as they are held.
        QVariantMap kind{{QStringLiteral("on"), isOn(setting.on) ? 1 : 0}};
        if (setting.hasRoles)
            kind.insert(QStringLiteral("roles"), setting.roles);
        if (setting.hasTech)
            kind.insert(QStringLiteral("tech"), isOn(setting.tech) ? 1 : 0);
        out.insert(it.key(), kind);
    }
    body.insert(QStringLiteral("store"), out);
    return body;
}

QCoro::Task<void> NotificationSettingsController::saveTask()
{
    QPointer<NotificationSettingsController> self(this);
    m_saving = true;
    touch();
    // Taken before the first suspension, so edits made during the request do not alter what is
    // sent.
    const NotifSettingsSave request = saveRequest();
    std::optional<NotifSettings> reply;
    std::exception_ptr failure;
    try {
        reply = NotifSettings::fromJson(co_await ApiClient::I().post(kSettings, request.toJson()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply) {
        _apply(*reply);
        Toast::I().success(t("notif.saved"));
    } else {
        // _apply is not run on this path, so the local edits and the dirty flag remain for another
        // try.
        Toast::I().error(failure);
    }
    m_saving = false;
    touch();
}

NotifTestAnswer NotifTestAnswer::fromJson(const QVariantMap &m)
{
    NotifTestAnswer a;
    a.pushServer = JsonRead::boolv(m, QStringLiteral("push_server"));
    a.sent = JsonRead::intv(m, QStringLiteral("sent"));
    a.error = JsonRead::str(m, QStringLiteral("error"));
    return a;
}

// Picks the message for a test, with the checks in order. No push server gives the in-app text
// whatever else is set. With sent = 0, an active push gives the failure text followed by the
// server's reason, while an inactive one gives the in-app text again. With sent = 1 or more the
// result is "success", even if pushActive is false.
NotificationSettingsController::Outcome NotificationSettingsController::testOutcome(const NotifTestAnswer &reply, bool pushActive)
{
    const auto tell = [](const char *kind, const QString &text) { return Outcome{QString::fromLatin1(kind), text}; };
    if (!reply.pushServer)
        return tell("info", t("notif.test_inapp"));
    if (reply.sent < 1) {
        if (pushActive)
            return tell("info", t("notif.test_failed") + u' ' + reply.error);
        return tell("info", t("notif.test_inapp"));
    }
    return tell("success", t("notif.test_sent"));
}

QCoro::Task<void> NotificationSettingsController::testTask()
{
    QPointer<NotificationSettingsController> self(this);
    m_testing = true;
    touch();
    std::optional<NotifTestAnswer> reply;
    std::exception_ptr failure;
    try {
        reply = NotifTestAnswer::fromJson(co_await ApiClient::I().post(QStringLiteral("notifications_test")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply) {
        PushService::I().raiseBump();
        const Outcome told = testOutcome(*reply, PushService::I().hasPushToken());
        const QString text = told.text;
        if (told.kind == QLatin1String("success"))
            Toast::I().success(text);
        else
            Toast::I().info(text);
    } else {
        Toast::I().error(failure);
    }
    m_testing = false;
    touch();
}

PushLine NotificationSettingsController::pushStatus(bool pushActive, bool messagingReady)
{
    // The last two fields are opposites, so a line is either good or not, with no third state.
    const auto line = [](const char *key, bool good) { return PushLine{QString::fromLatin1(key), good, !good}; };
    // An active push settles the answer, so messagingReady matters only when push is not active.
    if (pushActive)
        return line("notif.st_push", true);
    if (messagingReady)
        return line("notif.st_permission", false);
    return line("notif.st_no_firebase", false);
}

bool NotificationSettingsController::mineOn(const NotifKind &type, int) const
{
    // A locked kind counts as on even if the mute list names it.
    return type.locked || !m_mute.contains(type.type);
}

QVariantList NotificationSettingsController::storeGroups(int) const { return values(storeGroups(m_types, m_groups)); }

// Keeps the order of the groups and, inside each, the order of the kinds. A group without a store
// kind is dropped, and a kind whose group is not in the list appears nowhere: with groups A and B
// and one store kind in B, only B is returned.
QList<NotifEntry> NotificationSettingsController::storeGroups(const QList<NotifKind> &types, const QList<NotifEntry> &groups)
{
    QList<NotifEntry> out;
    for (const NotifEntry &g : groups) {
        NotifEntry group{g.key, g.label, {}};
        for (const NotifKind &type : types) {
            if (type.group == g.key && type.store)
                group.types.append(QVariant::fromValue(type));
        }
        if (!group.types.isEmpty())
            out.append(group);
    }
    return out;
}

bool NotificationSettingsController::storeOn(const QString &kind, int) const
{
    return isOn(m_store.value(kind).on);
}

bool NotificationSettingsController::roleChosen(const QString &kind, const QString &role, int) const
{
    return texts(m_store.value(kind).roles).contains(role);
}

bool NotificationSettingsController::techChosen(const QString &kind, int) const
{
    return isOn(m_store.value(kind).tech);
}

// These three return at once; progress reaches QML through changed, and the tasks catch request
// failures themselves.
void NotificationSettingsController::load() { runDetached(loadTask(), kArea); }
void NotificationSettingsController::save() { runDetached(saveTask(), kArea); }
void NotificationSettingsController::test() { runDetached(testTask(), kArea); }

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

QVariantList plainList(const QVariant &v)
{
    QVariantList out;
    for (const QVariantMap &m : JsonRead::listOf(v))
        out.append(m);
    return out;
}

QStringList texts(const QVariant &v)
{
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

NotificationSettingsController::NotificationSettingsController(QObject *parent) : QObject(parent) {}

NotificationSettingsController::~NotificationSettingsController() = default;

NotificationSettingsController *NotificationSettingsController::scoped()
{
    return Scoped::put<NotificationSettingsController>([] {
        auto *c = new NotificationSettingsController();
        c->start();
        return c;
    });
}

void NotificationSettingsController::start()
{
    load();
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
    ++m_revision;
    emit changed();
}

QCoro::Task<void> NotificationSettingsController::loadTask()
{
    QPointer<NotificationSettingsController> self(this);
    m_loading = m_types.isEmpty();
    m_error = QVariant();
    touch();
    std::optional<QVariantMap> reply;
    std::exception_ptr failure;
    try {
        reply = co_await ApiClient::I().get(kSettings);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply)
        _apply(*reply);
    else
        m_error = failureValue(failure);
    m_loading = false;
    touch();
}

void NotificationSettingsController::_apply(const QVariantMap &reply)
{
    m_types = plainList(reply.value(QStringLiteral("types")));
    m_roles = plainList(reply.value(QStringLiteral("roles")));
    m_groups = plainList(reply.value(QStringLiteral("groups")));
    m_canEditStore = JsonRead::boolv(reply, QStringLiteral("can_edit_store"));
    m_store.clear();
    const QVariantMap store = JsonRead::mapv(reply, QStringLiteral("store"));
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap setting = it.value().toMap();
        const QVariant roles = setting.value(QStringLiteral("roles"));
        if (roles.typeId() == QMetaType::QVariantList)
            setting.insert(QStringLiteral("roles"), texts(roles));
        m_store.insert(it.key(), setting);
    }
    m_mute = texts(reply.value(QStringLiteral("mute")));
    PushService::I().setPushServer(JsonRead::boolv(reply, QStringLiteral("push_server")));
    m_dirty = false;
    touch();
}

void NotificationSettingsController::toggleMine(const QString &kind, bool on)
{
    m_mute.removeAll(kind);
    if (!on)
        m_mute.append(kind);
    m_dirty = true;
    touch();
}

void NotificationSettingsController::setStore(const QString &kind, const QString &key, const QVariant &value)
{
    QVariantMap setting = JsonRead::mapv(m_store, kind);
    setting.insert(key, value);
    m_store.insert(kind, setting);
    m_dirty = true;
    touch();
}

void NotificationSettingsController::toggleRole(const QString &kind, const QString &key)
{
    QStringList roles = texts(JsonRead::mapv(m_store, kind).value(QStringLiteral("roles")));
    if (roles.contains(key))
        roles.removeAll(key);
    else
        roles.append(key);
    setStore(kind, QStringLiteral("roles"), roles);
}

QVariantMap NotificationSettingsController::saveBody() const { return saveBody(m_mute, m_store, m_canEditStore); }

QVariantMap NotificationSettingsController::saveBody(const QStringList &mute, const QVariantMap &store, bool canEditStore)
{
    QVariantMap body{{QStringLiteral("mute"), QVariantList(mute.cbegin(), mute.cend())}};
    if (!canEditStore)
        return body;
    QVariantMap out;
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        const QVariantMap setting = it.value().toMap();
        QVariantMap kind{{QStringLiteral("on"), isOn(setting.value(QStringLiteral("on"))) ? 1 : 0}};
        if (setting.contains(QStringLiteral("roles")))
            kind.insert(QStringLiteral("roles"), setting.value(QStringLiteral("roles")));
        if (setting.contains(QStringLiteral("tech")))
            kind.insert(QStringLiteral("tech"), isOn(setting.value(QStringLiteral("tech"))) ? 1 : 0);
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
    const QVariantMap body = saveBody();
    std::optional<QVariantMap> reply;
    std::exception_ptr failure;
    try {
        reply = co_await ApiClient::I().post(kSettings, body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply) {
        _apply(*reply);
        Toast::I().success(t("notif.saved"));
    } else {
        Toast::I().error(failure);
    }
    m_saving = false;
    touch();
}

QVariantMap NotificationSettingsController::testOutcome(const QVariantMap &reply, bool pushActive)
{
    const auto tell = [](const char *kind, const QString &text) {
        return QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("text"), text}};
    };
    if (!JsonRead::boolv(reply, QStringLiteral("push_server")))
        return tell("info", t("notif.test_inapp"));
    if (JsonRead::intv(reply, QStringLiteral("sent")) < 1) {
        if (pushActive)
            return tell("info", t("notif.test_failed") + u' ' + JsonRead::str(reply, QStringLiteral("error")));
        return tell("info", t("notif.test_inapp"));
    }
    return tell("success", t("notif.test_sent"));
}

QCoro::Task<void> NotificationSettingsController::testTask()
{
    QPointer<NotificationSettingsController> self(this);
    m_testing = true;
    touch();
    std::optional<QVariantMap> reply;
    std::exception_ptr failure;
    try {
        reply = co_await ApiClient::I().post(QStringLiteral("notifications_test"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply) {
        PushService::I().raiseBump();
        const QVariantMap told = testOutcome(*reply, PushService::I().hasPushToken());
        const QString text = told.value(QStringLiteral("text")).toString();
        if (told.value(QStringLiteral("kind")) == QLatin1String("success"))
            Toast::I().success(text);
        else
            Toast::I().info(text);
    } else {
        Toast::I().error(failure);
    }
    m_testing = false;
    touch();
}

QVariantMap NotificationSettingsController::pushStatus(bool pushActive, bool messagingReady)
{
    const auto line = [](const char *key, bool good) {
        return QVariantMap{{QStringLiteral("text"), QString::fromLatin1(key)},
                           {QStringLiteral("good"), good},
                           {QStringLiteral("warning"), !good}};
    };
    if (pushActive)
        return line("notif.st_push", true);
    if (messagingReady)
        return line("notif.st_permission", false);
    return line("notif.st_no_firebase", false);
}

bool NotificationSettingsController::flag(const QVariantMap &type, const QString &key)
{
    return JsonRead::boolv(type, key);
}

bool NotificationSettingsController::isLocked(const QVariantMap &type)
{
    return flag(type, QStringLiteral("locked"));
}

bool NotificationSettingsController::mineOn(const QVariantMap &type, int) const
{
    return isLocked(type) || !m_mute.contains(JsonRead::str(type, QStringLiteral("type")));
}

QVariantList NotificationSettingsController::storeGroups(int) const { return storeGroups(m_types, m_groups); }

QVariantList NotificationSettingsController::storeGroups(const QVariantList &types, const QVariantList &groups)
{
    QVariantList out;
    for (const QVariant &g : groups) {
        const QString key = JsonRead::str(g, QStringLiteral("key"));
        QVariantList kinds;
        for (const QVariant &type : types) {
            if (JsonRead::str(type, QStringLiteral("group")) == key && JsonRead::boolv(type, QStringLiteral("store")))
                kinds.append(type);
        }
        if (kinds.isEmpty())
            continue;
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), JsonRead::str(g, QStringLiteral("label"))},
                               {QStringLiteral("types"), kinds}});
    }
    return out;
}

bool NotificationSettingsController::storeOn(const QString &kind, int) const
{
    return isOn(JsonRead::mapv(m_store, kind).value(QStringLiteral("on")));
}

bool NotificationSettingsController::roleChosen(const QString &kind, const QString &role, int) const
{
    return texts(JsonRead::mapv(m_store, kind).value(QStringLiteral("roles"))).contains(role);
}

bool NotificationSettingsController::techChosen(const QString &kind, int) const
{
    return isOn(JsonRead::mapv(m_store, kind).value(QStringLiteral("tech")));
}

void NotificationSettingsController::load() { runDetached(loadTask(), kArea); }
void NotificationSettingsController::save() { runDetached(saveTask(), kArea); }
void NotificationSettingsController::test() { runDetached(testTask(), kArea); }

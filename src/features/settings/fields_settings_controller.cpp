/*
 * Loads the repair form's switches, lets the page edit them in memory and posts the whole map
 * back. A reply is read twice: into m_switches, which holds the values, and into m_sections, which
 * holds the rows to draw; the two are joined by the field key. toggle() changes the map and marks
 * it dirty, and saveTask() posts it, refreshes the profile and then has the form's lookups
 * reloaded. _formChanged() is a free function so that other settings pages can trigger the same
 * reload.
 */
#include "features/settings/fields_settings_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/theme/app_icons.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "domain/repairs/repair_lookups.h"

#include <QJsonValue>
#include <QPointer>

namespace {
const QString kEndpoint = QStringLiteral("settings_fields");

// Strict on purpose of type: QVariant::toBool() would also accept the number 1 or the text "true",
// so the type is checked first. A value still wrapped in a QJsonValue is unwrapped before that, or
// its type would not match.
bool isTrue(QVariant v)
{
    if (v.typeId() == QMetaType::QJsonValue)
        v = v.value<QJsonValue>().toVariant();
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString glyph(char16_t code) { return QString(QChar(code)); }
} // namespace

namespace FormSettings {
void _formChanged()
{
    // find, not I(): a lookup holder nobody made is not made here.
    RepairLookups *lookups = Scoped::find<RepairLookups>();
    if (!lookups)
        return;
    runDetached(
        [](QPointer<RepairLookups> l) -> QCoro::Task<void> {
            if (!l)
                co_return;
            try {
                co_await l->ensure(true);
            } catch (...) {
                // The form loads again when it needs to.
            }
        }(lookups),
        QStringLiteral("settings"));
}
} // namespace FormSettings

FieldsSettingsController::FieldsSettingsController(QObject *parent) : OneReplyController(kEndpoint, parent)
{
    setFollowsBus(false);
}

FieldSwitches FieldSwitches::fromJson(const QVariantMap &fields)
{
    FieldSwitches out;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out.values.insert(it.key(), isTrue(it.value()));
    return out;
}

QString FieldsSettingsController::iconOf(const QString &key)
{
    // The prefix is three characters long, so "st_ready" asks for the icon of status "ready".
    if (key.startsWith(QLatin1String("st_")))
        return AppIcons::status(key.mid(3));
    static const QHash<QString, char16_t> icons{
        {QStringLiteral("pass"), 0xE2D6},       {QStringLiteral("pattern"), 0xE1FC},
        {QStringLiteral("serial"), 0xE0B8},     {QStringLiteral("extras"), 0xE946},
        {QStringLiteral("notes"), 0xE348},      {QStringLiteral("fault_type"), 0xE478},
        {QStringLiteral("technician"), 0xECA0}, {QStringLiteral("photo"), 0xE10E}};
    return glyph(icons.value(key, 0xE112)); // a car for the vehicle keys and any other
}

QVariantList FieldsSettingsController::sectionsOf(const QVariantMap &reply)
{
    const QVariantMap fields = JsonRead::mapv(reply, QStringLiteral("fields"));
    const QVariantMap labels = JsonRead::mapv(reply, QStringLiteral("labels"));
    const QVariantMap groups = JsonRead::mapv(reply, QStringLiteral("groups"));
    const QVariantMap headings = JsonRead::mapv(reply, QStringLiteral("group_labels"));

    // Builds the rows for the given keys in their order. A key without a label shows the key
    // itself, and "st_ready" yields the status "ready" while "serial" yields an empty one.
    const auto rowsOf = [&](const QStringList &keys) {
        QVariantList rows;
        for (const QString &key : keys) {
            if (!fields.contains(key))
                continue;
            rows.append(QVariant::fromValue(FieldSwitchRow{key, JsonRead::str(labels, key, key), iconOf(key),
                                                           key.startsWith(QLatin1String("st_")) ? key.mid(3) : QString()}));
        }
        return rows;
    };

    QVariantList out;
    if (groups.isEmpty()) {
        out.append(QVariant::fromValue(FieldSection{QString(), QString(), false, rowsOf(fields.keys())}));
        return out;
    }
    // QVariantMap iterates sorted by key, so that is the order of the sections. A field that no
    // group lists gets no row, yet it stays in the switch map and is saved with the rest.
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QStringList keys;
        if (it.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant &k : it.value().toList())
                keys.append(k.toString());
        }
        // The heading flag is worked out before the append, so it is false for the first section,
        // when the list is still empty, and true from the second on.
        out.append(QVariant::fromValue(FieldSection{it.key(), JsonRead::str(headings, it.key()), !out.isEmpty(), rowsOf(keys)}));
    }
    return out;
}

QVariantMap FieldSwitches::toJson() const
{
    QVariantMap out;
    for (auto it = values.begin(); it != values.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariantMap FieldsSettingsController::saveBody(const FieldSwitches &switches)
{
    return {{QStringLiteral("fields"), switches.toJson()}};
}

void FieldsSettingsController::onReply(const QVariantMap &reply)
{
    m_switches = FieldSwitches::fromJson(JsonRead::mapv(reply, QStringLiteral("fields")));
    m_sections = sectionsOf(reply);
    emit switchesChanged();
}

void FieldsSettingsController::toggle(const QString &key, bool on)
{
    // Without this check the insert below would create a switch the service never sent, and the
    // next save would post it.
    if (!m_switches.contains(key))
        return;
    m_switches.values.insert(key, on);
    m_dirty = true;
    emit switchesChanged();
    emit stateChanged();
}

void FieldsSettingsController::setSaving(bool on)
{
    m_saving = on;
    emit stateChanged();
}

QCoro::Task<void> FieldsSettingsController::saveTask()
{
    QPointer<FieldsSettingsController> self(this);
    // A second save while one is running is dropped without a message.
    if (m_saving)
        co_return;
    setSaving(true);
    const QVariantMap body = saveBody(m_switches);
    try {
        co_await ApiClient::I().post(kEndpoint, body);
        // The order matters: the profile and the lookups are read again after the service has the
        // new switches. If the post or the profile refresh throws, the steps after it are skipped
        // and the dirty mark stays, so the page can save again.
        co_await SessionService::I().refreshMe();
        FormSettings::_formChanged();
        Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.saved")));
        if (self) {
            self->m_dirty = false;
            emit self->stateChanged();
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // Reached after success and failure alike, so the saving state does not outlast the attempt.
    if (self)
        self->setSaving(false);
}

void FieldsSettingsController::save() { runDetached(saveTask(), kEndpoint); }

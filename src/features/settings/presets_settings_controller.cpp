/*
 * Lists the store's fault presets with formatted prices and adds or deletes them. The rows are not
 * stored: rows() builds them from the last reply and the session's currency at each read. Adding
 * checks the input, posts it and awaits a reload; deleting posts the preset's id and starts a
 * reload. A failed request shows a toast and leaves the list alone.
 */
#include "features/settings/presets_settings_controller.h"

#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/digits.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kEndpoint = QStringLiteral("fault_presets");
}

PresetsSettingsController::PresetsSettingsController(QObject *parent) : OneReplyController(kEndpoint, parent)
{
    setFollowsBus(false);
    connect(this, &OneReplyController::replyChanged, this, &PresetsSettingsController::rowsChanged);
    // The store currency is part of the row texts, so a profile change must refresh them even
    // without a new reply.
    connect(&SessionService::I(), &SessionService::profileChanged, this, &PresetsSettingsController::rowsChanged);
}

PresetRow PresetsSettingsController::rowOf(const QVariantMap &preset, const QString &storeCurrency)
{
    // A preset's own currency wins: one with "EUR" in a "USD" store is shown in EUR, and one
    // without a currency in USD.
    const QString own = JsonRead::str(preset, QStringLiteral("currency"));
    return {JsonRead::str(preset, QStringLiteral("title")),
            Fmt::money(JsonRead::dbl(preset, QStringLiteral("cost")), own.isEmpty() ? storeCurrency : own)};
}

QVariantList PresetsSettingsController::rows() const
{
    QVariantList out;
    const QString currency = SessionService::I().currency();
    for (const QVariantMap &p : JsonRead::listv(reply(), QStringLiteral("data")))
        out.append(QVariant::fromValue(rowOf(p, currency)));
    return out;
}

std::optional<QVariantMap> PresetsSettingsController::addBody(const QString &title, const QString &amount)
{
    const QString name = title.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Digits of other scripts are turned into Latin ones before the amount is parsed. A blank
    // title has already ended the call, while the amount is not checked here.
    return QVariantMap{{QStringLiteral("action"), QStringLiteral("add")},
                       {QStringLiteral("title"), name},
                       {QStringLiteral("cost"), parseMoney(toLatinDigits(amount))}};
}

QCoro::Task<bool> PresetsSettingsController::addTask(QString title, QString amount)
{
    QPointer<PresetsSettingsController> self(this);
    const std::optional<QVariantMap> body = addBody(title, amount);
    // A blank title or an add already under way ends the call quietly, before busy is touched.
    if (!body || m_busy)
        co_return false;
    // The limit is tested on the same converted digits that addBody() parses, and a refusal stops
    // before any request.
    if (const QString tooLarge = moneyError(toLatinDigits(amount)); !tooLarge.isEmpty()) {
        Toast::I().error(tooLarge);
        co_return false;
    }
    m_busy = true;
    emit busyChanged();
    bool ok = false;
    try {
        co_await ApiClient::I().post(kEndpoint, *body);
        ok = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (ok && self) {
        // Sent as soon as the service has accepted the preset, ahead of the reload, so listeners
        // need not wait for the new list.
        emit self->added();
        co_await self->loadTask();
    }
    if (self) {
        self->m_busy = false;
        emit self->busyChanged();
    }
    // Tells whether the post succeeded, even when the controller was destroyed in the meantime.
    co_return ok;
}

QCoro::Task<void> PresetsSettingsController::removeTask(int index)
{
    QPointer<PresetsSettingsController> self(this);
    // The id is taken from the reply before the first wait, since a later reload could put another
    // preset at this index.
    const QList<QVariantMap> all = JsonRead::listv(reply(), QStringLiteral("data"));
    if (index < 0 || index >= all.size())
        co_return;
    const QVariantMap body{{QStringLiteral("action"), QStringLiteral("delete")},
                           {QStringLiteral("id"), all.at(index).value(QStringLiteral("preset_id"))}};
    try {
        co_await ApiClient::I().post(kEndpoint, body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        // After a refusal the service's list is unchanged, so no reload is needed.
        co_return;
    }
    if (self)
        self->load();
}

void PresetsSettingsController::add(const QString &title, const QString &amount)
{
    runDetached(addTask(title, amount), kEndpoint);
}

void PresetsSettingsController::remove(int index) { runDetached(removeTask(index), kEndpoint); }

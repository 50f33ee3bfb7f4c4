/*
 * Holds an editable copy of the selling switch and receipt settings between a reply and a save.
 * `onReply` overwrites the four form values, the setters change one at a time, and `saveTask`
 * posts them together. The JSON shape is known to SalesReceiptSettings alone, so a new setting
 * needs a place in `fromJson`, `toJson` and the form members.
 */
#include "features/settings/sales_settings_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
const QString kEndpoint = QStringLiteral("sales_settings");
}

SalesSettingsController::SalesSettingsController(QObject *parent) : OneReplyController(kEndpoint, parent)
{
    setFollowsBus(false);
}

SalesReceiptSettings SalesReceiptSettings::fromJson(const QVariantMap &reply)
{
    const QVariantMap receipt = JsonRead::mapv(reply, QStringLiteral("receipt"));
    // Kept as a QVariant because a missing value also gives false from toBool(). The type test
    // below tells them apart: false switches printing off, while missing, null or 0 leaves it on.
    const QVariant autoPrint = receipt.value(QStringLiteral("auto_print"));
    SalesReceiptSettings s;
    s.enabled = JsonRead::boolv(reply, QStringLiteral("enabled"));
    s.paper = JsonRead::str(receipt, QStringLiteral("paper"), QStringLiteral("roll_80"));
    s.footer = JsonRead::str(receipt, QStringLiteral("footer"));
    // Only the JSON false switches it off.
    s.autoPrint = !(autoPrint.typeId() == QMetaType::Bool && !autoPrint.toBool());
    return s;
}

QVariantMap SalesReceiptSettings::toJson() const
{
    QVariantMap receipt;
    receipt.insert(QStringLiteral("paper"), paper);
    receipt.insert(QStringLiteral("footer"), footer.trimmed());
    receipt.insert(QStringLiteral("auto_print"), autoPrint);
    return {{QStringLiteral("enabled"), enabled}, {QStringLiteral("receipt"), receipt}};
}

void SalesSettingsController::onReply(const QVariantMap &reply)
{
    const SalesReceiptSettings form = formOf(reply);
    m_enabled = form.enabled;
    m_paper = form.paper;
    m_footer = form.footer;
    m_autoPrint = form.autoPrint;
    emit formChanged();
    emit loaded();
}

void SalesSettingsController::setEnabled(bool on)
{
    // Writing back the current value emits nothing, which keeps a two-way QML binding from
    // looping; the other setters do the same.
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit formChanged();
}

void SalesSettingsController::setPaper(const QString &paper)
{
    if (m_paper == paper)
        return;
    m_paper = paper;
    emit formChanged();
}

void SalesSettingsController::setAutoPrint(bool on)
{
    if (m_autoPrint == on)
        return;
    m_autoPrint = on;
    emit formChanged();
}

void SalesSettingsController::setFooter(const QString &text)
{
    if (m_footer == text)
        return;
    m_footer = text;
    emit formChanged();
}

QCoro::Task<void> SalesSettingsController::saveTask()
{
    QPointer<SalesSettingsController> self(this);
    if (m_saving)
        co_return;
    // Set before the first co_await, so a second save started meanwhile returns without a request.
    m_saving = true;
    emit savingChanged();
    // Built before the wait, so edits made during the request do not enter it.
    const QVariantMap body = saveBody(m_enabled, m_paper, m_footer, m_autoPrint);
    try {
        co_await ApiClient::I().post(kEndpoint, body);
        // Inside the try, so success is announced after both calls have passed.
        co_await SessionService::I().refreshMe();
        Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.saved")));
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // Reached after success and failure alike, so the saving state ends either way.
    if (self) {
        self->m_saving = false;
        emit self->savingChanged();
    }
}

void SalesSettingsController::save() { runDetached(saveTask(), kEndpoint); }

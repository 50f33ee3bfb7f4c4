/*
 * Uploads, replaces and removes a repair ticket's photo, and decides who sees the card and who may
 * change it. changePhoto() and removePhoto() run the coroutines change() and remove() detached.
 * Both copy the ticket id before their first wait and test a QPointer after it, since the card can
 * be destroyed meanwhile. A set busy flag turns new calls away. Neither coroutine alters m_repair;
 * new ticket data comes in through setRepair().
 */
#include "features/repairs/widgets/repair_photo.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/session/session_service.h"
#include "core/storage/private_temp.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/photo_pick.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/repairs/repair_ticket.h"

#include <QPointer>
#include <QTemporaryFile>

namespace {
const QString kArea = QStringLiteral("repair photo");
QString _t(const char *key) { return AppTranslations::I().tr(QString::fromLatin1(key)); }
} // namespace

QCoro::Task<std::optional<QString>> uploadRepairPhoto(qint64 repairId, QByteArray jpeg)
{
    // The client sends files from disk: a private temporary copy lives until the upload ends.
    const std::unique_ptr<QTemporaryFile> file = PrivateTemp::write(jpeg, QStringLiteral("photo"), QStringLiteral("jpg"));
    if (!file) {
        Toast::I().error(_t("err.generic"));
        co_return std::nullopt;
    }
    const QString path = file->fileName();
    try {
        QVariantMap fields;
        fields.insert(QStringLiteral("repair_id"), repairId);
        const QVariantMap answer = co_await ApiClient::I().upload(QStringLiteral("repairs_photo"), path, QStringLiteral("photo"), fields);
        co_return std::optional<QString>(JsonRead::str(answer, QStringLiteral("photo_url")));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    } catch (const std::exception &e) {
        Toast::I().error(e);
    }
    // Both handlers end here. An empty optional means failure, while a reply without "photo_url"
    // gives an optional holding "", which change() counts as saved.
    co_return std::nullopt;
}

QString photoDataUrl(const QByteArray &jpeg)
{
    // No bytes give an empty address and not a bare prefix without image data.
    if (jpeg.isEmpty())
        return {};
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

// --- card ----------------------------------------------------------------------------------------

void RepairPhotoCardState::setRepair(const RepairTicket &r)
{
    if (r == m_repair)
        return;
    m_repair = r;
    emit repairChanged();
}

QString RepairPhotoCardState::photoUrl() const { return m_repair.photoUrl; }

bool RepairPhotoCardState::canEditTicket(const RepairTicket &repair)
{
    // All three conditions must hold; one refusal is enough to hide the editing.
    return repair.canEdit && SessionService::I().showField(QStringLiteral("photo"))
           && SessionService::I().canOr(QStringLiteral("repairs_edit"));
}

bool RepairPhotoCardState::visibleFor(const RepairTicket &repair, int)
{
    // An existing photo is shown even to a user who may not edit. The unused int lets a QML
    // binding pass a changing value and so be evaluated again when session rights change.
    return !repair.photoUrl.isEmpty() || canEditTicket(repair);
}

void RepairPhotoCardState::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<void> RepairPhotoCardState::change()
{
    if (m_busy)
        co_return;
    QPointer<RepairPhotoCardState> self(this);
    // Fixed before the picker opens: if setRepair() swaps the ticket meanwhile, the photo still
    // goes to the one it was picked for.
    const qint64 id = m_repair.id;
    const std::optional<QByteArray> photo = co_await pickRepairPhoto();
    // `self` is tested before m_busy, which is a member of a possibly destroyed object. m_busy is
    // tested again because it is not set while the picker is open, so another change or removal
    // may have begun.
    if (!photo || !self || m_busy)
        co_return;
    setBusy(true);
    const std::optional<QString> url = co_await uploadRepairPhoto(id, *photo);
    // Needs nothing from the card, so the user hears of the success even after leaving the detail.
    if (url)
        Toast::I().success(_t("repair_photo.saved"));
    if (self)
        setBusy(false);
}

QCoro::Task<void> RepairPhotoCardState::remove()
{
    if (m_busy)
        co_return;
    QPointer<RepairPhotoCardState> self(this);
    const qint64 id = m_repair.id;
    const QString title = _t("repair_photo.sure_remove");
    const bool yes = co_await SheetHost::I().confirm(title, true, _t("repair_photo.remove"));
    // A refusal or a destroyed card ends here, before anything is posted.
    if (!yes || !self)
        co_return;
    setBusy(true);
    try {
        QVariantMap body;
        body.insert(QStringLiteral("repair_id"), id);
        body.insert(QStringLiteral("remove"), 1);
        co_await ApiClient::I().post(QStringLiteral("repairs_photo"), body);
        Toast::I().success(_t("repair_photo.removed"));
    } catch (const ApiException &e) {
        Toast::I().error(e);
    }
    // Reached after success and after an ApiException alike, so the card becomes usable again in
    // both cases.
    if (self)
        setBusy(false);
}

void RepairPhotoCardState::changePhoto() { runDetached(change(), kArea); }
void RepairPhotoCardState::removePhoto() { runDetached(remove(), kArea); }

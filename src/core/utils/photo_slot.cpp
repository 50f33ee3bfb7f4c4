/*
 * Takes a picture from the chooser to the service while the local copy is already on show. The
 * upload sets the busy flag and announces itself before it waits, and announces again once the
 * result is in. Because the slot can be destroyed during a wait, members are reached through a
 * guarded pointer afterwards.
 */
#include "core/utils/photo_slot.h"

#include "core/i18n/app_translations.h"
#include "core/utils/photo_pick.h"
#include "core/utils/photo_upload.h"
#include "core/widgets/toast.h"

#include <QPointer>

PhotoSlot::PhotoSlot(QString stem, QString subfolder, QObject *parent)
    : QObject(parent), m_stem(std::move(stem)), m_subfolder(std::move(subfolder))
{
}

void PhotoSlot::setStored(const QString &path, const QString &url)
{
    m_path = path;
    m_url = url;
}

QCoro::Task<void> PhotoSlot::pick(int maxSide, int quality)
{
    QPointer<PhotoSlot> self(this);
    if (m_uploading)
        co_return;
    const std::optional<QByteArray> picked = co_await PhotoPick::pick(maxSide, quality);
    // Checked again because the chooser may have stayed open while the slot went away or another
    // upload began.
    if (!picked || !self || self->m_uploading)
        co_return;
    co_await self->upload(*picked);
}

QCoro::Task<void> PhotoSlot::upload(QByteArray jpeg)
{
    QPointer<PhotoSlot> self(this);
    auto picture = PhotoUpload::keep(jpeg, m_stem);
    if (!picture) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("err.generic")));
        co_return;
    }
    const QString path = picture->fileName();
    // The name is read before this move empties `picture`; the member then keeps the temporary
    // file on disk.
    m_picture = std::move(picture);
    m_file = path;
    m_uploading = true;
    emit changed();
    try {
        const PhotoUpload::Stored stored = co_await PhotoUpload::send(path, m_subfolder);
        if (self) {
            self->m_path = stored.path;
            self->m_url = stored.url;
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
        if (self) {
            self->m_file.clear();
            self->m_picture.reset();
        }
    }
    if (!self)
        co_return;
    self->m_uploading = false;
    emit self->changed();
}

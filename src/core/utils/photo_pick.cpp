/*
 * Chains three awaited or immediate steps: the platform's file panel gives a path, PhotoShrink
 * turns that file into JPEG bytes, and the bytes go to the caller. Nothing is kept between calls,
 * and an empty optional stands for each outcome without a picture.
 */
#include "core/utils/photo_pick.h"

#include "core/i18n/app_translations.h"
#include "core/platform/channels.h"
#include "core/utils/photo_shrink.h"
#include "core/widgets/toast.h"

namespace PhotoPick {

QCoro::Task<std::optional<QByteArray>> pick(int maxSide, int quality)
{
    const QString ch = QString::fromLatin1(Channels::FilePanels);
    const QString method = QStringLiteral("openFile");
    QVariantMap args;
    args.insert(QStringLiteral("title"), AppTranslations::I().tr(QStringLiteral("repair_photo.title")));
    args.insert(QStringLiteral("filter"), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.heic *.bmp)"));
    QString path;
    // Only PlatformException becomes a toast here; another exception goes on to the awaiting
    // caller.
    try {
        path = (co_await ChannelRegistry::I().invoke(ch, method, args)).toString();
    } catch (const PlatformException &e) {
        Toast::I().error(e);
        co_return std::nullopt;
    }
    if (path.isEmpty())
        co_return std::nullopt;
    const QByteArray bytes = co_await PhotoShrink::jpegFromFileTask(path, maxSide, quality);
    // Empty bytes cover an unopenable, oversized or undecodable file alike, so one message serves
    // them.
    if (bytes.isEmpty()) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("repair_photo.errors_invalid")));
        co_return std::nullopt;
    }
    co_return std::optional<QByteArray>(bytes);
}

} // namespace PhotoPick

QCoro::Task<std::optional<QByteArray>> pickRepairPhoto()
{
    co_return co_await PhotoPick::pick(1280, 75);
}

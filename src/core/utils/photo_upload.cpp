#include "core/utils/photo_upload.h"

#include "core/api/api_client.h"
#include "core/utils/json_read.h"

#include <QDir>

std::unique_ptr<QTemporaryFile> PhotoUpload::keep(const QByteArray &jpeg, const QString &stem)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/morvelta-") + stem
                                                 + QStringLiteral("-XXXXXX.jpg"));
    if (!file->open() || file->write(jpeg) != jpeg.size() || !file->flush())
        return nullptr;
    return file;
}

QCoro::Task<PhotoUpload::Stored> PhotoUpload::send(QString file, QString subfolder)
{
    QVariantMap fields;
    fields.insert(QStringLiteral("subfolder"), subfolder);
    const QVariantMap reply =
        co_await ApiClient::I().upload(QStringLiteral("upload_image"), file, QStringLiteral("photo"), fields);
    Stored stored;
    stored.path = JsonRead::str(reply, QStringLiteral("path"));
    stored.url = JsonRead::str(reply, QStringLiteral("url"));
    co_return stored;
}

/*
 * Puts JPEG bytes in a temporary file, sends it by name and reads the stored path and address from
 * the reply. As `send` gets only the name, the object from `keep` must outlive the upload.
 */
#include "core/utils/photo_upload.h"

#include "core/api/api_client.h"
#include "core/storage/private_temp.h"
#include "core/utils/json_read.h"

std::unique_ptr<QTemporaryFile> PhotoUpload::keep(const QByteArray &jpeg, const QString &stem)
{
    return PrivateTemp::write(jpeg, stem, QStringLiteral("jpg"));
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

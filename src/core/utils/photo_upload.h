#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>

#include <QCoro/QCoroTask>

// A picked photo on its way to the service: the JPEG in a temporary file (the form keeps it
// while it shows the picture), sent to "upload_image" into a folder of the store's pictures.
namespace PhotoUpload {
struct Stored
{
    QString path; // what the record keeps
    QString url;  // where the picture is shown from
};

// The bytes in a new file of the private temporary folder (PrivateTemp) named after `stem`,
// removed with the object; nullptr when it cannot be written.
std::unique_ptr<QTemporaryFile> keep(const QByteArray &jpeg, const QString &stem);

// Sends the file into `subfolder`; throws as ApiClient::upload does.
QCoro::Task<Stored> send(QString file, QString subfolder);
} // namespace PhotoUpload

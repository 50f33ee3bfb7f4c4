#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryFile>

#include <memory>

#include <QCoro/QCoroTask>

// A form's photo: the stored picture (the path the record keeps and the address it is shown
// from), and a picked one shown at once from its local file while it uploads to "upload_image".
// A finished upload becomes the stored picture; a failed one shows its toast and puts the
// stored picture back.
class PhotoSlot : public QObject
{
    Q_OBJECT
public:
    // `stem` names the local file; `subfolder` is where the service keeps the picture.
    PhotoSlot(QString stem, QString subfolder, QObject *parent = nullptr);

    QString path() const { return m_path; }
    QString url() const { return m_url; }
    // The picked picture's local file while it is the one shown, else "".
    QString file() const { return m_file; }
    bool uploading() const { return m_uploading; }

    // The record's picture (a form being filled in); no signal: the form announces its load.
    void setStored(const QString &path, const QString &url);

    // Picks a picture (at most maxSide px, JPEG at `quality`) and uploads it; nothing while one
    // uploads.
    QCoro::Task<void> pick(int maxSide, int quality);
    // Shows and uploads picked JPEG bytes.
    QCoro::Task<void> upload(QByteArray jpeg);

signals:
    void changed();

private:
    QString m_stem, m_subfolder;
    QString m_path, m_url, m_file;
    std::unique_ptr<QTemporaryFile> m_picture;
    bool m_uploading = false;
};

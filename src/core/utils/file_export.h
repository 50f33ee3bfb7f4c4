#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include <QCoro/QCoroTask>

// Hands a file made from bytes to the system's share service. Names made from service
// data are reduced to a safe base name and written into a fresh private folder, removed
// once the service has answered.
class QTemporaryDir;

class FileExport
{
public:
    // Writes the file and shares it; true when the share service took it. Never throws.
    static QCoro::Task<bool> deliver(QByteArray bytes, QString fileName, QString mimeType);
    // The same, telling a cancel from a failure: true when shared, false when the user
    // cancelled; throws std::runtime_error when the file could not be written or handed over.
    static QCoro::Task<bool> share(QByteArray bytes, QString fileName, QString mimeType);
    // The one way a PDF goes to the printer: written as `fileName` into a private temporary
    // folder (writeTemp), handed to the print channel as job `jobName`, removed once it has
    // answered. True when the job was handed over (the "sent to the printer" toast is shown),
    // false when the user cancelled the print dialog; throws when the file could not be
    // written or the print service failed (callers show it with Toast::error).
    static QCoro::Task<bool> print(QByteArray bytes, QString fileName, QString jobName);

    // Letters, digits, ".", "-" and "_" only (anything else becomes "_"), no leading dot,
    // at most kMaxNameBytes in UTF-8 (fitName); "file" when nothing is left.
    static QString safeFileName(const QString &name);
    // File systems limit a name to 255 bytes, not characters: `name` cut to `maxBytes` of
    // UTF-8 at a whole character, keeping a short extension.
    static constexpr int kMaxNameBytes = 120;
    static QString fitName(const QString &name, int maxBytes = kMaxNameBytes);
    // A print job's or a document's name as the print system gets it: one line (line breaks
    // and tabs become spaces, runs of blanks one space, trimmed), without control characters
    // or marks that change the text's direction, at most kMaxNameBytes in UTF-8 (fitName).
    static QString safeJobName(const QString &name);
    // Keeps letters, digits, ".", "-" and "_" (drops the rest) and drops leading dots.
    static QString keepSafe(const QString &text);
    // A file written for sharing or printing, in a fresh folder of the private temporary
    // folder (PrivateTemp); the folder is removed with the last copy of this value.
    struct TempFile
    {
        QString path;
        std::shared_ptr<QTemporaryDir> dir;
    };
    // Writes the bytes as `name` (keepSafe, fitName; "document.pdf" when nothing is left).
    // Throws std::runtime_error when it cannot be written.
    static TempFile writeTemp(const QByteArray &bytes, const QString &name);
    // Writes the bytes as safeFileName(fileName); an empty path when it cannot be written.
    static TempFile writePrivate(const QByteArray &bytes, const QString &fileName);
};

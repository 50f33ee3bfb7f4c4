#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

// Hands a file made from bytes to the system's share service. Names made from service
// data are reduced to a safe base name and written into a fresh private folder.
class FileExport
{
public:
    // Writes the file and shares it; true when the share service took it. Never throws.
    static QCoro::Task<bool> deliver(QByteArray bytes, QString fileName, QString mimeType);

    // Letters, digits, ".", "-" and "_" only (anything else becomes "_"), no leading dot,
    // at most kMaxNameBytes in UTF-8 (fitName); "file" when nothing is left.
    static QString safeFileName(const QString &name);
    // File systems limit a name to 255 bytes, not characters: `name` cut to `maxBytes` of
    // UTF-8 at a whole character, keeping a short extension.
    static constexpr int kMaxNameBytes = 120;
    static QString fitName(const QString &name, int maxBytes = kMaxNameBytes);
    // Writes `bytes` as safeFileName(fileName) into a new owner-only temporary folder and
    // returns the file's path, or "" when it could not be written.
    static QString writePrivate(const QByteArray &bytes, const QString &fileName);
};

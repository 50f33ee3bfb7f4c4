#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryDir;
class QTemporaryFile;

// The one place for files on their way out of the program (a photo being uploaded, a
// document being printed or shared): they hold a customer's data, so they never go to the
// shared temporary folder. Each run of the program has its own owner-only folder (0700)
// under "<data folder>/temp", held by a lock file while it runs and removed when it ends. A
// file there goes when its object goes; the start-up and every sign-out sweep whatever is
// left, and what runs that ended without tidying up left behind.
namespace PrivateTemp {
// This run's folder, made when missing; "" when it cannot be made.
QString folder();
// A new owner-only folder in it, removed with the object; nullptr when it cannot be made.
std::unique_ptr<QTemporaryDir> newDir();
// `bytes` in a new owner-only file "<stem>-XXXXXX.<suffix>" there, open and flushed, removed
// with the object; nullptr when it cannot be written.
std::unique_ptr<QTemporaryFile> write(const QByteArray &bytes, const QString &stem, const QString &suffix);
// Empties this run's folder and removes what runs that have ended left behind.
void sweep();
} // namespace PrivateTemp

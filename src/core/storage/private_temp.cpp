#include "core/storage/private_temp.h"
#include "core/utils/log.h"

#include "core/storage/data_dir.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {
const QString kLock = QStringLiteral(".lock");

struct Area
{
    QString base; // the "temp" folder it was made in (tests move the data folder)
    QString name;
    std::unique_ptr<QLockFile> lock; // held while this run uses the folder

    // At the end of the run, or when the data folder moves: the folder goes, then its lock.
    void release()
    {
        if (lock)
            QDir(base + u'/' + name).removeRecursively();
        lock.reset();
    }
    ~Area() { release(); }
};

Area &area()
{
    static Area a;
    return a;
}

QString _base()
{
    const QString data = DataDir::path();
    return data.isEmpty() ? QString() : data + QStringLiteral("/temp");
}

bool _ownerOnlyDir(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A lock that never goes stale by age: only when the run that took it has ended.
std::unique_ptr<QLockFile> _lock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

void _remove(const QFileInfo &entry)
{
    const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                          : QFile::remove(entry.filePath());
    if (!gone)
        qCWarning(lcStore).noquote() << "cannot remove the temporary" << entry.fileName();
}

QFileInfoList _entries(const QString &dir)
{
    return QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
} // namespace

QString PrivateTemp::folder()
{
    const QString base = _base();
    if (base.isEmpty() || !_ownerOnlyDir(base))
        return {};
    Area &a = area();
    // A new folder when the data folder moved or this run's lock file went missing.
    if (a.base != base || !a.lock || !QFileInfo::exists(base + u'/' + a.name + kLock)) {
        a.release();
        for (int attempt = 0; attempt < 4 && !a.lock; ++attempt) {
            const QString name = QStringLiteral("run-") + QString::number(QRandomGenerator::global()->generate64(), 36);
            auto lock = _lock(base + u'/' + name + kLock);
            if (lock->tryLock(0)) {
                a.base = base;
                a.name = name;
                a.lock = std::move(lock);
            }
        }
        if (!a.lock) {
            qCWarning(lcStore).noquote() << "no private temporary folder in" << base;
            return {};
        }
    }
    const QString path = base + u'/' + a.name;
    return _ownerOnlyDir(path) ? path : QString();
}

std::unique_ptr<QTemporaryDir> PrivateTemp::newDir()
{
    const QString dir = folder();
    if (dir.isEmpty())
        return nullptr;
    auto made = std::make_unique<QTemporaryDir>(dir + QStringLiteral("/XXXXXX"));
    if (!made->isValid())
        return nullptr;
    QFile::setPermissions(made->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return made;
}

std::unique_ptr<QTemporaryFile> PrivateTemp::write(const QByteArray &bytes, const QString &stem, const QString &suffix)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(dir + u'/' + stem + QStringLiteral("-XXXXXX.") + suffix);
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
        return nullptr;
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

void PrivateTemp::sweep()
{
    const QString base = _base();
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return;
    const Area &a = area();
    const QString own = a.lock && a.base == base ? a.name : QString();
    const QFileInfoList entries = _entries(base);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith(kLock) || name.endsWith(kLock + QStringLiteral(".rmlock")))
            continue; // taken care of with their folder
        if (!own.isEmpty() && name == own) {
            for (const QFileInfo &inside : _entries(entry.filePath()))
                _remove(inside);
            continue;
        }
        // Another run's folder goes once that run has ended: its lock can then be taken.
        const QString lockPath = entry.filePath() + kLock;
        std::unique_ptr<QLockFile> lock;
        if (QFileInfo::exists(lockPath)) {
            lock = _lock(lockPath);
            if (!lock->tryLock(0))
                continue;
        }
        _remove(entry);
    }
    // Locks left without their folder by runs that have ended.
    for (const QFileInfo &entry : _entries(base)) {
        const QString name = entry.fileName();
        if (!name.endsWith(kLock) || name == own + kLock || QFileInfo::exists(base + u'/' + name.chopped(kLock.size())))
            continue;
        auto lock = _lock(entry.filePath());
        if (lock->tryLock(0))
            lock->unlock();
    }
}

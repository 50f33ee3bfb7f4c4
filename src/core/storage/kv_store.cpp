/*
 * Keeps a named container as a map in memory, mirrored to one JSON file. open() cleans up after
 * earlier runs and loads the file; each change then updates the map and rewrites the whole file
 * through flush(). The tasks complete without suspending. A failed write is only logged, so memory
 * can be ahead of the disk until a later write succeeds.
 */
#include "core/storage/kv_store.h"
#include "core/utils/log.h"

#include "core/utils/clock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

// Touches no file. Values put in before open() stay in memory, and open() discards them.
KvStore::KvStore(QString name) : m_name(std::move(name)) {}

void KvStore::open(const QString &dir)
{
    QDir().mkpath(dir);
    // Only the owner may enter the folder, since the files may hold tokens.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = dir + u'/' + m_name + QStringLiteral(".json");
    m_data.clear();
    m_open = true;

    dropTemporaries();
    dropOldSetAside(false);
    QFile f(m_path);
    if (!f.exists())
        return;
    bool ok = false;
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(f.readAll(), &err);
        // Valid JSON with another root, such as a list, is set aside like a damaged file. So is a
        // file that cannot be opened.
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            m_data = doc.object().toVariantMap();
            ok = true;
        }
        f.close();
    }
    if (!ok) {
        // Only the newest unreadable copy is kept, readable by the owner alone.
        dropOldSetAside(true);
        // The time in the name, as in "morvelta.json.bad-1700000000000", is what dropOldSetAside()
        // later reads to tell the age.
        const QString aside = m_path + QStringLiteral(".bad-") + QString::number(Clock::nowMs());
        QFile::rename(m_path, aside);
        QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner);
        qCWarning(lcStore).noquote() << "unreadable container" << m_name << "set aside as" << aside;
    }
}

// With all set, removes every set-aside copy; otherwise those past the keep time or without a
// readable time.
void KvStore::dropOldSetAside(bool all)
{
    const QFileInfo info(m_path);
    const QDir dir = info.dir();
    const QStringList found = dir.entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files | QDir::Hidden);
    const qint64 now = Clock::nowMs();
    for (const QString &name : found) {
        bool stamped = false;
        // Takes what follows the last ".bad-"; a tail such as "12x" does not parse, and the copy
        // is removed.
        const qint64 at = name.section(QStringLiteral(".bad-"), -1).toLongLong(&stamped);
        if (all || !stamped || now - at > kSetAsideKeepMs)
            QFile::remove(dir.filePath(name));
    }
}

void KvStore::dropTemporaries()
{
    // QSaveFile writes "<name>.json.XXXXXX" beside the file and renames it on commit; a run
    // killed in between leaves it, holding whatever the store held (the token, without a
    // credential store).
    const QFileInfo info(m_path);
    const QDir dir = info.dir();
    const QStringList found =
        dir.entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        const QStringView tail = QStringView(name).right(6);
        // The pattern also matches other names with six characters at the end: "a1B2c3" passes
        // this test, but "bad-12" fails on its hyphen and is left alone.
        if (!std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            continue;
        if (QFile::remove(dir.filePath(name)))
            qCInfo(lcStore).noquote() << "removed an unfinished write of" << m_name;
        else
            qCWarning(lcStore).noquote() << "cannot remove an unfinished write" << dir.filePath(name);
    }
}

bool KvStore::flush()
{
    if (!m_open)
        return false;
    // The content goes to a temporary file that replaces the old one on commit, so a failure
    // leaves the previous file intact.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore).noquote() << "cannot write" << m_path << f.errorString();
        return false;
    }
    // Set before the content is written, so the tokens are not readable by others in between.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(QJsonDocument(QJsonObject::fromVariantMap(m_data)).toJson(QJsonDocument::Compact));
    // Also fails when the write above failed, which is why that result is not checked.
    if (!f.commit()) {
        qCWarning(lcStore).noquote() << "cannot commit" << m_path << f.errorString();
        return false;
    }
    return true;
}

QCoro::Task<void> KvStore::put(QString key, QVariant value)
{
    m_data.insert(key, value);
    flush();
    co_return;
}

// Inserts everything first, so the file is written once for the whole set.
QCoro::Task<void> KvStore::putAll(QVariantMap values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_data.insert(it.key(), it.value());
    flush();
    co_return;
}

QCoro::Task<void> KvStore::remove(QString key)
{
    // Removing an absent key does not rewrite the file.
    if (m_data.remove(key) > 0)
        flush();
    co_return;
}

QCoro::Task<void> KvStore::clear()
{
    m_data.clear();
    // Leaves a file with an empty object and does not delete it.
    flush();
    co_return;
}

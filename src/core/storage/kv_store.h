#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// One persistent key-value container: a JSON object in an owner-only file, loaded into
// memory once, read synchronously, written back atomically after each change.
class KvStore
{
public:
    explicit KvStore(QString name);

    // Loads <dir>/<name>.json. A missing file starts empty; a file that cannot be read or
    // parsed is set aside as <name>.json.bad-<stamp> (owner-only; it replaces an earlier
    // one and is removed after kSetAsideKeepMs) and the store starts empty. Temporary copies
    // that a write cut short left beside it (<name>.json.XXXXXX) are removed.
    void open(const QString &dir);
    bool isOpen() const { return m_open; }
    QString filePath() const { return m_path; }

    QVariant value(const QString &key) const { return m_data.value(key); }
    bool contains(const QString &key) const { return m_data.contains(key); }
    QVariantMap all() const { return m_data; }

    QCoro::Task<void> put(QString key, QVariant value);
    QCoro::Task<void> remove(QString key);
    QCoro::Task<void> clear();
    // Replaces several keys and writes once.
    QCoro::Task<void> putAll(QVariantMap values);

    // Writes the current content now; false when the file could not be written.
    bool flush();

    static constexpr qint64 kSetAsideKeepMs = 7LL * 24 * 3600 * 1000;

private:
    // Removes set-aside copies: all of them, or those older than kSetAsideKeepMs.
    void dropOldSetAside(bool all);
    void dropTemporaries();

    QString m_name;
    QString m_path;
    QVariantMap m_data;
    bool m_open = false;
};

#include "core/storage/kv_store.h"
#include "core/utils/log.h"

#include "core/utils/clock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

KvStore::KvStore(QString name) : m_name(std::move(name)) {}

void KvStore::open(const QString &dir)
{
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = dir + u'/' + m_name + QStringLiteral(".json");
    m_data.clear();
    m_open = true;

    QFile f(m_path);
    if (!f.exists())
        return;
    bool ok = false;
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            m_data = doc.object().toVariantMap();
            ok = true;
        }
        f.close();
    }
    if (!ok) {
        const QString aside = m_path + QStringLiteral(".bad-") + QString::number(Clock::nowMs());
        QFile::rename(m_path, aside);
        qCWarning(lcStore).noquote() << "unreadable container" << m_name << "set aside as" << aside;
    }
}

bool KvStore::flush()
{
    if (!m_open)
        return false;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore).noquote() << "cannot write" << m_path << f.errorString();
        return false;
    }
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(QJsonDocument(QJsonObject::fromVariantMap(m_data)).toJson(QJsonDocument::Compact));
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

QCoro::Task<void> KvStore::putAll(QVariantMap values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_data.insert(it.key(), it.value());
    flush();
    co_return;
}

QCoro::Task<void> KvStore::remove(QString key)
{
    if (m_data.remove(key) > 0)
        flush();
    co_return;
}

QCoro::Task<void> KvStore::clear()
{
    m_data.clear();
    flush();
    co_return;
}

#pragma once

#include "core/platform/channels.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

// A credential store on the secure-store channel that answers when the test says so, as a
// locked keyring does while its unlock prompt is open: in Hold its calls wait; Answer lets
// them (and later calls) through; Refuse fails them as a dismissed prompt does. Held calls
// resume from the event loop: let them finish (waiting back to 0) before the store goes, or
// their frames are never freed.
class LateSecureStore : public QObject
{
    Q_OBJECT
public:
    enum Mode { Hold, Answer, Refuse };

    explicit LateSecureStore(Mode mode = Hold) : m_mode(mode)
    {
        ChannelRegistry::I().registerMethodChannel(QString::fromLatin1(Channels::SecureStore),
                                                   [this](QString method, QVariant args) { return call(method, args); });
    }
    ~LateSecureStore() override
    {
        ChannelRegistry::I().unregisterMethodChannel(QString::fromLatin1(Channels::SecureStore));
    }

    void setMode(Mode mode)
    {
        m_mode = mode;
        emit modeChanged();
    }

    QHash<QString, QString> values;
    QStringList calls;  // "read token", "delete owner_token", ...
    int waiting = 0;    // calls held now

signals:
    void modeChanged();

private:
    QCoro::Task<QVariant> call(QString method, QVariant args)
    {
        QPointer<LateSecureStore> self(this);
        const QVariantMap a = args.toMap();
        const QString key = a.value(QStringLiteral("key")).toString();
        calls.append(method + u' ' + key);
        ++waiting;
        while (self && self->m_mode == Hold)
            co_await qCoro(this, &LateSecureStore::modeChanged);
        if (!self)
            throw PlatformException(ChannelCodes::Unavailable, QStringLiteral("store gone"));
        --waiting;
        if (m_mode == Refuse)
            throw PlatformException(ChannelCodes::Unavailable, QStringLiteral("the unlock prompt was dismissed"));
        if (method == QLatin1String("read"))
            co_return values.value(key);
        if (method == QLatin1String("write")) {
            values.insert(key, a.value(QStringLiteral("value")).toString());
            co_return true;
        }
        if (method == QLatin1String("delete")) {
            values.remove(key);
            co_return true;
        }
        throw PlatformException(ChannelCodes::NotImplemented, method);
    }

    Mode m_mode;
};

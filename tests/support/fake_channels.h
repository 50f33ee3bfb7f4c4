/*
 * Lets tests answer platform method calls in-process. FakeChannel holds a handler in
 * ChannelRegistry under its name from construction to destruction, logs what arrives and passes it
 * to a replaceable function. FakeSecureStore builds on it, with a hash that tests can fill or
 * inspect directly.
 */
#pragma once

#include "core/platform/channels.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <functional>

// A scripted method channel for tests: records each call and answers from a function.
class FakeChannel
{
public:
    struct Call
    {
        QString method;
        QVariant args;
    };
    using Answer = std::function<QVariant(const QString &method, const QVariant &args)>;

    explicit FakeChannel(QString name, Answer answer = {}) : m_name(std::move(name)), m_answer(std::move(answer))
    {
        ChannelRegistry::I().registerMethodChannel(m_name, [this](QString method, QVariant args) -> QCoro::Task<QVariant> {
            // Logged before it is answered, so calls that end in an exception are in the list too.
            calls.append({method, args});
            if (!m_answer)
                throw PlatformException(ChannelCodes::NotImplemented, method);
            co_return m_answer(method, args);
        });
    }
    ~FakeChannel() { ChannelRegistry::I().unregisterMethodChannel(m_name); }
    // The registered handler captures this, and the destructor unregisters by name: a copy going
    // away would take the original's handler with it.
    FakeChannel(const FakeChannel &) = delete;
    FakeChannel &operator=(const FakeChannel &) = delete;

    void setAnswer(Answer a) { m_answer = std::move(a); }
    QStringList methods() const
    {
        QStringList out;
        for (const auto &c : calls)
            out.append(c.method);
        return out;
    }

    QList<Call> calls;

private:
    QString m_name;
    Answer m_answer;
};

// An in-memory credential store on the secure-store channel.
class FakeSecureStore
{
public:
    FakeSecureStore()
        : channel(Channels::SecureStore, [this](const QString &method, const QVariant &args) -> QVariant {
              const QVariantMap a = args.toMap();
              const QString key = a.value("key").toString();
              // An absent key reads as an empty string, not as an error.
              if (method == "read")
                  return values.value(key);
              if (method == "write") {
                  values.insert(key, a.value("value").toString());
                  return true;
              }
              if (method == "delete") {
                  values.remove(key);
                  return true;
              }
              throw PlatformException(ChannelCodes::NotImplemented, method);
          })
    {}
    // Declared before the channel so that it is destroyed after it: the handler is unregistered
    // while the hash it uses still exists.
    QHash<QString, QString> values;
    FakeChannel channel;
};

#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Messages by request key: the form's own checks or the service's field errors. The key "_"
// holds a message that belongs to no field (`form`).
class RegisterMessages
{
    Q_GADGET
    QML_VALUE_TYPE(registerMessages)
    Q_PROPERTY(QString form READ form FINAL)
    Q_PROPERTY(QString store_type READ storeType FINAL)
    Q_PROPERTY(QString s_country READ country FINAL)
    Q_PROPERTY(QString s_currency READ currency FINAL)
public:
    // The message of a key, "" when none.
    Q_INVOKABLE QString text(const QString &key) const { return m_texts.value(key); }
    QString value(const QString &key) const { return text(key); }
    QString form() const { return text(QStringLiteral("_")); }
    QString storeType() const { return text(QStringLiteral("store_type")); }
    QString country() const { return text(QStringLiteral("s_country")); }
    QString currency() const { return text(QStringLiteral("s_currency")); }

    bool contains(const QString &key) const { return m_texts.contains(key); }
    // The keys with a message, in key order.
    QStringList keys() const { return m_texts.keys(); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    void insert(const QString &key, const QString &message) { m_texts.insert(key, message); }
    // True when the key had a message.
    bool remove(const QString &key) { return m_texts.remove(key) > 0; }
    void clear() { m_texts.clear(); }

    friend bool operator==(const RegisterMessages &, const RegisterMessages &) = default;

private:
    QMap<QString, QString> m_texts;
};
Q_DECLARE_METATYPE(RegisterMessages)

// One row of the confirmation step: a labelled value with the step that edits it, or the
// divider between the account and the store rows.
class RegisterReviewRow
{
    Q_GADGET
    QML_VALUE_TYPE(registerReviewRow)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(int step MEMBER step FINAL)
    Q_PROPERTY(bool ltr MEMBER ltr FINAL)
    Q_PROPERTY(bool divider MEMBER divider FINAL)
public:
    QString label; // translation key
    QString value;
    QString icon; // glyph name
    int step = 0;
    bool ltr = false;
    bool divider = false;

    friend bool operator==(const RegisterReviewRow &, const RegisterReviewRow &) = default;
};
Q_DECLARE_METATYPE(RegisterReviewRow)

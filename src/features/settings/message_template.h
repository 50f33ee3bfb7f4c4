#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A customer message template of "templates".
class MessageTemplate
{
    Q_GADGET
    QML_VALUE_TYPE(messageTemplate)
    Q_PROPERTY(QVariant id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString body MEMBER body FINAL)
public:
    static MessageTemplate fromJson(const QVariantMap &m);

    // One without an id is added rather than edited.
    bool isNew() const { return id.isNull(); }

    QVariant id; // as received (a number or a text)
    QString title;
    QString body;
};
Q_DECLARE_METATYPE(MessageTemplate)

// A placeholder a template text may hold, and its label.
class TemplateToken
{
    Q_GADGET
    QML_VALUE_TYPE(templateToken)
    Q_PROPERTY(QString token MEMBER token FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
public:
    // The tokens of the answer's token -> label map, in map order; a non-map gives none.
    static QList<TemplateToken> listOf(const QVariant &placeholders);

    QString token;
    QString label;

    friend bool operator==(const TemplateToken &a, const TemplateToken &b)
    {
        return a.token == b.token && a.label == b.label;
    }
};
Q_DECLARE_METATYPE(TemplateToken)

#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One branch of the store's group, as the session profile and "branches" give it.
class BranchRecord
{
    Q_GADGET
    QML_VALUE_TYPE(branchRecord)
    Q_PROPERTY(qint64 sCode MEMBER sCode FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString logoUrl MEMBER logoUrl FINAL)
    Q_PROPERTY(bool current MEMBER current FINAL)
public:
    static BranchRecord fromJson(const QVariantMap &m);

    // "branches" {action: "unlink", s_code}.
    QVariantMap unlinkBody() const;
    // The unlink question's text key: leaving the group for the current account.
    QString unlinkQuestion() const;

    qint64 sCode = 0;
    QString name;
    QString logoUrl;
    bool current = false;
};
Q_DECLARE_METATYPE(BranchRecord)

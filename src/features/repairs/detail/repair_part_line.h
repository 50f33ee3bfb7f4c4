#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A stock part used on a repair ("parts" of "repairs_detail").
class RepairPartLine
{
    Q_GADGET
    QML_VALUE_TYPE(repairPartLine)
    Q_PROPERTY(qint64 rpId MEMBER rpId FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(qint64 qty MEMBER qty FINAL)
    Q_PROPERTY(double cost MEMBER cost FINAL)

public:
    static RepairPartLine fromJson(const QVariantMap &m);
    // What the part requests name the line by: {"rp_id"}.
    QVariantMap toJson() const;
    friend bool operator==(const RepairPartLine &, const RepairPartLine &) = default;

    qint64 rpId = 0;
    QString name;
    qint64 qty = 0;
    double cost = 0;
};
Q_DECLARE_METATYPE(RepairPartLine)

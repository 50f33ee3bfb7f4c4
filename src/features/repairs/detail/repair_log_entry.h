#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One entry of a ticket's status history ("status_log" of "repairs_detail").
class RepairLogEntry
{
    Q_GADGET
    QML_VALUE_TYPE(repairLogEntry)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString at MEMBER at FINAL)

public:
    static RepairLogEntry fromJson(const QVariantMap &m);

    QString status;
    // The service's own label; none when missing or null.
    std::optional<QString> label;
    QString at;
};
Q_DECLARE_METATYPE(RepairLogEntry)

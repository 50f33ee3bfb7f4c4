#pragma once

#include <QMetaType>
#include <QString>

#include <QCoro/QCoroTask>

// A description of this computer for the device registration.
struct DeviceInfo
{
    QString platform;
    QString client;
    QString model;     // "" when the computer cannot be asked
    QString osVersion; // "" when the computer cannot be asked

    // A readable name: "Mac · <model>" (the model only when known); other clients by kind,
    // unknown ones by platform.
    QString label() const;
};
Q_DECLARE_METATYPE(DeviceInfo)

// This installation's identity for the device registration: a random id kept for the life
// of the installation and a description of the computer, read once per run.
class DeviceIdentity
{
public:
    // 16 lowercase hexadecimal digits from a secure random source, stored under
    // "installation_id"; a stored id of at least 16 characters is reused.
    static QString installationId();
    // This computer, read once per run.
    static QCoro::Task<DeviceInfo> info();
    // A readable name of this device (DeviceInfo::label).
    static QCoro::Task<QString> label();
    // "macOS " + major + "." + minor of a version text ("" when there is none).
    static QString osVersion(const QString &systemVersion);

    // Forgets the description read in this run (tests).
    static void resetForTests();
};

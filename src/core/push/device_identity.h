#pragma once

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// This installation's identity for the device registration: a random id kept for the life
// of the installation and a description of the computer, read once per run.
class DeviceIdentity
{
public:
    // 16 lowercase hexadecimal digits from a secure random source, stored under
    // "installation_id"; a stored id of at least 16 characters is reused.
    static QString installationId();
    // {"platform", "client", "model", "os_version"}; the model and version are "" when the
    // computer cannot be asked.
    static QCoro::Task<QVariantMap> info();
    // A readable name of this device: "Mac · <model>" (the model only when known).
    static QCoro::Task<QString> label();
    static QString label(const QVariantMap &info);
    // "macOS " + major + "." + minor of a version text ("" when there is none).
    static QString osVersion(const QString &systemVersion);

    // Forgets the description read in this run (tests).
    static void resetForTests();
};

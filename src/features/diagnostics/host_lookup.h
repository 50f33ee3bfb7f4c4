#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// The outcome of a host name lookup: the addresses found, or why none were.
struct HostLookup
{
    QStringList addresses;
    QString error; // "" on success
};

// Looks a host name up, giving up after `ms` milliseconds. Never throws.
QCoro::Task<HostLookup> lookupHostLimited(QString host, int ms);

#pragma once

#include "features/diagnostics/host_lookup.h"

#include <QObject>

// Receives a host lookup's answer; kept alive by the lookup even after a time-out.
class LookupReceiver : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    HostLookup result;
signals:
    void finished();
};

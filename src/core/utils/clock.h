#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for time rules (drafts, expiry, log stamps, relative times).
// Tests replace it with a fixed or stepping clock.
class Clock
{
public:
    static QDateTime now();
    static qint64 nowMs() { return now().toMSecsSinceEpoch(); }

    static void set(std::function<QDateTime()> source);
    static void setFixed(const QDateTime &at);
    static void reset();
};

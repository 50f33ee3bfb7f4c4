#pragma once

#include <QString>

// The interface typeface and the wordmark's.
namespace FontFamily {
inline QString text() { return QStringLiteral("IBM Plex Sans Arabic"); }
inline QString wordmark() { return QStringLiteral("IBM Plex Sans"); }
} // namespace FontFamily

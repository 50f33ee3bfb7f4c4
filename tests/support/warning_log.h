#pragma once

#include <QStringList>

// Collects the warnings (and worse) that Qt and QML print while it is installed, and passes
// every message on to the handler that was there before. The module's own notes about
// singletons that import the module ("Cyclic dependency detected between") are not kept.
namespace WarningLog {
void install();
void uninstall();
QStringList &warnings();
inline void clear() { warnings().clear(); }
} // namespace WarningLog

#pragma once

#include <QString>

// Text handed to the system through the platform channels: the clipboard and the share
// sheet. Both start at once and never throw; a failing channel is only logged.
namespace PlainShare {
void copy(const QString &text);
void share(const QString &text);
}

#pragma once

#include <QString>

// The letter of a name badge: the first user-perceived character of the trimmed name (a
// letter with its marks, a whole emoji), upper-cased; "?" for a blank name.
QString initialOf(const QString &name);

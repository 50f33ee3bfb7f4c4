#pragma once

#include <QString>
#include <QVariant>

// A number as the interface shows it (Fmt::number): Latin digits, "," every three digits of
// the whole part, two decimals unless the value is whole to half a cent.
QString numberText(const QVariant &value);

#pragma once

#include <QString>
#include <QVariant>

// The stricter e-mail test of user accounts, beside the form validators (V): the whole
// trimmed text is a dotted local part (or one in double quotes), "@", then a bracketed IPv4
// address or dotted labels of ASCII letters, digits and hyphens ending in 2+ letters. The
// "val.email" message, or an empty text when it matches; an empty text fails too.
QString accountEmailError(const QVariant &value);

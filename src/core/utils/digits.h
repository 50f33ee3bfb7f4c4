#pragma once

#include <QString>

// Arabic-Indic (U+0660..0669) and Persian (U+06F0..06F9) digits become Latin digits, the
// Arabic decimal separator (U+066B) ".", the Arabic thousands separator (U+066C) ",".
QString toLatinDigits(const QString &text);
// Whether toLatinDigits would change the text.
bool needsLatinDigits(QStringView text);

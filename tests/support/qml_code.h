#pragma once

#include <QString>

// Reading QML source as code.
namespace QmlCode {
// The text with the insides of string literals and the comments blanked out (newlines kept, so
// offsets and line numbers stay those of the text).
QString codeOnly(const QString &text);
// The index of the brace that closes the one at `open` (braces, brackets and parentheses
// nested inside are skipped); -1 when it is not closed.
qsizetype blockEnd(const QString &code, qsizetype open);
// The inside of the block opening at `open` with everything nested in it blanked out: what is
// left are the block's own bindings and declarations.
QString ownPart(const QString &code, qsizetype open);
// The line (from 1) of offset `at`.
int lineOf(const QString &text, qsizetype at);
}

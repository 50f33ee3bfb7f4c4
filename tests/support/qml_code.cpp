/*
 * Reads QML by blanking characters instead of removing them, so an offset found in a result still
 * fits the source. Text goes through codeOnly first, because the bracket counting in blockEnd and
 * ownPart would also count brackets inside strings and comments.
 */
#include "support/qml_code.h"

QString QmlCode::codeOnly(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == '"' || c == '\'' || c == '`') {
            for (++i; i < out.size() && out.at(i) != c; ++i) {
                // An escaped character is blanked together with its backslash, so an escaped quote
                // does not end the string.
                if (out.at(i) == '\\' && i + 1 < out.size())
                    out[i++] = ' ';
                if (out.at(i) != '\n')
                    out[i] = ' ';
            }
        } else if (c == '/' && i + 1 < out.size() && out.at(i + 1) == '/') {
            while (i < out.size() && out.at(i) != '\n')
                out[i++] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out.at(i + 1) == '*') {
            while (i + 1 < out.size() && !(out.at(i) == '*' && out.at(i + 1) == '/')) {
                if (out.at(i) != '\n')
                    out[i] = ' ';
                ++i;
            }
        }
    }
    return out;
}

// Counts depth without comparing bracket kinds: for "{a:[1]}" with open at 0, depth goes 1, 2, 1,
// 0 and the answer is 6.
qsizetype QmlCode::blockEnd(const QString &code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == '{' || c == '[' || c == '(')
            ++depth;
        else if (c == '}' || c == ']' || c == ')') {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

QString QmlCode::ownPart(const QString &code, qsizetype open)
{
    const qsizetype close = blockEnd(code, open);
    if (close < 0)
        return {};
    QString out = code.mid(open + 1, close - open - 1);
    int depth = 0;
    for (QChar &c : out) {
        const bool opens = c == '{' || c == '[' || c == '(';
        const bool closes = c == '}' || c == ']' || c == ')';
        // Closers lower the depth before the test and openers raise it after, so both brackets are
        // blanked too: "a:[1]" keeps only "a:".
        if (closes)
            --depth;
        if ((depth > 0 || opens || closes) && c != '\n')
            c = ' ';
        if (opens)
            ++depth;
    }
    return out;
}

int QmlCode::lineOf(const QString &text, qsizetype at)
{
    return int(text.left(at).count(QLatin1Char('\n'))) + 1;
}

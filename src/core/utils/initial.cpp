/*
 * Cuts the badge letter at a grapheme boundary, so a surrogate pair or a combining mark is not
 * split.
 */
#include "core/utils/initial.h"

#include <QTextBoundaryFinder>

QString initialOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

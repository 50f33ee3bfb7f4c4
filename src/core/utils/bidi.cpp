/*
 * Wraps text parts in invisible direction marks and strips them again; the QML object turns its
 * variants into strings and passes them to the static functions.
 */
#include "core/utils/bidi.h"

#include <QGuiApplication>

QString Bidi::isolate(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QChar(kFsi) + text + QChar(kPdi);
}

QString Bidi::join(const QStringList &parts, const QString &separator)
{
    QString out;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        // Tests the output, not the position, so skipped parts leave no stray separator: "", "A",
        // "B" gets just one.
        if (!out.isEmpty())
            out += separator;
        out += isolate(part);
    }
    if (out.isEmpty())
        return out;
    // The mark goes on last: placed earlier, it would make the output non-empty and bring a
    // separator before the first part.
    return QChar(QGuiApplication::layoutDirection() == Qt::RightToLeft ? kRlm : kLrm) + out;
}

QString Bidi::plain(QString text)
{
    text.remove(QChar(kFsi));
    text.remove(QChar(kPdi));
    text.remove(QChar(kLrm));
    text.remove(QChar(kRlm));
    return text;
}

BidiQml &BidiQml::I()
{
    static auto *instance = new BidiQml();
    return *instance;
}

BidiQml *BidiQml::create(QQmlEngine *, QJSEngine *)
{
    // Otherwise the QML engine would own the shared instance and could delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString BidiQml::isolate(const QVariant &text) const { return Bidi::isolate(text.toString()); }

QString BidiQml::join(const QVariantList &parts, const QString &separator) const
{
    QStringList list;
    list.reserve(parts.size());
    for (const QVariant &p : parts)
        list.append(p.toString());
    return Bidi::join(list, separator);
}

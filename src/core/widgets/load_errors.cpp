/*
 * Collects QML errors per source URL as newline-joined text, and answers a lookup with that text
 * or, failing that, the latest error recorded.
 */
#include "core/widgets/load_errors.h"

LoadErrors &LoadErrors::I()
{
    static auto *instance = new LoadErrors();
    return *instance;
}

LoadErrors *LoadErrors::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void LoadErrors::record(const QList<QQmlError> &errors)
{
    for (const QQmlError &e : errors) {
        // operator[] inserts an empty text for a new URL, so the first error gets no leading
        // newline.
        QString &text = m_byUrl[e.url()];
        if (!text.isEmpty())
            text += u'\n';
        text += e.toString();
        m_last = e.toString();
    }
}

QString LoadErrors::lastLoadError(const QUrl &source) const
{
    const QString own = m_byUrl.value(source);
    return own.isEmpty() ? m_last : own;
}

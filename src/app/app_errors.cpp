#include "app/app_errors.h"

AppErrors &AppErrors::I()
{
    static auto *instance = new AppErrors();
    return *instance;
}

AppErrors *AppErrors::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void AppErrors::record(const QList<QQmlError> &errors)
{
    for (const QQmlError &e : errors) {
        QString &text = m_byUrl[e.url()];
        if (!text.isEmpty())
            text += u'\n';
        text += e.toString();
        m_last = e.toString();
    }
}

QString AppErrors::lastLoadError(const QUrl &source) const
{
    const QString own = m_byUrl.value(source);
    return own.isEmpty() ? m_last : own;
}

void AppErrors::setStartupFailure(const QString &text)
{
    if (text == m_startupFailure)
        return;
    m_startupFailure = text;
    emit startupFailureChanged();
}

/*
 * Keeps the start-up failure text in one process-wide object that C++ writes and QML reads,
 * notifying bindings only on a real change.
 */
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

void AppErrors::setStartupFailure(const QString &text)
{
    if (text == m_startupFailure)
        return;
    m_startupFailure = text;
    emit startupFailureChanged();
}

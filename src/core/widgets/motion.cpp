/*
 * Keeps an in-memory animation switch that takes precedence over the stored one, plus a separate
 * system flag, and signals when either is set to something new.
 */
#include "core/widgets/motion.h"

#include "core/storage/app_storage.h"
#include "core/utils/detached.h"

Motion &Motion::I()
{
    static auto *instance = new Motion();
    return *instance;
}

Motion *Motion::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

bool Motion::enabled() const
{
    if (m_enabled)
        return *m_enabled;
    return AppStorage::isOpen() ? AppStorage::motion() : true;
}

void Motion::toggle()
{
    // The new value is read before setEnabled() overrides the store, and the same value is then
    // saved.
    const bool next = !enabled();
    setEnabled(next);
    if (AppStorage::isOpen())
        runDetached(AppStorage::setMotion(next), QStringLiteral("motion"));
}

void Motion::setEnabled(bool on)
{
    // An unset optional equals neither true nor false, so the first call emits even if the
    // effective value stays the same.
    if (m_enabled == on)
        return;
    m_enabled = on;
    emit changed();
}

void Motion::setSystemReduced(bool reduced)
{
    if (m_systemReduced == reduced)
        return;
    m_systemReduced = reduced;
    emit changed();
}

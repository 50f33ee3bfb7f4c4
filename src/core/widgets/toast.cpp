/*
 * Shows one toast at a time and leaves the drawing to an attached overlay. The error, success and
 * info calls all reach show, which replaces the current toast and starts the timer; its timeout
 * calls hide, which marks the toast as leaving, and the overlay's exitDone then removes it. An
 * m_entry of 0 means that no toast is up.
 */
#include "core/widgets/toast.h"
#include "core/utils/log.h"

#include "core/api/api_exception.h"
#include "core/widgets/failure_view.h"

#include <QDebug>

Toast::Toast(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Toast::hide);
}

Toast &Toast::I()
{
    static auto *instance = new Toast();
    return *instance;
}

Toast *Toast::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the QML engine from deleting an object that C++ goes on using.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void Toast::error(const ApiException &e) { show(describeFailure(e).text, QStringLiteral("error")); }

void Toast::error(const std::exception &e)
{
    // An ApiException caught as a plain std::exception still gets its described text instead of
    // what().
    if (const auto *api = dynamic_cast<const ApiException *>(&e))
        error(*api);
    else
        show(QString::fromUtf8(e.what()), QStringLiteral("error"));
}

void Toast::error(std::exception_ptr failure) { show(describeFailure(failure).text, QStringLiteral("error")); }

void Toast::error(const QString &text) { show(text, QStringLiteral("error")); }

void Toast::error(const QVariant &failure) { show(describeFailure(failure).text, QStringLiteral("error")); }

void Toast::success(const QString &text) { show(text, QStringLiteral("success")); }

void Toast::info(const QString &text) { show(text, QStringLiteral("info")); }

void Toast::attachOverlay(QObject *overlay) { m_overlay = overlay; }

void Toast::setExitMs(int ms)
{
    m_exitMs = ms;
    emit timingChanged();
}

void Toast::show(const QString &message, const QString &kind)
{
    // Without an overlay nothing could display the message, so it goes to the debug log only.
    if (m_overlay.isNull()) {
        qCDebug(lcToast).noquote() << message;
        return;
    }
    try {
        // The previous toast goes at once, without its exit animation.
        remove();
        // The counter survives remove, so ids do not repeat: if toast 4 replaces toast 3 during
        // its exit, a late exitDone(3) no longer matches.
        m_entry = ++m_lastEntry;
        m_message = message;
        m_kind = kind;
        emit entryChanged();
        m_timer.start(m_showMs);
    } catch (const std::exception &e) {
        qCDebug(lcToast).noquote() << "failed:" << e.what() << "(" + message + ")";
    }
}

void Toast::remove()
{
    // Stopped even when no toast is up, so an old timeout cannot hide the next toast early.
    m_timer.stop();
    if (m_entry == 0)
        return;
    m_entry = 0;
    m_message.clear();
    m_kind.clear();
    if (m_leaving) {
        m_leaving = false;
        emit leavingChanged();
    }
    emit entryChanged();
}

void Toast::hide()
{
    m_timer.stop();
    // A second hide during the exit animation must not start it again.
    if (m_entry == 0 || m_leaving)
        return;
    // With the overlay gone nobody would answer with exitDone, and the toast would stay in its
    // leaving state, so it is removed directly.
    if (m_overlay.isNull()) {
        remove();
        return;
    }
    // The overlay plays the exit animation and answers with exitDone.
    m_leaving = true;
    emit leavingChanged();
}

void Toast::exitDone(int entry)
{
    // A newer toast that replaced this one during its exit animation stays.
    if (entry == m_entry)
        remove();
}

void Toast::reset() { remove(); }

/*
 * Keeps a window's geometry and maximised flag in QSettings and turns them back into a rectangle
 * that fits a screen present now. restore() picks the screen and leaves the arithmetic to
 * placement(), which touches neither window nor settings. It applies the geometry only; the
 * maximised flag is read separately through wasMaximized().
 */
#include "runner/window_state.h"

#include "core/theme/app_colors.h"
#include "core/theme/theme_service.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace {
const QString _geometryKey = QStringLiteral("window/geometry");
const QString _maximizedKey = QStringLiteral("window/maximized");
} // namespace

QRect WindowState::placement(const QRect &saved, const QRect &available, const QSize &minimum)
{
    const QRect avail = available.isValid() ? available : QRect(QPoint(0, 0), DefaultSize);
    // A missing key arrives here as an invalid rectangle. Being below the minimum in one dimension
    // is enough to drop the saved position too.
    if (!saved.isValid() || saved.width() < minimum.width() || saved.height() < minimum.height()) {
        QRect target(QPoint(0, 0), DefaultSize.boundedTo(avail.size()));
        target.moveCenter(avail.center());
        return target;
    }
    QRect target = saved;
    // Shrink before moving: std::clamp needs its lower bound not above the upper one, which holds
    // once the size fits. With x from 0 to 1919 available, a saved x of 1800 and a width of 1280,
    // the upper bound is 1919 - 1280 + 1 = 640, so the window moves to 640.
    target.setSize(saved.size().boundedTo(avail.size()));
    target.moveTopLeft(QPoint(std::clamp(target.x(), avail.left(), avail.right() - target.width() + 1),
                              std::clamp(target.y(), avail.top(), avail.bottom() - target.height() + 1)));
    return target;
}

void WindowState::restore(QWindow &window)
{
    QSettings settings;
    restore(window, settings);
}

void WindowState::restore(QWindow &window, QSettings &settings)
{
    const QRect saved = settings.value(_geometryKey).toRect();
    // The screen the window was on when it is still there, the primary one otherwise.
    QScreen *screen = saved.isValid() ? QGuiApplication::screenAt(saved.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    // The minimum size has to be set on the window before this call, since it decides whether the
    // saved size is accepted.
    window.setGeometry(placement(saved, avail, window.minimumSize()));
}

void WindowState::save(const QWindow &window)
{
    QSettings settings;
    save(window, settings);
}

void WindowState::save(const QWindow &window, QSettings &settings)
{
    const Qt::WindowStates state = window.windowStates();
    // Full screen is stored as maximised.
    const bool maximized = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // A maximised window keeps the normal geometry saved before, so it can be restored.
    if (!maximized && !(state & Qt::WindowMinimized))
        settings.setValue(_geometryKey, window.geometry());
    settings.setValue(_maximizedKey, maximized);
    settings.sync();
}

bool WindowState::wasMaximized(QSettings &settings)
{
    return settings.value(_maximizedKey).toBool();
}

QColor WindowState::firstFrameColor(const QString &dataDir, bool systemDark)
{
    // A file that is absent, unparsable or without a string under this key leaves the mode at
    // "auto".
    QFile file(dataDir + QStringLiteral("/morvelta.json"));
    QString mode = QStringLiteral("auto");
    if (file.open(QIODevice::ReadOnly))
        mode = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("theme_mode")).toString(mode);
    const bool dark = ThemeService::resolve(mode, systemDark);
    return QColor::fromRgba(dark ? AppColors::night.dark() : AppColors::night.light());
}

#include "runner/window_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 800;
}

void WindowState::restore(QWindow &window)
{
    QSettings settings;
    const QRect saved = settings.value(QStringLiteral("window/geometry")).toRect();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, kDefaultWidth, kDefaultHeight);

    QRect target;
    if (saved.isValid() && saved.width() >= window.minimumWidth()) {
        target = saved;
        // Keep it on the screen.
        target.setWidth(std::min(target.width(), avail.width()));
        target.setHeight(std::min(target.height(), avail.height()));
        if (!avail.contains(target.topLeft()) || !avail.contains(target.bottomRight()))
            target.moveTopLeft(QPoint(std::clamp(target.x(), avail.left(), avail.right() - target.width() + 1),
                                      std::clamp(target.y(), avail.top(), avail.bottom() - target.height() + 1)));
    } else {
        target = QRect(0, 0, std::min(kDefaultWidth, avail.width()), std::min(kDefaultHeight, avail.height()));
        target.moveCenter(avail.center());
    }
    window.setGeometry(target);
}

void WindowState::save(const QWindow &window)
{
    QSettings settings;
    settings.setValue(QStringLiteral("window/geometry"), window.geometry());
    settings.sync();
}

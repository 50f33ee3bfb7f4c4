#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

class QSettings;
class QWindow;

// Saves and restores the main window's size, position and maximised state between launches.
namespace WindowState {
// The size of the window on first launch (smaller screens get their available area).
inline constexpr QSize DefaultSize{1280, 800};

// Where a window goes: the saved geometry moved and shrunk into the available area, or
// the default size centred there when nothing usable was saved.
QRect placement(const QRect &saved, const QRect &available, const QSize &minimum);

void restore(QWindow &window);
void restore(QWindow &window, QSettings &settings);
void save(const QWindow &window);
void save(const QWindow &window, QSettings &settings);
// Whether the saved state was maximised (show the window maximised then).
bool wasMaximized(QSettings &settings);

// The colour the window clears to before the interface draws: the first screen's
// background, dark or light as the appearance stored in the local store file of `dataDir`
// says ("auto" or nothing stored: as `systemDark`).
QColor firstFrameColor(const QString &dataDir, bool systemDark);
}

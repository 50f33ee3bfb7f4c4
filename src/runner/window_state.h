#pragma once

class QWindow;

// Saves and restores the main window's size and position between launches.
namespace WindowState {
void restore(QWindow &window);
void save(const QWindow &window);
}

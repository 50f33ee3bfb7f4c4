#pragma once

#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>

// Where a menu opened from a button goes. All rectangles share one coordinate system (the
// window's).
namespace MenuPlacement {
// Space kept between a menu and the window's edges, and between a menu and its button.
inline constexpr double kMargin = 8;
inline constexpr double kGap = 6;

// The top-left corner of a menu of `menu` size opened from `anchor` in a window of `window`
// size. It opens below the button; when it does not fit there it opens above, and when it fits
// on neither side it goes to the side with more room, pushed inside the window. Its trailing
// edge lines up with the button's (the right edge, the left one in right-to-left), and it is
// moved sideways as far as needed to stay inside the window. A menu larger than the window
// starts at the top or leading margin.
QPointF place(QRectF anchor, QSizeF menu, QSizeF window, bool rightToLeft, double gap = kGap,
              double margin = kMargin);
}

// QML face of MenuPlacement: `MenuPlace.at(button, popupParent, size, rtl)` gives the
// position, in `popupParent`'s coordinates, of a popup of `size` opened from `button`.
class MenuPlace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MenuPlace(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QPointF at(QQuickItem *button, QQuickItem *popupParent, QSizeF size, bool rightToLeft,
                           double gap = MenuPlacement::kGap) const;
};

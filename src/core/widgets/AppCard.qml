import QtQuick
import Morvelta

// The rounded card: surface fill, a 1 px border, the card shadow and `inset` of inner
// space. With `tap` or `longTap` it shrinks a little while pressed.
Rectangle {
    id: card
    default property alias content: inner.data
    property real inset: 18
    property var tap: null
    property var longTap: null
    property alias borderColor: card.border.color

    implicitWidth: inner.childrenRect.width + 2 * inset
    implicitHeight: inner.childrenRect.height + 2 * inset
    radius: 22
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    KitShadow {}

    Pressable {
        target: card
        pressScale: 0.985
        tap: card.tap
        longTap: card.longTap
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.inset
    }
}

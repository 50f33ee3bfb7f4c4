import QtQuick
import Morvelta

// The centred message shown instead of a list or a page body: a tinted circle with the
// icon, a title, an optional message and, with both a label and an action, a button.
Item {
    id: stateView
    property string icon
    property string title
    property string message
    property string actionLabel
    property var action: null
    property color tone: AppColors.brand

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64

    property real appear: 0
    property real grow: 0.6
    Component.onCompleted: intro.start()
    ParallelAnimation {
        id: intro
        NumberAnimation { target: stateView; property: "appear"; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: stateView; property: "grow"; to: 1; duration: 450; easing.type: Easing.OutBack }
    }

    Column {
        id: column
        width: Math.min(parent.width - 64, 420)
        anchors.centerIn: parent
        anchors.verticalCenterOffset: (1 - stateView.appear) * 0.06 * height
        opacity: stateView.appear
        spacing: 0

        Rectangle {
            objectName: "stateCircle"
            width: 84
            height: 84
            radius: 42
            anchors.horizontalCenter: parent.horizontalCenter
            color: AppColors.alpha(stateView.tone, 0.08)
            scale: stateView.grow
            opacity: Math.min(1, (stateView.grow - 0.6) / 0.4)
            IconGlyph {
                objectName: "stateIcon"
                anchors.centerIn: parent
                icon: stateView.icon
                size: 38
                color: stateView.tone
            }
        }
        Item { width: 1; height: 18 }
        KitText {
            objectName: "stateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: stateView.title
            font.pixelSize: 16
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 6; visible: stateView.message.length > 0 }
        KitText {
            objectName: "stateMessage"
            width: parent.width
            visible: stateView.message.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: stateView.message
            color: AppColors.muted
            font.pixelSize: 14
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20; visible: actionButton.visible }
        AppButton {
            id: actionButton
            objectName: "stateAction"
            visible: stateView.actionLabel.length > 0 && typeof stateView.action === "function"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "ghost"
            compact: true
            icon: KitGlyphs.refresh
            label: stateView.actionLabel
            action: stateView.action
        }
    }
}

import QtQuick
import Morvelta

// A modal bottom sheet: a dimmed barrier (a tap dismisses), a surface with rounded top
// corners and a drag handle (dragging it down dismisses), the content below the handle.
Item {
    id: frame
    objectName: "sheetFrame"
    property int requestId
    // What held the keys when it opened: it gets them back on close.
    property Item opener
    property Item content
    property alias holder: holder
    property real reveal: 0
    // Closing: it runs its leaving animation and takes no input.
    property bool leaving: false
    property real dragOffset: 0

    anchors.fill: parent
    focus: true
    Keys.onEscapePressed: SheetHost.dismiss(frame.requestId)
    // Enter runs the sheet's main action when it has one (`accept()`); a focused button or a
    // multi-line field takes Enter itself first.
    Keys.onReturnPressed: frame.accept()
    Keys.onEnterPressed: frame.accept()

    // The content as whatever it is: some have a main action of their own (`accept()`).
    readonly property var _answering: content
    function accept() {
        if (!leaving && _answering && typeof _answering.accept === "function")
            _answering.accept()
    }

    // Tab and Shift+Tab go round the open sheet, never to the page under it.
    FocusTrap { id: trap; scope: frame }

    // Presses wait until it is in: the second press of what opened it must not act inside it.
    Component.onCompleted: {
        ActionGate.block(frame)
        enter.start()
    }
    // The content takes the room the window leaves: one taller than that scrolls in itself.
    onContentChanged: {
        if (!content)
            return
        content.width = Qt.binding(() => holder.width)
        content.height = Qt.binding(() => holder.height)
    }

    function holdsFocus() { return trap.holdsFocus() }

    function leave() {
        leaving = true
        ActionGate.unblock(frame)
        trap.active = false
        enter.stop()
        exit.start()
    }

    NumberAnimation { id: enter; target: frame; property: "reveal"; to: 1; duration: 260; easing.type: Easing.OutCubic; onRunningChanged: if (!running) ActionGate.unblock(frame) }
    SequentialAnimation {
        id: exit
        NumberAnimation { target: frame; property: "reveal"; to: 0; duration: 200; easing.type: Easing.InCubic }
        ScriptAction { script: frame.destroy() }
    }
    NumberAnimation { id: settle; target: frame; property: "dragOffset"; to: 0; duration: 180; easing.type: Easing.OutCubic }

    Rectangle {
        id: barrier
        objectName: "sheetBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.45)
        opacity: frame.reveal
        // The scrim takes hover too: rows under it do not light up.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: SheetHost.dismiss(frame.requestId)
        }
    }

    Rectangle {
        id: panel
        objectName: "sheetPanel"
        width: Math.min(frame.width, 640)
        height: Math.min(22 + (frame.content ? frame.content.implicitHeight : 0), frame.height - 24)
        x: (frame.width - width) / 2
        y: frame.height - height * frame.reveal + frame.dragOffset
        radius: AppTheme.sheetRadius
        color: AppColors.surface

        // Square bottom corners: the sheet stands on the window's bottom edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: parent.radius
            color: parent.color
        }
        // Taps and hover on the sheet stay on the sheet.
        MouseArea { anchors.fill: parent; hoverEnabled: true }

        Rectangle {
            objectName: "sheetHandle"
            width: 36
            height: 4
            radius: 2
            color: AppColors.hint
            opacity: 0.6
            anchors.horizontalCenter: parent.horizontalCenter
            y: 9
        }

        Item {
            id: holder
            anchors { fill: parent; topMargin: 22 }
            clip: true
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onTranslationChanged: frame.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active)
                    return
                if (frame.dragOffset > panel.height * 0.25)
                    SheetHost.dismiss(frame.requestId)
                else
                    settle.start()
            }
        }
    }

    // A leaving sheet takes no more presses: its buttons have answered.
    MouseArea {
        objectName: "leavingShield"
        anchors.fill: parent
        z: 10
        visible: frame.leaving
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
}

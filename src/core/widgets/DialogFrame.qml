import QtQuick
import Morvelta

// A modal dialog: a dimmed barrier (a tap dismisses) and the dialog in the middle on a
// surface with corner radius 22.
Item {
    id: frame
    objectName: "dialogFrame"
    property int requestId
    // What held the keys when it opened: it gets them back on close.
    property Item opener
    property Item content
    // The content as whatever it is: some have an answer of their own (`accept()`).
    readonly property var _answering: content
    property alias holder: holder
    property real reveal: 0
    // Closing: it runs its leaving animation and takes no input.
    property bool leaving: false

    anchors.fill: parent
    focus: true
    Keys.onEscapePressed: SheetHost.dismiss(frame.requestId)
    // Enter runs the dialog's own answer when it has one (`accept()`); a focused button
    // takes Enter itself first.
    Keys.onReturnPressed: frame.accept()
    Keys.onEnterPressed: frame.accept()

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

    NumberAnimation { id: enter; target: frame; property: "reveal"; to: 1; duration: 200; easing.type: Easing.OutCubic; onRunningChanged: if (!running) ActionGate.unblock(frame) }
    SequentialAnimation {
        id: exit
        NumberAnimation { target: frame; property: "reveal"; to: 0; duration: 150 }
        ScriptAction { script: frame.destroy() }
    }

    Rectangle {
        objectName: "dialogBarrier"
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
        objectName: "dialogPanel"
        width: Math.min(frame.width - 48, Math.max(280, frame.content ? frame.content.implicitWidth : 0))
        height: Math.min(frame.height - 48, frame.content ? frame.content.implicitHeight : 0)
        anchors.centerIn: parent
        radius: AppTheme.dialogRadius
        color: AppColors.surface
        opacity: frame.reveal
        scale: 0.94 + 0.06 * frame.reveal

        KitShadow { preset: "dialog" }
        MouseArea { anchors.fill: parent; hoverEnabled: true }

        Item {
            id: holder
            anchors.fill: parent
        }
    }

    // A leaving dialog takes no more presses: its buttons have answered.
    MouseArea {
        objectName: "leavingShield"
        anchors.fill: parent
        z: 10
        visible: frame.leaving
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
}

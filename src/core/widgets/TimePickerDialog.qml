import QtQuick
import Morvelta

// Picks a time of day: hour and minute steppers (arrow keys and the wheel work too), opening
// on `hour`:`minute`. Closes with {"hour", "minute"}; cancelling closes with nothing.
Item {
    id: dialog
    objectName: "timePickerDialog"
    property int hour: 12
    property int minute: 0
    readonly property int rev: AppTranslations.revision
    implicitWidth: 300
    implicitHeight: body.implicitHeight + 36
    focus: true

    function done() { AppNav.close(dialog, { hour: dialog.hour, minute: dialog.minute }) }
    Keys.onReturnPressed: done()
    Keys.onEnterPressed: done()
    Keys.onUpPressed: dialog.minute = (dialog.minute + 1) % 60
    Keys.onDownPressed: dialog.minute = (dialog.minute + 59) % 60

    component Stepper: Column {
        id: stepper
        property int value
        property int count
        property string name
        signal moved(int value)
        spacing: 4
        CircleBtn {
            objectName: stepper.name + "Up"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 34
            icon: KitGlyphs.caret
            tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
            rotation: 180
            action: function () { stepper.moved((stepper.value + 1) % stepper.count) }
        }
        KitText {
            objectName: stepper.name + "Value"
            anchors.horizontalCenter: parent.horizontalCenter
            text: (stepper.value < 10 ? "0" : "") + stepper.value
            font.pixelSize: 34
            font.weight: Font.Bold
            WheelHandler {
                onWheel: event => stepper.moved((stepper.value + (event.angleDelta.y > 0 ? 1 : stepper.count - 1)) % stepper.count)
            }
        }
        CircleBtn {
            objectName: stepper.name + "Down"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 34
            icon: KitGlyphs.caret
            tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
            action: function () { stepper.moved((stepper.value + stepper.count - 1) % stepper.count) }
        }
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 18
        y: 18
        width: parent.width - 36
        spacing: 14
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 18
            LayoutMirroring.enabled: false
            Stepper { name: "hour"; value: dialog.hour; count: 24; onMoved: v => dialog.hour = v }
            KitText { text: ":"; font.pixelSize: 34; font.weight: Font.Bold; anchors.verticalCenter: parent.verticalCenter }
            Stepper { name: "minute"; value: dialog.minute; count: 60; onMoved: v => dialog.minute = v }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            AppButton {
                objectName: "timeCancel"
                compact: true
                kind: "ghost"
                label: AppTranslations.t("common.cancel", dialog.rev)
                action: function () { AppNav.close(dialog) }
            }
            AppButton {
                objectName: "timeOk"
                compact: true
                label: AppTranslations.t("common.ok", dialog.rev)
                action: function () { dialog.done() }
            }
        }
    }
}

import QtQuick
import Morvelta

// The message line under a field: no height without a message; the red text shakes sideways
// once when it appears, and the line's height follows with a short animation.
Item {
    id: line
    property string message
    width: parent ? parent.width : 200
    height: message.length > 0 ? label.implicitHeight + 6 : 0
    clip: true
    Behavior on height { NumberAnimation { duration: 160 } }

    KitText {
        id: label
        objectName: "fieldMessage"
        y: 4
        width: parent.width
        text: line.message
        color: AppColors.danger
        font.pixelSize: 12
        wrapMode: Text.Wrap
        SequentialAnimation on x {
            id: shake
            running: false
            NumberAnimation { to: 6; duration: 50 }
            NumberAnimation { to: -6; duration: 80 }
            NumberAnimation { to: 0; duration: 50 }
        }
    }
    onMessageChanged: if (message.length > 0) shake.restart()
}

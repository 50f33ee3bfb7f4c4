import QtQuick
import Morvelta

Rectangle {
    color: "#0B1220"
    Text {
        anchors.centerIn: parent
        text: "Morvelta"
        color: "white"
        font.pixelSize: 32
    }
}

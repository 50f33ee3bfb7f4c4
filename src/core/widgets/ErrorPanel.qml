import QtQuick

// Shown instead of a screen part whose build failed.
Rectangle {
    id: panel
    objectName: "errorPanel"
    property string message
    property string stack
    color: "#FFF4F4"

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: body.implicitHeight
        clip: true
        flickableDirection: Flickable.VerticalFlick

        TextEdit {
            id: body
            objectName: "errorPanelText"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignLeft
            LayoutMirroring.enabled: false
            font.pixelSize: 12
            color: "#9B1C1C"
            text: "Morvelta error:\n" + panel.message + (panel.stack.length > 0 ? "\n\n" + panel.stack : "")
        }
    }
}

import QtQuick
import Morvelta

// A photo full screen on black: wheel or pinch zooms, dragging pans; the round button at the
// top end corner (or Escape) closes it.
Rectangle {
    id: viewer
    objectName: "photoViewer"
    property string source
    color: "black"
    implicitWidth: Window.window ? Window.window.width : 800
    implicitHeight: Window.window ? Window.window.height : 600
    focus: true
    Keys.onEscapePressed: AppNav.close(viewer)

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, image.width * image.scale)
        contentHeight: Math.max(height, image.height * image.scale)
        clip: true
        RemotePicture {
            id: image
            objectName: "viewerImage"
            width: flick.width
            height: flick.height
            anchors.centerIn: parent
            source: viewer.source
            fit: true
            radius: 0
        }
        PinchHandler { target: image; minimumScale: 1; maximumScale: 5 }
        WheelHandler {
            target: image
            property: "scale"
            acceptedModifiers: Qt.NoModifier
        }
    }
    CircleBtn {
        objectName: "viewerClose"
        anchors { top: parent.top; right: parent.right; margins: 16 }
        dark: true
        icon: KitGlyphs.close
        tooltip: AppTranslations.t("common.close", AppTranslations.revision)
        action: function () { AppNav.close(viewer) }
    }
}

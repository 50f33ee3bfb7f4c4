import QtQuick
import Morvelta
import QtQuick.Controls

// The root screen: the root navigator and the overlay above every page.
Item {
    id: root
    objectName: "morveltaApp"

    StackView {
        id: rootStack
        objectName: "rootStack"
        anchors.fill: parent
        initialItem: GuardedLoader { source: Qt.resolvedUrl("SplashPlaceholder.qml") }
    }

    // A tap on empty space takes the keyboard focus away from the focused field.
    TapHandler {
        onTapped: root.forceActiveFocus()
    }
}

import QtQuick
import Morvelta

// The frame of windows narrower than 992 px: a short top row (store, scan, bell, language),
// the section panel below it and the floating bottom bar over the panel.
Item {
    id: frame
    objectName: "phoneFrame"
    property ShellController controller
    property Item backdrop: null
    property real topInset: 0
    property real bottomInset: 0
    readonly property alias slot: panel.slot
    // The regions F6 moves between besides the page: the top row, then the bottom bar.
    readonly property list<Item> regions: [top, bottomBar]

    Item {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: frame.topInset }
        height: 60

        ShellStoreBadge {
            compact: true
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            width: Math.min(implicitWidth, top.width - tools.width - 48)
        }
        Row {
            id: tools
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            spacing: 8
            CircleBtn {
                objectName: "scanButton"
                size: 38
                dark: true
                mirrorIcon: false
                icon: Shell.glyphs.scan
                tooltip: AppTranslations.t("scan.title", AppTranslations.revision)
                action: function () { Shell.openScan() }
            }
            NotificationBell {}
            LanguagePill {}
        }
    }

    ShellPanel {
        id: panel
        objectName: "phonePanel"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
        radius: 28
        roundBottom: false
        backdrop: frame.backdrop
    }

    ShellBottomBar {
        id: bottomBar
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            leftMargin: 12; rightMargin: 12; bottomMargin: 10 + frame.bottomInset
        }
        controller: frame.controller
    }
}

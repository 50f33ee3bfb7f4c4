import QtQuick
import Morvelta

// One toast: slides down from above its place while it fades in (380 ms), and back up
// while it fades out (220 ms) when it leaves.
Item {
    id: view
    objectName: "toastView"
    property int entry
    property string message
    property string kind: "info"
    property bool leaving: false
    property real areaWidth: 0

    // Entry progress (opacity) and the eased slide.
    property real appear: 0
    property real slide: 0

    readonly property color tone: kind === "error" ? AppColors.danger
                                : kind === "success" ? AppColors.success : AppColors.brand
    readonly property string glyph: kind === "error" ? KitGlyphs.warning
                                  : kind === "success" ? KitGlyphs.check : KitGlyphs.info

    width: Math.min(areaWidth - 32, 520)
    height: card.height
    x: (areaWidth - width) / 2
    y: 12 - (1 - slide) * 0.6 * height
    opacity: appear

    Component.onCompleted: enter.start()
    onLeavingChanged: if (leaving) { enter.stop(); exit.start() }

    ParallelAnimation {
        id: enter
        NumberAnimation { target: view; property: "appear"; to: 1; duration: Toast.enterMs }
        NumberAnimation { target: view; property: "slide"; to: 1; duration: Toast.enterMs; easing.type: Easing.OutBack }
    }
    SequentialAnimation {
        id: exit
        ParallelAnimation {
            NumberAnimation { target: view; property: "appear"; to: 0; duration: Toast.exitMs }
            NumberAnimation {
                target: view; property: "slide"; to: 0; duration: Toast.exitMs
                easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }
        ScriptAction { script: Toast.exitDone(view.entry) }
    }

    Rectangle {
        id: card
        objectName: "toastCard"
        // Inner space is physical (left 14, right 16) in every language.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        width: parent.width
        height: Math.max(row.implicitHeight, 34) + 24
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line

        KitShadow { preset: "float" }

        Row {
            id: row
            anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 12
            layoutDirection: AppTranslations.rtl ? Qt.RightToLeft : Qt.LeftToRight

            Rectangle {
                width: 34
                height: 34
                radius: 11
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.alpha(view.tone, 0.12)
                IconGlyph {
                    anchors.centerIn: parent
                    icon: view.glyph
                    size: 19
                    color: view.tone
                }
            }
            KitText {
                id: label
                objectName: "toastText"
                width: row.width - 34 - row.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: view.message
                font.pixelSize: 14
                font.weight: Font.DemiBold
                lineHeight: 1.35
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                horizontalAlignment: AppTranslations.rtl ? Text.AlignRight : Text.AlignLeft
            }
        }

        // A tap hides the toast, and so does the end of a drag on it.
        MouseArea {
            anchors.fill: parent
            onReleased: Toast.hide()
        }
    }
}

import QtQuick
import Morvelta

// One key figure: its name, the figure coloured by its tone (left to right, shrunk to fit),
// then the change pill and the previous value or the hint. The hint shows as a tooltip on
// hover and for five seconds after a tap.
Rectangle {
    id: tile
    objectName: "rpKpi"
    property rpKpi kpi
    readonly property color toneColor: tile.kpi.tone === "good" ? "#1F9D6B" : tile.kpi.tone === "bad" ? "#C2413A"
                                     : tile.kpi.tone === "warn" ? "#C27A12" : AppColors.ink
    readonly property color pillColor: tile.kpi.deltaGood === 1 ? "#1F9D6B" : tile.kpi.deltaGood === 0 ? "#C2413A" : AppColors.muted
    property bool tapped: false

    implicitHeight: 92
    radius: 18
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Timer { id: tipTimer; interval: 5000; onTriggered: tile.tapped = false }
    HoverHandler { id: hover }
    KitToolTip { text: tile.kpi.hint; shown: hover.hovered || tile.tapped }
    Pressable {
        target: null
        tap: function () { tile.tapped = true; tipTimer.restart() }
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 4
        KitText {
            width: parent.width
            text: tile.kpi.label
            color: AppColors.muted
            font.pixelSize: 12
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            width: parent.width
            height: 28
            LayoutMirroring.enabled: false
            KitText {
                objectName: "rpKpiValue"
                anchors.fill: parent
                text: tile.kpi.value
                color: tile.toneColor
                font.pixelSize: 22
                font.weight: Font.Black
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                horizontalAlignment: AppTranslations.rtl ? Text.AlignRight : Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
            }
        }
        Row {
            width: parent.width
            spacing: 6
            Rectangle {
                id: deltaPill
                objectName: "rpKpiPill"
                visible: tile.kpi.delta !== ""
                width: visible ? pillText.implicitWidth + 12 : 0
                height: 20
                radius: 10
                color: Qt.rgba(tile.pillColor.r, tile.pillColor.g, tile.pillColor.b, 0.10)
                KitText {
                    id: pillText
                    anchors.centerIn: parent
                    LayoutMirroring.enabled: false
                    text: tile.kpi.delta
                    color: tile.pillColor
                    font.pixelSize: 11
                    font.weight: Font.Black
                }
            }
            KitText {
                objectName: "rpKpiBottom"
                // What the pill leaves, on whichever side it stands.
                width: parent.width - (deltaPill.visible ? deltaPill.width + parent.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: tile.kpi.bottom
                color: AppColors.hint
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}

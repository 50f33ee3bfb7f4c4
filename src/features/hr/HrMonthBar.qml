import QtQuick
import Morvelta

// The month stepper: previous at the start side, the month key centred (left to right),
// next at the end side, off on the current month.
Item {
    id: bar
    objectName: "hrMonthBar"
    property string monthKey
    property bool canNext: false
    signal step(int delta) // -1 or +1

    width: parent ? parent.width : 300
    height: 52

    CircleBtn {
        objectName: "hrMonthPrev"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        size: 42
        icon: KitGlyphs.back
        tooltip: AppTranslations.t("common.previous", AppTranslations.revision)
        action: function () { bar.step(-1) }
    }
    KitText {
        objectName: "hrMonthKey"
        anchors.centerIn: parent
        text: bar.monthKey
        font.pixelSize: 22
        font.weight: Font.Bold
        LayoutMirroring.enabled: false
    }
    CircleBtn {
        objectName: "hrMonthNext"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        size: 42
        icon: KitGlyphs.back
        rotation: 180
        opacity: bar.canNext ? 1 : 0.35
        tooltip: AppTranslations.t("common.next", AppTranslations.revision)
        action: bar.canNext ? function () { bar.step(1) } : null
    }
}

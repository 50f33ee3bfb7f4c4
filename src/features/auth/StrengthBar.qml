import QtQuick
import Morvelta

// Four segments coloured up to the password's score, and the level's name.
Row {
    id: bar
    objectName: "strengthBar"
    property int score: 0
    readonly property int level: Math.max(0, Math.min(4, score))
    readonly property var colours: ["#C2413A", "#C27A12", "#EAB308", "#1F9D6B", "#1F9D6B"]
    readonly property color tone: colours[level]
    spacing: 8

    Row {
        id: segments
        width: bar.width - levelText.width - bar.spacing
        spacing: 5
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: [0, 1, 2, 3].map(i => ({ tone: () => i < bar.level ? bar.tone : "#E7EAE4" }))
            Rectangle {
                required property var modelData
                width: parent ? (parent.width - 15) / 4 : 0
                height: 5
                radius: 3
                color: modelData.tone()
                Behavior on color { ColorAnimation { duration: 280 } }
            }
        }
    }
    KitText {
        id: levelText
        objectName: "strengthLabel"
        width: Math.max(implicitWidth, 60)
        text: AppTranslations.t("reg.strength_" + bar.level, AppTranslations.revision)
        color: bar.tone
        font.pixelSize: 12
        font.weight: Font.Bold
    }
}

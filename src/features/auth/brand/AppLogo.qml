import QtQuick
import Morvelta

// The brand mark, the two-part wordmark, or the mark followed by the wordmark. The rows
// always read left to right, in Arabic too: a Row's own direction, kept by turning the
// mirroring off for everything in it.
Row {
    id: logo
    property real size: 36
    property bool showWordmark: true
    property bool showMark: true
    property color color: "#FFFFFF"
    property real wordmarkSize: 0
    readonly property real fontSize: wordmarkSize > 0 ? wordmarkSize : 0.62 * size

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: showMark && showWordmark ? 0.3 * size : 0

    MvMarkPainter {
        objectName: "logoMark"
        visible: logo.showMark || !logo.showWordmark
        width: logo.size
        height: logo.size
        anchors.verticalCenter: parent.verticalCenter
    }

    // Made only when shown: hidden texts would still load their faces.
    Loader {
        id: wordmark
        active: logo.showWordmark
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Row {
            id: mark
            property color tint
            property real size: 16
            objectName: "logoWordmark"
            Text {
                text: "Morve"
                color: mark.tint
                font.family: AppTheme.wordmarkFamily
                font.pixelSize: mark.size
                font.weight: Font.DemiBold
                font.letterSpacing: -0.012 * mark.size
                lineHeight: 1.1
            }
            Text {
                text: "lta"
                color: BrandKit.wordmarkAccent(mark.tint)
                font.family: AppTheme.wordmarkFamily
                font.pixelSize: mark.size
                font.weight: Font.Bold
                font.letterSpacing: -0.012 * mark.size
                lineHeight: 1.1
            }
        }
    }
    Binding { target: wordmark.item; property: "tint"; value: logo.color; when: wordmark.item !== null }
    Binding { target: wordmark.item; property: "size"; value: logo.fontSize; when: wordmark.item !== null }
}

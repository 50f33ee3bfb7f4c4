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

    // Made only when shown: hidden texts would still load their faces. Made with the logo's
    // colour and size (a wordmark made at another size is laid out twice, with faces of
    // both sizes loaded); the bindings below follow later changes.
    Loader {
        id: wordmark
        active: logo.showWordmark
        anchors.verticalCenter: parent.verticalCenter
        Component.onCompleted: setSource(Qt.resolvedUrl("LogoWordmark.qml"), { tint: logo.color, size: logo.fontSize })
    }
    Binding { target: wordmark.item; property: "tint"; value: logo.color; when: wordmark.item !== null }
    Binding { target: wordmark.item; property: "size"; value: logo.fontSize; when: wordmark.item !== null }
}

import QtQuick
import Morvelta

// The unlock pattern input of the repair form: the drawing area in a framed box and the
// Clear button under it. `value` is read once; `edited` carries each new stored text.
Column {
    id: box
    objectName: "patternInput"
    property string value
    property int size: 200
    signal edited(string value)
    readonly property alias drawn: pad.drawn
    readonly property int rev: AppTranslations.revision
    spacing: 6

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: box.size + 20
        height: box.size + 20
        radius: 22
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        PatternInput {
            id: pad
            objectName: "patternPad"
            anchors.left: parent.left
            anchors.leftMargin: 10
            y: 10
            width: box.size
            height: box.size
            value: box.value
            color: AppColors.brand
            dotColor: AppColors.muted
            ringColor: AppColors.lime
            onEdited: text => box.edited(text)
        }
    }
    AppButton {
        objectName: "patternClear"
        anchors.horizontalCenter: parent.horizontalCenter
        kind: "ghost"
        compact: true
        icon: KitGlyphs.refresh
        label: AppTranslations.t("repair_form.pattern_clear", box.rev)
        opacity: pad.hasDots ? 1 : 0
        enabled: pad.hasDots
        action: pad.hasDots ? function () { pad.clear() } : null
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.Linear } }
    }
}

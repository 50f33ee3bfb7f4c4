import QtQuick
import Morvelta

// The quantity pill: a minus (a trash can at 1), the quantity, a plus. Compact: as narrow as
// its content; full: as wide as its place, the quantity centred.
Rectangle {
    id: stepper
    property int qty: 1
    property var minus: null
    property var plus: null
    property bool compact: false
    readonly property int rev: AppTranslations.revision

    height: compact ? 32 : 36
    width: compact ? row.implicitWidth + 8 : (parent ? parent.width : 120)
    radius: height / 2
    color: AppColors.alpha(AppColors.brand, 0.08)
    border.width: 1
    border.color: AppColors.alpha(AppColors.brand, 0.25)

    component StepButton: Rectangle {
        id: btn
        property string icon
        property string tip
        property var act: null
        property color tone: AppColors.brand
        property real diameter: 32
        width: diameter
        height: width
        radius: width / 2
        color: hover.hovered ? AppColors.alpha(tone, 0.14) : "transparent"
        IconGlyph {
            anchors.centerIn: parent
            icon: btn.icon
            size: 16
            mirror: false
            color: btn.tone
        }
        HoverHandler { id: hover }
        KitToolTip { shown: hover.hovered; text: btn.tip }
        Pressable { tap: btn.act; pressScale: 0.9 }
    }

    Row {
        id: row
        anchors.centerIn: stepper.compact ? parent : undefined
        anchors.fill: stepper.compact ? undefined : parent
        anchors.margins: 2
        spacing: 4
        StepButton {
            objectName: "stepMinus"
            diameter: stepper.height - 4
            icon: stepper.qty > 1 ? PosGlyphs.minus : PosGlyphs.trash
            tip: AppTranslations.t(stepper.qty > 1 ? "common.decrease" : "common.delete", stepper.rev)
            tone: stepper.qty > 1 ? AppColors.brand : AppColors.danger
            act: stepper.minus
        }
        KitText {
            objectName: "stepQty"
            width: stepper.compact ? Math.max(22, implicitWidth) : row.width - 2 * (stepper.height - 4) - 8
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: String(stepper.qty)
            font.weight: Font.Bold
        }
        StepButton {
            objectName: "stepPlus"
            diameter: stepper.height - 4
            icon: PosGlyphs.plus
            tip: AppTranslations.t("common.increase", stepper.rev)
            act: stepper.plus
        }
    }
}

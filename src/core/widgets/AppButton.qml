import QtQuick
import Morvelta

// The pill button. Without an `action` it is dimmed and does nothing; while `busy` it shows
// a spinner at full opacity and ignores taps. Kinds: "primary", "lime", "ghost",
// "outline", "danger", "glass".
Item {
    id: button
    property string label
    property var action: null
    property string icon: ""
    property string kind: "primary"
    property bool busy: false
    property bool expand: false
    property bool compact: false
    property bool iconAfter: false

    readonly property bool hasAction: typeof action === "function"
    readonly property bool disabled: !hasAction || busy
    readonly property real padX: compact ? 16 : 22
    readonly property var look: _style(kind)

    function _style(k) {
        if (k === "lime")
            return { text: AppColors.deep, fill: AppColors.lime, border: "transparent", gradient: true, glow: AppColors.lime }
        if (k === "ghost")
            return { text: AppColors.brand, fill: AppColors.brandSoft, border: "transparent", gradient: false, glow: null }
        if (k === "outline")
            return { text: AppColors.brand, fill: AppColors.surface, border: AppColors.brand, gradient: false, glow: null }
        if (k === "danger")
            return { text: AppColors.danger,
                     fill: ThemeService.dark ? AppColors.alpha(AppColors.danger, 0.14) : "#FDECEC",
                     border: "transparent", gradient: false, glow: null }
        if (k === "glass")
            return { text: "#FFFFFF", fill: Qt.rgba(1, 1, 1, 0.06), border: AppColors.glass, gradient: false, glow: null }
        return { text: AppColors.lime, fill: AppColors.brand, border: "transparent", gradient: false, glow: AppColors.brand }
    }

    implicitHeight: compact ? 40 : 50
    readonly property real iconSpace: icon.length > 0 ? (compact ? 17 : 19) + 8 : 0
    implicitWidth: labelText.implicitWidth + iconSpace + 2 * padX
    width: expand && parent ? parent.width : implicitWidth
    height: implicitHeight
    opacity: !hasAction && !busy ? 0.55 : 1
    Behavior on opacity { NumberAnimation { duration: 160 } }

    Rectangle {
        id: pill
        objectName: "buttonPill"
        anchors.fill: parent
        radius: height / 2
        color: button.look.fill
        border.width: button.look.border === "transparent" ? 0 : 1.4
        border.color: button.look.border
        Behavior on color { ColorAnimation { duration: 280 } }

        gradient: button.look.gradient ? limeGradient : null
        Gradient {
            id: limeGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#E3FB95" }
            GradientStop { position: 0.5; color: AppColors.lime }
            GradientStop { position: 1; color: "#B9E35A" }
        }

        KitShadow {
            objectName: "buttonGlow"
            preset: "glow"
            tint: button.look.glow || "transparent"
            visible: button.look.glow !== null && !button.disabled
        }

        BusySpinner {
            objectName: "buttonSpinner"
            anchors.centerIn: parent
            width: 20
            height: 20
            stroke: 2.4
            color: button.look.text
            visible: button.busy
        }

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy
            layoutDirection: button.iconAfter ? Qt.RightToLeft : Qt.LeftToRight

            IconGlyph {
                visible: button.icon.length > 0
                icon: button.icon
                size: button.compact ? 17 : 19
                color: button.look.text
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                id: labelText
                objectName: "buttonLabel"
                text: button.label
                color: button.look.text
                font.pixelSize: button.compact ? 14 : 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, button.width - 2 * button.padX - button.iconSpace)
            }
        }
    }

    Pressable {
        objectName: "buttonPress"
        target: button
        focusRadius: button.height / 2
        focusColor: button.kind === "glass" || button.kind === "lime" ? AppColors.lime : AppColors.brand
        haptic: true
        tap: button.disabled ? null : function () { button.action() }
    }
}

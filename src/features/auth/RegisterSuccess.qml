import QtQuick
import Morvelta

// The end of the registration: a burst of lime dots around a growing check, the welcome
// and the way into the new store.
Column {
    id: success
    objectName: "registerSuccess"
    spacing: 0
    property bool animate: Motion.on

    Item { width: 1; height: 10 }
    Item {
        width: 150
        height: 150
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            model: Array.from({ length: 10 }, (_, i) => ({ angle: i * 36 * Math.PI / 180,
                                                           animate: () => success.animate }))
            Rectangle {
                id: dot
                required property var modelData
                readonly property real angle: modelData.angle
                width: 8
                height: 8
                radius: 4
                color: "#D4F479"
                x: 75 + 62 * Math.cos(angle) - 4
                y: 75 + 62 * Math.sin(angle) - 4
                scale: 0
                opacity: dot.modelData.animate() ? 1 : 0
                SequentialAnimation {
                    running: dot.modelData.animate()
                    PauseAnimation { duration: 300 }
                    NumberAnimation { target: dot; property: "scale"; to: 1; duration: 500; easing.type: Easing.OutBack }
                    NumberAnimation { target: dot; property: "opacity"; to: 0; duration: 900 }
                }
            }
        }

        Rectangle {
            id: badge
            anchors.centerIn: parent
            width: 96
            height: 96
            radius: 48
            scale: success.animate ? 0.3 : 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#D4F479" }
                GradientStop { position: 1; color: "#1F9D6B" }
            }
            KitShadow {
                preset: "glow"
                tint: "#1F9D6B"
            }
            IconGlyph {
                anchors.centerIn: parent
                icon: KitGlyphs.check
                bold: true
                size: 46
                color: "#FFFFFF"
                mirror: false
            }
            NumberAnimation on scale {
                running: success.animate
                to: 1
                duration: 600
                easing.type: Easing.OutElastic
            }
        }
    }
    Item { width: 1; height: 14 }
    KitText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: AppTranslations.t("reg.success_title", AppTranslations.revision)
        font.pixelSize: 24
        font.weight: Font.ExtraBold
        wrapMode: Text.Wrap
        FadeRise { delay: 200; duration: 300; rise: 0.2 }
    }
    Item { width: 1; height: 8 }
    KitText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: AppTranslations.t("reg.success_text", AppTranslations.revision)
        color: AppColors.muted
        wrapMode: Text.Wrap
        FadeRise { delay: 300; duration: 300; rise: 0 }
    }
    Item { width: 1; height: 26 }
    AppButton {
        objectName: "registerStart"
        expand: true
        kind: "lime"
        label: AppTranslations.t("reg.start", AppTranslations.revision)
        icon: AuthGlyphs.arrowRight
        iconAfter: true
        action: function () { AppNav.replaceAll("/app") }
        FadeRise { delay: 450; duration: 300; rise: 0.3 }
    }
}

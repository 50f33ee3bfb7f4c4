import QtQuick
import Morvelta

// The first screen of every start and restart: the brand animation while the start
// decision runs (SplashController).
Rectangle {
    id: page
    objectName: "splashPage"
    color: AppColors.night
    readonly property bool animate: Motion.on
    readonly property color lime: AppColors.lime

    SplashController {
        id: controller
        objectName: "splashController"
    }
    Component.onCompleted: controller.start()

    // Decorative aurora: soft glows drifting over the deep green, under a veil of it. One
    // opaque picture: the page's own fill under it is not drawn.
    GlowPainter {
        anchors.fill: parent
        angle: 35
        base: page.color
        veil: 0.55
        glows: [
            { x: 0.18, y: 0.22, size: 0.9, tint: "#2E8B6F", alpha: 0.55 },
            { x: 0.85, y: 0.30, size: 0.7, tint: "#B6E35A", alpha: 0.22 },
            { x: 0.55, y: 0.95, size: 1.0, tint: "#1F6F5B", alpha: 0.6 }
        ]
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        // 1. The brand mark: grows in with a small overshoot, then a lime sheen sweeps it.
        Item {
            id: mark
            objectName: "splashMark"
            width: 84
            height: 84
            anchors.horizontalCenter: parent.horizontalCenter
            scale: page.animate ? 0.6 : 1
            opacity: page.animate ? 0 : 1
            clip: true

            AppLogo {
                objectName: "splashLogoMark"
                size: 84
                showWordmark: false
                color: "#FFFFFF"
            }
            Rectangle {
                id: sheen
                width: 34
                height: parent.height * 2
                y: -parent.height / 2
                x: -width * 2
                rotation: 20
                opacity: 0.5
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.5; color: page.lime }
                    GradientStop { position: 1.0; color: "transparent" }
                }
            }
        }

        Item { width: 1; height: 18 }

        // 2. The two-part wordmark of the sign-in, left to right in every language.
        AppLogo {
            id: wordmark
            objectName: "splashWordmark"
            anchors.horizontalCenter: parent.horizontalCenter
            showMark: false
            wordmarkSize: 34
            color: "#FFFFFF"
            opacity: page.animate ? 0 : 1
            transform: Translate { id: wordShift; y: page.animate ? wordmark.height * 0.4 : 0 }
        }

        Item { width: 1; height: 40 }

        // 3. An indeterminate progress bar.
        Rectangle {
            id: bar
            objectName: "splashProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 3
            radius: 4
            clip: true
            color: Qt.rgba(1, 1, 1, 0.12)
            opacity: page.animate ? 0 : 1
            Rectangle {
                id: runner
                width: 44
                height: parent.height
                radius: 4
                color: page.lime
                NumberAnimation on x {
                    from: -44
                    to: 120
                    duration: 1100
                    loops: Animation.Infinite
                    running: bar.OnScreen.seen
                    easing.type: Easing.InOutCubic
                }
            }
        }
    }

    SequentialAnimation {
        running: page.animate
        ParallelAnimation {
            NumberAnimation { target: mark; property: "scale"; from: 0.6; to: 1; duration: 700; easing.type: Easing.OutBack }
            NumberAnimation { target: mark; property: "opacity"; from: 0; to: 1; duration: 400 }
        }
        NumberAnimation { target: sheen; property: "x"; from: -sheen.width * 2; to: mark.width + sheen.width; duration: 1200; easing.type: Easing.InOutSine }
    }
    SequentialAnimation {
        running: page.animate
        PauseAnimation { duration: 250 }
        ParallelAnimation {
            NumberAnimation { target: wordmark; property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }
            NumberAnimation { target: wordShift; property: "y"; to: 0; duration: 500; easing.type: Easing.OutCubic }
        }
    }
    SequentialAnimation {
        running: page.animate
        PauseAnimation { duration: 500 }
        NumberAnimation { target: bar; property: "opacity"; from: 0; to: 1; duration: 300 }
    }
}

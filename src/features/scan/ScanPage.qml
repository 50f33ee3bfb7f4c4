import QtQuick
import Morvelta

// The scan page ("/scan"): the camera view (veil, window corners, scan line, round buttons,
// title, hint and "Type the code") with its error view, or the keyboard reader view where
// there is no scanner. Everything that decides is in ScanPageState.
Rectangle {
    id: root
    objectName: "scanPage"
    property var routeArgs
    readonly property int rev: AppTranslations.revision
    readonly property real side: Math.max(200, Math.min(340, Math.min(width, height) * 0.68))
    readonly property string title: AppTranslations.t(scan.pick ? "scan.product_title" : "scan.title", rev)

    color: "#000000"
    focus: true
    // The keys when the page opens: the reader's field, or the page over the camera view.
    readonly property Item openFocus: scan.camera ? root : field.editor
    // What a keyboard-like reader typed over the camera view, until its Enter.
    property string typed: ""

    Keys.onPressed: event => {
        if (!scan.camera)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            const code = root.typed
            root.typed = ""
            if (code.trim().length > 0) {
                scan.handle(code)
                event.accepted = true
            }
        } else if (event.text.length === 1 && event.text >= " ") {
            root.typed += event.text
            event.accepted = true
        }
    }

    Timer {
        interval: 0
        running: !scan.camera
        onTriggered: if (field.editor) field.editor.forceActiveFocus()
    }

    ScanPageState {
        id: scan
        objectName: "scanState"
        args: root.routeArgs
        page: root
    }

    // --- camera view -----------------------------------------------------------------------
    Item {
        id: cameraView
        objectName: "scanCameraView"
        anchors.fill: parent
        visible: scan.camera

        // The camera's picture, cover-fitted; black until the first one comes.
        ScanPreview {
            objectName: "scanPreview"
            anchors.fill: parent
            active: scan.camera && !scan.cameraError
        }

        Rectangle {
            objectName: "scanCameraError"
            anchors.fill: parent
            visible: scan.cameraError
            color: "#0B332F"
            Column {
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 16
                IconGlyph {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: KitGlyphs.warning
                    size: 56
                    color: AppColors.lime
                }
                // Inside the scan window: the veil darkens what lies outside it.
                KitText {
                    objectName: "scanCameraErrorText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, root.side - 32)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "#FFFFFF"
                    text: AppTranslations.t("scan.camera_error", root.rev)
                }
                AppButton {
                    objectName: "scanErrorType"
                    kind: "lime"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: AppTranslations.t("scan.type", root.rev)
                    action: function () { scan.typeCode() }
                }
            }
        }

        Canvas {
            id: veil
            anchors.fill: parent
            property real side: root.side
            onSideChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = Qt.rgba(0, 0, 0, 0.55)
                ctx.fillRect(0, 0, width, height)
                ctx.globalCompositeOperation = "destination-out"
                ctx.fillStyle = "#000000"
                ctx.beginPath()
                ctx.roundedRect((width - side) / 2, (height - side) / 2, side, side, 28, 28)
                ctx.fill()
            }
        }

        Item {
            id: window
            objectName: "scanWindow"
            width: root.side
            height: root.side
            anchors.centerIn: parent

            Canvas {
                anchors.fill: parent
                property real side: root.side
                onSideChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = "#D4F479"
                    ctx.lineWidth = 4
                    ctx.lineCap = "round"
                    const s = side - 4, o = 2
                    const corners = [[o, o, 1, 1], [o + s, o, -1, 1], [o, o + s, 1, -1], [o + s, o + s, -1, -1]]
                    for (const c of corners) {
                        ctx.beginPath()
                        ctx.moveTo(c[0], c[1] + c[3] * 62)
                        ctx.lineTo(c[0], c[1] + c[3] * 28)
                        ctx.quadraticCurveTo(c[0], c[1], c[0] + c[2] * 28, c[1])
                        ctx.lineTo(c[0] + c[2] * 62, c[1])
                        ctx.stroke()
                    }
                }
            }

            Rectangle {
                id: scanLine
                objectName: "scanLine"
                visible: !scan.busy
                anchors.left: parent.left
                anchors.leftMargin: 14
                width: parent.width - 28
                height: 3
                radius: 1.5
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 0.5; color: "#D4F479" }
                    GradientStop { position: 1; color: "transparent" }
                }
                SequentialAnimation on y {
                    running: scan.camera && !scan.busy && window.OnScreen.seen
                    loops: Animation.Infinite
                    NumberAnimation { from: 16; to: root.side - 20; duration: 1800; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: root.side - 20; to: 16; duration: 1800; easing.type: Easing.InOutQuad }
                }
            }
            BusySpinner {
                objectName: "scanBusy"
                anchors.centerIn: parent
                visible: scan.busy
                width: 46
                height: 46
                stroke: 4
                color: "#D4F479"
            }
        }

        Row {
            id: buttons
            anchors { top: parent.top; left: parent.left; right: parent.right; margins: 12 }
            spacing: 10
            ScanRoundBtn {
                objectName: "scanClose"
                icon: KitGlyphs.close
                tooltip: AppTranslations.t("common.close", root.rev)
                action: function () { scan.close() }
            }
            Item { width: buttons.width - 3 * 46 - 3 * buttons.spacing; height: 1 }
            ScanRoundBtn {
                objectName: "scanSwitch"
                icon: KitGlyphs.refresh
                tooltip: AppTranslations.t("scan.switch_camera", root.rev)
                action: function () { scan.switchCamera() }
            }
            ScanRoundBtn {
                objectName: "scanTorch"
                icon: KitGlyphs.sun
                active: scan.torch
                tooltip: AppTranslations.t("scan.torch", root.rev)
                action: function () { scan.toggleTorch() }
            }
        }

        Column {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24 }
            spacing: 10
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: "#FFFFFF"
                font.pixelSize: 20
                font.weight: Font.Bold
                text: root.title
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Qt.rgba(1, 1, 1, 0.75)
                text: AppTranslations.t(scan.pick ? "scan.product_hint" : "scan.hint", root.rev)
            }
            AppButton {
                objectName: "scanType"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "glass"
                label: AppTranslations.t("scan.type", root.rev)
                action: function () { scan.typeCode() }
            }
        }
    }

    // --- keyboard reader view ------------------------------------------------------------
    Rectangle {
        id: keyboardView
        objectName: "scanKeyboardView"
        anchors.fill: parent
        visible: !scan.camera
        color: "#0B332F"

        function submit(text) {
            const code = (text === undefined ? field.text : text).trim()
            if (code.length === 0)
                return
            field.text = ""
            scan.handle(code)
            field.editor.forceActiveFocus()
        }

        ScanRoundBtn {
            objectName: "scanKeyboardClose"
            anchors { left: parent.left; top: parent.top; margins: 12 }
            icon: KitGlyphs.close
            tooltip: AppTranslations.t("common.close", root.rev)
            action: function () { scan.close() }
        }

        Column {
            anchors.centerIn: parent
            width: Math.min(460, parent.width - 56)
            spacing: 18

            Rectangle {
                id: keyboardBadge
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                radius: 44
                color: AppColors.alpha(AppColors.lime, 0.12)
                IconGlyph {
                    anchors.centerIn: parent
                    icon: Shell.routeIcon("/scan")
                    size: 44
                    color: AppColors.lime
                }
                SequentialAnimation on scale {
                    running: !scan.camera && keyboardBadge.OnScreen.seen
                    loops: Animation.Infinite
                    NumberAnimation { from: 1.0; to: 1.06; duration: 1400; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 1.06; to: 1.0; duration: 1400; easing.type: Easing.InOutQuad }
                }
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: "#FFFFFF"
                font.pixelSize: 22
                font.weight: Font.Bold
                text: root.title
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Qt.rgba(1, 1, 1, 0.75)
                text: AppTranslations.t(scan.pick ? "scan.product_desktop_hint" : "scan.desktop_hint", root.rev)
            }
            AppTextField {
                id: field
                objectName: "scanKeyboardField"
                width: parent.width
                hint: scan.pick ? "8690000000000" : "260921-57C1"
                ltr: true
                autofocus: keyboardView.visible
                onSubmitted: function (text) { keyboardView.submit(text) }
                suffix: Item {
                    width: 36
                    height: 36
                    BusySpinner {
                        anchors.centerIn: parent
                        visible: scan.busy
                    }
                    CircleBtn {
                        objectName: "scanKeyboardSend"
                        anchors.centerIn: parent
                        visible: !scan.busy
                        size: 34
                        icon: KitGlyphs.chevronEnd
                        tooltip: AppTranslations.t("common.send", AppTranslations.revision)
                        action: function () { keyboardView.submit() }
                    }
                }
            }
            LatinDigitsFormatter { target: field.editor }
        }
    }
}

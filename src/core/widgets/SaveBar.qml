import QtQuick
import Morvelta

// The save button under a settings form, full width. Two modes:
// - fading (`fading: true`): shown only while `active` (the form has changes), fading in and
//   out over 280 ms; hidden it takes no room;
// - always shown: the button stays, acting only while `active`.
// `busy` shows the spinner and ignores presses. Place it as a page's `bottomBar`.
Item {
    id: bar
    objectName: "saveBar"
    property bool fading: false
    property bool active: false
    property bool busy: false
    property var action: null
    property string label: AppTranslations.t("common.save", AppTranslations.revision)
    property string icon: KitGlyphs.check
    // What it shows: 0 hidden, 1 shown.
    property real shown: !fading || active || busy ? 1 : 0
    Behavior on shown { enabled: bar.fading; NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }

    readonly property real barHeight: button.height + 24

    // Runs the action; a field it left showing an error (below the fold, say) takes the keys.
    function press() {
        bar.action()
        Qt.callLater(bar.showError)
    }
    function showError() { KeyFocus.focusFirstError(bar) }
    width: parent ? parent.width : 0
    height: barHeight * shown
    visible: shown > 0
    clip: true

    Rectangle {
        anchors.fill: parent
        color: AppColors.canvas
        opacity: 0.92
    }

    Item {
        x: 16
        y: 12
        width: bar.width - 32
        height: button.height
        opacity: bar.shown

        AppButton {
            id: button
            objectName: "saveButton"
            expand: true
            kind: "primary"
            icon: bar.icon
            label: bar.label
            busy: bar.busy
            action: bar.active && typeof bar.action === "function" ? function () { bar.press() } : null
        }
    }
}

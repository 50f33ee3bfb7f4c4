import QtQuick
import Morvelta

// A number that counts to its value (900 ms, from 0 when first shown, then from the figure
// on screen), as money in `currency` or as a whole number; `fixedText`, when set, stands
// instead. Always left to right.
KitText {
    id: count
    property real value: 0
    property bool money: false
    property string currency
    property string fixedText
    property real shown: 0

    LayoutMirroring.enabled: false
    text: fixedText.length > 0 ? fixedText : money ? Fmt.money(shown, currency) : Fmt.number(Math.round(shown))
    textFormat: Text.PlainText

    function _roll() {
        roll.stop()
        roll.from = shown
        roll.to = value
        roll.start()
    }
    Component.onCompleted: _roll()
    onValueChanged: _roll()

    NumberAnimation {
        id: roll
        target: count
        property: "shown"
        duration: 900
        easing.type: Easing.OutCubic
    }
}

import QtQuick
import Morvelta

// An amount input of the status sheets: centred figures written left to right, Latin digits,
// only digits, points and commas, the currency as a suffix.
Rectangle {
    id: field
    property string text
    property string hint: "0"
    property string currency
    property bool autofocus: false
    property bool selectOnTap: false
    property real fontSize: 16
    readonly property Item editor: input

    signal edited(string text)

    implicitWidth: 120
    implicitHeight: 46
    radius: AppTheme.fieldRadius
    color: AppColors.surface
    border.width: input.activeFocus ? AppTheme.fieldBorderFocused : AppTheme.fieldBorder
    border.color: input.activeFocus ? AppColors.brand : AppColors.line
    // The figures inside stay left to right in every language.
    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        TextInput {
            id: input
            objectName: "amountInput"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: suffix.left
            anchors.rightMargin: suffix.visible ? 6 : 0
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: TextInput.AlignHCenter
            clip: true
            color: AppColors.ink
            selectionColor: AppColors.alpha(AppColors.brand, 0.25)
            selectedTextColor: AppColors.ink
            font.family: AppTheme.fontFamily
            font.pixelSize: field.fontSize
            font.weight: Font.Bold
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onTextEdited: {
                const f = Kit.filterField(false, Kit.moneyFormatters, text, cursorPosition)
                if (f.text !== text) {
                    text = f.text
                    cursorPosition = f.cursor
                }
                if (field.text !== f.text) {
                    field.text = f.text
                    field.edited(f.text)
                }
            }
            onActiveFocusChanged: if (activeFocus && field.selectOnTap) selectAll()
            Component.onCompleted: {
                text = field.text
                if (field.autofocus)
                    forceActiveFocus()
            }
        }
        KitText {
            anchors.fill: input
            horizontalAlignment: Text.AlignHCenter
            visible: input.text.length === 0
            text: field.hint
            color: AppColors.hint
            font.pixelSize: field.fontSize
        }
        KitText {
            id: suffix
            visible: field.currency.length > 0
            anchors.right: parent.right
            anchors.rightMargin: visible ? 10 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? implicitWidth : 0
            text: field.currency
            color: AppColors.muted
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    onTextChanged: if (input.text !== text) input.text = text
}

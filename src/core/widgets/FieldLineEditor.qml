import QtQuick
import Morvelta

// The one-line editor of an AppTextField.
TextInput {
    required property AppTextField field
    objectName: "fieldInput"
    width: field._editorWidth
    height: field._editorHeight
    verticalAlignment: TextInput.AlignVCenter
    clip: true
    enabled: field.enabled
    color: AppColors.ink
    selectionColor: AppColors.alpha(AppColors.brand, 0.25)
    selectedTextColor: AppColors.ink
    font.family: AppTheme.fontFamily
    font.pixelSize: 16
    font.weight: Font.Medium
    maximumLength: field.maxLength > 0 ? field.maxLength : 32767
    echoMode: field.password && field.hidden ? TextInput.Password : TextInput.Normal
    inputMethodHints: field.keyboardType === "number" ? Qt.ImhFormattedNumbersOnly
                    : field.keyboardType === "phone" ? Qt.ImhDialableCharactersOnly
                    : field.keyboardType === "email" ? Qt.ImhEmailCharactersOnly
                    : field.password ? Qt.ImhHiddenText | Qt.ImhSensitiveData : Qt.ImhNone
    LayoutMirroring.enabled: false
    horizontalAlignment: !field.ltr && AppTranslations.rtl ? TextInput.AlignRight : TextInput.AlignLeft
    activeFocusOnTab: field.enabled
    Keys.onTabPressed: event => field._moveFocus(event, true)
    Keys.onBacktabPressed: event => field._moveFocus(event, false)
    // A field that moves on keeps its Enter: it does not also confirm the sheet around it.
    // Ctrl+Enter goes on to the page or sheet (a form saves with it).
    Keys.onPressed: event => {
        if (field.results && field.results.key(event.key, event.modifiers)) {
            event.accepted = true
            return
        }
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && field.inputAction === "next"
                && !(event.modifiers & Qt.ControlModifier)) {
            event.accepted = true
            field._accepted()
        }
    }
    onTextEdited: field._edited(text, cursorPosition)
    onAccepted: field._accepted()
    Component.onCompleted: {
        text = field.text
        if (field.autofocus)
            forceActiveFocus()
    }
}

import QtQuick
import Morvelta

// The several-line editor of an AppTextField.
TextEdit {
    required property AppTextField field
    objectName: "fieldInput"
    width: field._editorWidth
    height: field._editorHeight
    topPadding: 15
    bottomPadding: 15
    wrapMode: TextEdit.Wrap
    clip: true
    enabled: field.enabled
    color: AppColors.ink
    selectionColor: AppColors.alpha(AppColors.brand, 0.25)
    selectedTextColor: AppColors.ink
    font.family: AppTheme.fontFamily
    font.pixelSize: 16
    font.weight: Font.Medium
    LayoutMirroring.enabled: false
    horizontalAlignment: !field.ltr && AppTranslations.rtl ? TextEdit.AlignRight : TextEdit.AlignLeft
    activeFocusOnTab: field.enabled
    Keys.onTabPressed: event => field._moveFocus(event, true)
    Keys.onBacktabPressed: event => field._moveFocus(event, false)
    onTextChanged: if (text !== field._held(field.text)) field._edited(text, cursorPosition)
    Component.onCompleted: {
        text = field._held(field.text)
        if (field.autofocus)
            forceActiveFocus()
    }
}

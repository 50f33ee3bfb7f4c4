import QtQuick
import Morvelta

// The add / edit sheet of a message template: its name, its text and the token chips that
// go into the text at the caret (over a selection; at the end before the text ever had the
// caret). Closes with true once saved (TemplateFormController).
Item {
    id: sheet
    objectName: "templateFormSheet"
    property messageTemplate templ
    property alias chips: st.chips
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision
    // Qt's text area reports a caret at 0 before it ever had one: inserting then goes to the end.
    property bool bodyFocused: false

    implicitHeight: body.implicitHeight + 28

    function tr(key) { return AppTranslations.t(key, sheet.rev) }
    function insertToken(token) {
        const editor = bodyField.editor as TextEdit
        const start = sheet.bodyFocused && editor ? editor.selectionStart : -1
        const end = sheet.bodyFocused && editor ? editor.selectionEnd : -1
        const r = st.insert(bodyField.text, start, end, token)
        bodyField.text = r.text
        if (editor)
            editor.select(r.caret, r.caret)
    }

    // Enter saves from the name field, as the save button does; the text takes its own Enter.
    function accept() { st.save(nameField.text, bodyField.text) }

    TemplateFormController {
        id: st
        templ: sheet.templ
        onSaved: AppNav.close(sheet, true)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 14

            KitText {
                objectName: "templateFormTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: sheet.tr(st.isNew ? "set.add_template" : "set.edit_template")
                font.pixelSize: 18
                font.weight: Font.ExtraBold
            }

            AppTextField {
                id: nameField
                objectName: "templateName"
                label: sheet.tr("set.template_title")
                icon: "\ue478"
                text: st.templ.title
            }

            AppTextField {
                id: bodyField
                objectName: "templateText"
                label: sheet.tr("set.template_body")
                maxLines: 6
                keyboardType: "multiline"
                text: st.templ.body
                errorText: st.bodyError
                onFocusedChanged: if (focused) sheet.bodyFocused = true
            }

            KitText {
                width: parent.width
                visible: st.chips.length > 0
                text: sheet.tr("set.placeholders")
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            Flow {
                objectName: "templateTokens"
                width: parent.width
                spacing: 8
                Repeater {
                    model: st.chips
                    delegate: Rectangle {
                        id: tokenChip
                        required property templateToken modelData
                        objectName: "token:" + modelData.token
                        width: tokenRow.implicitWidth + 24
                        height: 34
                        radius: 17
                        color: AppColors.alpha(AppColors.brand, 0.08)
                        border.width: 1
                        border.color: AppColors.alpha(AppColors.brand, 0.3)
                        Row {
                            id: tokenRow
                            anchors.centerIn: parent
                            spacing: 6
                            IconGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: KitGlyphs.plus
                                size: 13
                                mirror: false
                                color: AppColors.brand
                            }
                            KitText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: tokenChip.modelData.label
                                color: AppColors.brand
                                font.pixelSize: 13
                                font.weight: Font.Bold
                            }
                        }
                        Pressable { tap: function () { sheet.insertToken(tokenChip.modelData.token) } }
                    }
                }
            }

            AppButton {
                objectName: "templateSave"
                expand: true
                kind: "primary"
                icon: KitGlyphs.check
                label: sheet.tr("common.save")
                busy: st.busy
                action: function () { sheet.accept() }
            }
        }
    }
}

import QtQuick
import Morvelta

// Gives an advance: the amount (focused on opening) and a note. Closes with true once recorded.
Item {
    id: sheet
    objectName: "hrAdvanceSheet"
    property var empId: 0
    property string cur
    property string amount
    property string note
    readonly property int rev: AppTranslations.revision

    implicitHeight: body.implicitHeight + 28

    // Sends, as the button does; Enter runs it too (through the sheet frame).
    function accept() {
        if (!sender.busy)
            sender.advance(sheet.empId, sheet.amount, sheet.note)
    }

    HrSheetSender {
        id: sender
        onSent: AppNav.close(sheet, true)
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 4
        width: sheet.width - 40
        spacing: 12

        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("hr.btn_advance", sheet.rev)
            font.pixelSize: 18
            font.weight: Font.ExtraBold
        }
        AppTextField {
            objectName: "hrAdvanceAmount"
            width: parent.width
            label: AppTranslations.t("hr.amount", sheet.rev)
            icon: KitGlyphs.money
            keyboardType: "decimal"
            ltr: true
            autofocus: true
            text: sheet.amount
            onEdited: t => sheet.amount = t
            suffix: KitText {
                text: sheet.cur
                color: AppColors.muted
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
        AppTextField {
            objectName: "hrAdvanceNote"
            width: parent.width
            label: AppTranslations.t("hr.note", sheet.rev)
            optional: true
            text: sheet.note
            onEdited: t => sheet.note = t
        }
        KitText {
            width: parent.width
            text: AppTranslations.t("hr.advance_help", sheet.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "hrAdvanceSave"
            expand: true
            busy: sender.busy
            label: AppTranslations.t("common.save", sheet.rev)
            action: sheet.accept
        }
    }
}

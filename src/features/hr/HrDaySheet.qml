import QtQuick
import Morvelta

// Corrects one day: worked (with check-in and check-out), paid leave, sick leave, a day off,
// or cleared; a reason. The times are sent whatever the type. Closes with true once saved.
Item {
    id: sheet
    objectName: "hrDaySheet"
    property var empId: 0
    property var date
    property string type: "work"
    property string checkIn
    property string checkOut
    property string reason
    readonly property int rev: AppTranslations.revision

    implicitHeight: body.implicitHeight + 28

    // Sends, as the button does; Enter runs it too (through the sheet frame).
    function accept() {
        if (!sender.busy)
            sender.setDay(sheet.empId, sheet.date, sheet.type, sheet.checkIn, sheet.checkOut, sheet.reason)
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
            objectName: "hrDayTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Bidi.join([AppTranslations.t("hr.edit_day", sheet.rev), sheet.date])
            font.pixelSize: 18
            font.weight: Font.ExtraBold
        }
        Flow {
            id: types
            objectName: "hrDayTypes"
            width: parent.width
            spacing: 8
            Repeater {
                id: typeRepeater
                // Each chip carries the sheet's answers about its type.
                model: ["work", "leave", "sick", "off", "clear"].map(k => ({ key: k, label: () => AppTranslations.t("hr.day_" + k, sheet.rev),
                                                                          chosen: () => sheet.type === k, choose: () => { sheet.type = k } }))
                delegate: FilterChoiceChip {
                    required property var modelData
                    objectName: "hrDayType_" + modelData.key
                    label: modelData.label()
                    selected: modelData.chosen()
                    action: modelData.choose
                }
            }
        }
        Row {
            objectName: "hrDayTimeFields"
            visible: sheet.type === "work"
            width: parent.width
            spacing: 10
            HrTimeField {
                objectName: "hrDayIn"
                width: (parent.width - 10) / 2
                label: AppTranslations.t("hr.f_in", sheet.rev)
                text: sheet.checkIn
                onEdited: t => sheet.checkIn = t
            }
            HrTimeField {
                objectName: "hrDayOut"
                width: (parent.width - 10) / 2
                label: AppTranslations.t("hr.f_out", sheet.rev)
                text: sheet.checkOut
                onEdited: t => sheet.checkOut = t
            }
        }
        AppTextField {
            objectName: "hrDayReason"
            width: parent.width
            label: AppTranslations.t("hr.reason", sheet.rev)
            optional: true
            text: sheet.reason
            onEdited: t => sheet.reason = t
        }
        KitText {
            width: parent.width
            text: AppTranslations.t("hr.edit_logged", sheet.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "hrDaySave"
            expand: true
            busy: sender.busy
            label: AppTranslations.t("common.save", sheet.rev)
            action: sheet.accept
        }
    }
}

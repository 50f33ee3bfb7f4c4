import QtQuick
import Morvelta

// Adds a customer, or edits the one given as `initial`; closes with the saved customer's id.
Item {
    id: sheet
    objectName: "customerFormSheet"
    property customer initial
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 28

    // Enter runs the main action, as its button does.
    function accept() { st.save() }

    CustomerFormController {
        id: st
        initial: sheet.initial
        onSaved: id => AppNav.close(sheet, id)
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
            spacing: 12

            KitText {
                objectName: "customerFormTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.t(st.edit ? "customers.edit" : "customers.add", sheet.rev)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            AppTextField {
                id: nameField
                objectName: "customerName"
                width: parent.width
                label: AppTranslations.t("customers.name", sheet.rev)
                icon: KitGlyphs.user
                text: st.name
                inputAction: "next"
                autofocus: !st.edit
                errorText: st.errors.name || ""
                onEdited: t => st.name = t
            }
            AppTextField {
                objectName: "customerPhone"
                width: parent.width
                label: AppTranslations.t("customers.phone", sheet.rev)
                hint: CustomerRules.phoneHint(sheet.rev)
                icon: KitGlyphs.phone
                keyboardType: "phone"
                ltr: true
                text: st.phone
                inputAction: "next"
                errorText: st.errors.phone || ""
                onEdited: t => st.phone = t
            }
            AppTextField {
                objectName: "customerAddress"
                width: parent.width
                label: AppTranslations.t("customers.address", sheet.rev)
                optional: true
                text: st.address
                onEdited: t => st.address = t
            }
            AppButton {
                objectName: "customerSave"
                expand: true
                icon: KitGlyphs.check
                busy: st.busy
                label: AppTranslations.t("common.save", sheet.rev)
                action: function () { sheet.accept() }
            }
        }
    }
}

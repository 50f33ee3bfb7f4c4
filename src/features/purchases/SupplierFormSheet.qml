import QtQuick
import Morvelta

// Adds a supplier, or edits the one given as `initial`; closes with the saved supplier.
Item {
    id: sheet
    objectName: "supplierFormSheet"
    property supplier initial
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 28

    // Enter runs the main action, as its button does.
    function accept() { st.save() }

    SupplierFormController {
        id: st
        initial: sheet.initial
        onSaved: supplier => AppNav.close(sheet, supplier)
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
                objectName: "supplierFormTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.t(st.edit ? "common.edit" : "pur.new_supplier", sheet.rev)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            AppTextField {
                objectName: "supplierName"
                width: parent.width
                label: AppTranslations.t("pur.supplier_name", sheet.rev)
                icon: PurchaseGlyphs.supplier
                text: st.name
                inputAction: "next"
                autofocus: !st.edit
                errorText: st.nameError
                onEdited: t => st.name = t
            }
            AppTextField {
                objectName: "supplierPhone"
                width: parent.width
                label: AppTranslations.t("pur.phone", sheet.rev)
                icon: KitGlyphs.phone
                keyboardType: "phone"
                ltr: true
                optional: true
                text: st.phone
                inputAction: "next"
                onEdited: t => st.phone = t
            }
            AppTextField {
                objectName: "supplierNote"
                width: parent.width
                label: AppTranslations.t("debts.note", sheet.rev)
                optional: true
                text: st.note
                onEdited: t => st.note = t
            }
            AppButton {
                objectName: "supplierSave"
                expand: true
                icon: KitGlyphs.check
                busy: st.busy
                label: AppTranslations.t("common.save", sheet.rev)
                action: function () { sheet.accept() }
            }
        }
    }
}

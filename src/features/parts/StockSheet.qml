import QtQuick
import Morvelta

// Units taken out of stock ("use") or added ("restock") for one item; closes with true once saved.
Item {
    id: sheet
    objectName: "stockSheet"
    property part part
    property string mode: "use"
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision
    readonly property color tone: st.use ? AppColors.danger : AppColors.success

    implicitHeight: body.implicitHeight + 28

    // Opens with the main button holding the keys, so they show.
    property Item openFocus: confirmButton
    // Enter runs the main action, as its button does.
    function accept() { st.save() }

    StockSheetState {
        id: st
        mode: sheet.mode
        part: sheet.part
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

            Column {
                width: parent.width
                spacing: 2
                KitText {
                    objectName: "stockTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: AppTranslations.t(st.use ? "parts.use" : "parts.restock", sheet.rev)
                    color: sheet.tone
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
                KitText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: st.part.name
                    color: AppColors.muted
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 24
                CircleBtn {
                    objectName: "stockMinus"
                    icon: "\ue32a"
                    tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: st.canLower ? 1 : 0.35
                    action: st.canLower ? function () { st.lower() } : null
                }
                KitText {
                    id: countText
                    objectName: "stockCount"
                    width: 110
                    horizontalAlignment: Text.AlignHCenter
                    text: Fmt.number(st.count)
                    font.pixelSize: 44
                    font.weight: Font.ExtraBold
                    LayoutMirroring.enabled: false
                    onTextChanged: bump.restart()
                    SequentialAnimation {
                        id: bump
                        NumberAnimation { target: countText; property: "scale"; to: 1.15; duration: 70 }
                        NumberAnimation { target: countText; property: "scale"; to: 1; duration: 110 }
                    }
                }
                CircleBtn {
                    objectName: "stockPlus"
                    icon: KitGlyphs.plus
                    tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: st.canRaise ? 1 : 0.35
                    action: st.canRaise ? function () { st.raise() } : null
                }
            }
            KitText {
                objectName: "stockAfter"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.tp("parts.after", ["n", Fmt.number(st.after)], sheet.rev)
                color: AppColors.muted
            }
            BuyFields {
                visible: st.canBook
                width: parent.width
                mode: st.buyMode
                supplierId: st.buySupplier
                onModeChosen: m => st.buyMode = m
                onSupplierChosen: id => st.buySupplier = id
            }
            AppTextField {
                objectName: "stockCost"
                visible: st.booking
                width: parent.width
                label: AppTranslations.t("parts.cost", sheet.rev)
                keyboardType: "decimal"
                formatters: ["latin", "money"]
                ltr: true
                text: st.buyCost
                onEdited: t => st.buyCost = t
                suffix: KitText { text: SessionService.currency; color: AppColors.muted }
            }
            AppTextField {
                objectName: "stockNote"
                width: parent.width
                label: AppTranslations.t("parts.note", sheet.rev)
                hint: AppTranslations.t("parts.note_hint", sheet.rev)
                optional: true
                text: st.note
                onEdited: t => st.note = t
            }
            AppButton {
                id: confirmButton
                objectName: "stockConfirm"
                expand: true
                kind: st.use ? "danger" : "primary"
                busy: st.saving
                label: AppTranslations.t("common.confirm", sheet.rev)
                action: function () { sheet.accept() }
            }
        }
    }
}

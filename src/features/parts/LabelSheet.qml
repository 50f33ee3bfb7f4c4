import QtQuick
import Morvelta

// Barcode labels for stock items: the paper, the optional lines, the number of labels per
// item (or as many as in stock), printed or shared. Stays open after printing.
Item {
    id: sheet
    objectName: "labelSheet"
    property var parts: []
    property var labelSettings: ({})
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: body.implicitHeight + 16
    // The keys open on Print, the sheet's main action.
    property Item openFocus: printButton

    // Enter prints, as Print does.
    function accept() {
        if (st.total !== 0 && !st.busy)
            st.print()
    }

    LabelSheetController {
        id: st
        settings: sheet.labelSettings
        parts: sheet.parts
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 16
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
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppTranslations.t("labels.title", sheet.rev)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            KitText {
                text: AppTranslations.t("labels.paper", sheet.rev)
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            PillTabs {
                objectName: "paperChips"
                width: parent.width
                values: st.papers.map(p => p.key)
                selected: st.options.paper
                labelOf: function (k) {
                    const p = st.papers.find(x => x.key === k)
                    return p ? p.label : k
                }
                onPicked: value => st.setPaper(value)
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.line }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    // Each option carries the sheet's answers about it.
                    model: ["show_store", "show_price", "show_sku"].map(k => ({ key: k, on: () => st.options.shown(k),
                                                                              label: () => AppTranslations.t("labels." + k, sheet.rev),
                                                                              flip: () => st.setShown(k, !st.options.shown(k)) }))
                    delegate: AppButton {
                        required property var modelData
                        objectName: "option_" + modelData.key
                        compact: true
                        kind: modelData.on() ? "primary" : "outline"
                        icon: modelData.on() ? KitGlyphs.check : ""
                        label: modelData.label()
                        action: modelData.flip
                    }
                }
            }
            Item {
                width: parent.width
                height: Math.max(copiesText.implicitHeight, stockButton.height)
                KitText {
                    id: copiesText
                    anchors { left: parent.left; right: stockButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: AppTranslations.t("labels.copies", sheet.rev)
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                AppButton {
                    id: stockButton
                    objectName: "matchStock"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    compact: true
                    kind: "ghost"
                    label: AppTranslations.t("labels.as_stock", sheet.rev)
                    action: function () { st.matchStock() }
                }
            }
            Repeater {
                model: st.rows
                delegate: Item {
                    id: row
                    objectName: "labelRow"
                    required property labelLine modelData
                    width: parent ? parent.width : 0
                    height: 52
                    Column {
                        anchors { left: parent.left; right: counter.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        KitText {
                            width: parent.width
                            text: row.modelData.name
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KitText {
                            text: "\u200E" + row.modelData.code
                            color: AppColors.muted
                            font.pixelSize: 11
                        }
                    }
                    Row {
                        id: counter
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        spacing: 4
                        CircleBtn {
                            objectName: "labelMinus"
                            icon: "\ue32a"
                            tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
                            size: 34
                            action: row.modelData.count >= 1 ? function () { st.step(row.modelData.id, -1) } : null
                        }
                        KitText {
                            objectName: "labelCount"
                            width: 36
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: Fmt.number(row.modelData.count)
                            font.pixelSize: 16
                            font.weight: Font.Bold
                        }
                        CircleBtn {
                            objectName: "labelPlus"
                            icon: KitGlyphs.plus
                            tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
                            size: 34
                            action: row.modelData.count <= 499 ? function () { st.step(row.modelData.id, 1) } : null
                        }
                    }
                }
            }
            AppButton {
                id: printButton
                objectName: "labelPrint"
                expand: true
                busy: st.busy
                icon: RepairDetailGlyphs.printer
                label: AppTranslations.t("labels.print", sheet.rev) + " (" + st.total + ")"
                action: st.total !== 0 ? function () { st.print() } : null
            }
            AppButton {
                objectName: "labelShare"
                expand: true
                kind: "ghost"
                icon: RepairDetailGlyphs.share
                label: AppTranslations.t("labels.share", sheet.rev)
                action: !st.busy && st.total !== 0 ? function () { st.share() } : null
            }
            AppButton {
                objectName: "labelClose"
                anchors.horizontalCenter: parent.horizontalCenter
                compact: true
                kind: "ghost"
                label: AppTranslations.t("common.close", sheet.rev)
                action: function () { AppNav.close(sheet) }
            }
        }
    }
}

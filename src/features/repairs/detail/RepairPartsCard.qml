import QtQuick
import Morvelta

// The stock parts used on the repair, with "Add" and "Return" on editable tickets.
AppCard {
    id: card
    objectName: "detailPartsCard"
    property RepairDetailController controller
    property int rev: 0
    readonly property bool editable: controller ? controller.canEdit : false
    readonly property var lines: RepairDetailView.partLines(controller ? controller.parts : [],
                                                            controller ? controller.repair : RepairDetailView.emptyTicket, rev)

    width: parent ? parent.width : 0
    radius: 22

    Column {
        width: parent.width

        SectionTitle {
            title: AppTranslations.t("repair.parts", card.rev)
            subtitle: AppTranslations.t("repair.parts_sub", card.rev)
            icon: RepairDetailGlyphs.part
            trailing: Item {
                visible: card.editable
                width: card.editable ? (card.controller.busy ? 22 : addButton.implicitWidth) : 0
                height: card.editable ? 34 : 0
                BusySpinner {
                    objectName: "partsBusy"
                    visible: card.controller.busy
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                }
                RepairTextButton {
                    id: addButton
                    objectName: "partsAdd"
                    visible: !card.controller.busy
                    anchors.centerIn: parent
                    icon: RepairDetailGlyphs.plus
                    label: AppTranslations.t("common.add", card.rev)
                    action: function () { card.controller.addPartFlow() }
                }
            }
        }

        Item { width: 1; height: 12 }

        Row {
            objectName: "partsEmpty"
            visible: card.lines.length === 0
            spacing: 8
            anchors.left: parent.left
            IconGlyph {
                icon: RepairDetailGlyphs.part
                size: 18
                color: AppColors.hint
                anchors.verticalCenter: parent.verticalCenter
            }
            KitText {
                text: AppTranslations.t("repair.no_parts", card.rev)
                color: AppColors.muted
                font.pixelSize: 13
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Repeater {
                // Each line carries its entry, the button's label and the return of the part.
                model: card.lines.map(l => ({
                    entry: l,
                    returnLabel: () => AppTranslations.t("repair.dest_button", card.rev),
                    giveBack: () => card.controller.returnPart(l.line)
                }))
                Rectangle {
                    id: lineBox
                    required property var modelData
                    required property int index
                    readonly property repairPartView entry: modelData.entry
                    objectName: "partLine" + index
                    width: parent ? parent.width : 0
                    height: Math.max(34, nameText.height) + 20
                    radius: 14
                    color: AppColors.canvas
                    border.width: 1
                    border.color: AppColors.line
                    opacity: 0
                    Component.onCompleted: fade.start()
                    NumberAnimation { id: fade; target: lineBox; property: "opacity"; to: 1; duration: Motion.on ? 250 : 0 }

                    Rectangle {
                        id: badge
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        height: 34
                        radius: 10
                        color: AppColors.brandSoft
                        KitText {
                            objectName: "partQty"
                            anchors.centerIn: parent
                            text: lineBox.entry.qty
                            color: AppColors.brand
                            font.pixelSize: 12
                            font.weight: Font.Bold
                        }
                    }
                    KitText {
                        id: nameText
                        objectName: "partName"
                        anchors.left: badge.right
                        anchors.leftMargin: 10
                        anchors.right: tail.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: lineBox.entry.name
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Row {
                        id: tail
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        KitText {
                            objectName: "partCost"
                            visible: lineBox.entry.cost.length > 0
                            text: RepairDetailView.ltr(lineBox.entry.cost)
                            font.pixelSize: 13
                            font.weight: Font.Bold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        RepairTextButton {
                            objectName: "partReturn"
                            visible: lineBox.entry.canReturn === true
                            tone: AppColors.danger
                            icon: RepairDetailGlyphs.giveBack
                            label: lineBox.modelData.returnLabel()
                            action: function () { lineBox.modelData.giveBack() }
                        }
                    }
                }
            }
        }
    }
}

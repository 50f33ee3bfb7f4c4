import QtQuick
import Morvelta

// The picked client's earlier tickets still under warranty: one option per ticket and "not
// warranty"; `picked` carries the ticket id, or null for none.
Rectangle {
    id: card
    objectName: "warrantyHits"
    property var items: []
    property var selected: null
    signal picked(var id)
    readonly property int rev: AppTranslations.revision
    readonly property color amber: AppColors.warning
    width: parent ? parent.width : 300
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: AppColors.alpha(amber, 0.08)
    border.width: 1
    border.color: AppColors.alpha(amber, 0.35)

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 14
        y: 14
        width: parent.width - 28
        spacing: 6
        Row {
            anchors.left: parent.left
            spacing: 8
            IconGlyph { icon: RepairDetailGlyphs.shield; size: 18; color: card.amber; anchors.verticalCenter: parent.verticalCenter }
            KitText {
                text: AppTranslations.t("warranty.claim_title", card.rev)
                color: card.amber
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Repeater {
            // Each option tells the card when picked: its ticket id, null for none.
            model: WarrantyRules.claimOptions(card.items, card.selected, card.rev)
            onItemAdded: (index, item) => item.chosen.connect(o => card.picked(o.none ? null : o.id))
            delegate: Item {
                id: option
                required property warrantyClaimOption modelData
                signal chosen(warrantyClaimOption o)
                required property int index
                objectName: "warrantyOption_" + index
                width: parent ? parent.width : 0
                height: Math.max(40, texts.implicitHeight + 12)
                Rectangle {
                    id: radio
                    width: 18
                    height: 18
                    radius: 9
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    border.width: 2
                    border.color: option.modelData.selected ? AppColors.brand : AppColors.muted
                    color: "transparent"
                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: 4
                        color: AppColors.brand
                        visible: option.modelData.selected
                    }
                }
                Column {
                    id: texts
                    anchors { left: radio.right; leftMargin: 10; right: parent.right; verticalCenter: parent.verticalCenter }
                    KitText { width: parent.width; text: option.modelData.title; font.weight: Font.Bold; wrapMode: Text.Wrap }
                    KitText {
                        width: parent.width
                        visible: text.length > 0
                        text: option.modelData.subtitle
                        color: AppColors.muted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
                Pressable { tap: function () { option.chosen(option.modelData) } }
            }
        }
        KitText {
            width: parent.width
            text: AppTranslations.t("warranty.claim_pick", card.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}

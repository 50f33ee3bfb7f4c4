import QtQuick
import Morvelta

// What is being added: a stock item counted by quantity ("p") or one device ("d").
Item {
    id: sheet
    objectName: "chooseProductSheet"
    readonly property int rev: AppTranslations.revision
    function tr(key) { return AppTranslations.t(key, sheet.rev) }

    implicitHeight: body.implicitHeight + 28

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 4
        width: sheet.width - 40
        spacing: 10

        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.tr("prod.choose_title")
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.tr("prod.choose_sub")
            color: AppColors.muted
            wrapMode: Text.WordWrap
            bottomPadding: 6
        }
        Repeater {
            // Each choice carries its texts and its way to close the sheet with it.
            model: [{ key: "p", titleText: sheet.tr("prod.qty_title"), descText: sheet.tr("prod.qty_desc"), accent: AppColors.success,
                      icon: KitGlyphs.wrench, pick: () => AppNav.close(sheet, "p") },
                    { key: "d", titleText: sheet.tr("prod.dev_title"), descText: sheet.tr("prod.dev_desc"), accent: "#3B6FB6",
                      icon: TradingLook.device, pick: () => AppNav.close(sheet, "d") }]
            delegate: AppCard {
                id: choice
                required property var modelData
                objectName: "choose_" + modelData.key
                width: parent ? parent.width : 0
                inset: 14
                tap: choice.modelData.pick
                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        width: 46
                        height: 46
                        radius: 14
                        color: AppColors.alpha(choice.modelData.accent, 0.12)
                        anchors.verticalCenter: parent.verticalCenter
                        IconGlyph { anchors.centerIn: parent; icon: choice.modelData.icon; color: choice.modelData.accent; size: 22 }
                    }
                    Column {
                        width: parent.width - 46 - 12 - 20 - 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        KitText { width: parent.width; text: choice.modelData.titleText; font.weight: Font.Bold }
                        KitText { width: parent.width; text: choice.modelData.descText; color: AppColors.muted; font.pixelSize: 12; wrapMode: Text.WordWrap }
                    }
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: KitGlyphs.chevronEnd
                        color: AppColors.muted
                    }
                }
            }
        }
    }
}

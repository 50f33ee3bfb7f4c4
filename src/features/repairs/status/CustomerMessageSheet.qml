import QtQuick
import Morvelta

// The customer message sheet: the messages the service prepared for a ticket (the current
// status, the other statuses, the shop's templates). A tap closes the sheet and opens the
// message; a long press copies its text. The last button opens an empty chat.
Item {
    id: sheet
    objectName: "messageSheet"
    readonly property string glyphChat: "\ue16c"
    readonly property string glyphWhatsapp: "\ue5d0"
    property string phone
    property var cards: []

    readonly property real maxHeight: (sheet.Window.window ? sheet.Window.window.height : 800) * 0.82 - 22
    implicitHeight: Math.min(body.implicitHeight + 24, maxHeight)

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 18
            y: 2
            width: sheet.width - 36
            spacing: 8

            Item {
                width: parent.width
                height: 34
                IconGlyph {
                    id: headIcon
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    icon: sheet.glyphWhatsapp
                    mirror: false
                    size: 22
                    color: AppColors.chat
                }
                KitText {
                    anchors.left: headIcon.right
                    anchors.leftMargin: 10
                    anchors.right: phoneText.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTranslations.t("repair.whatsapp", AppTranslations.revision)
                    font.pixelSize: 17
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                KitText {
                    id: phoneText
                    objectName: "messagePhone"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: String.fromCharCode(0x2066) + "+" + sheet.phone + String.fromCharCode(0x2069)
                    color: AppColors.muted
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }

            Repeater {
                model: sheet.cards
                delegate: Column {
                    id: entry
                    required property messageCard modelData
                    required property int index
                                    width: parent ? parent.width : 0
                    spacing: 8
                    KitText {
                        objectName: "templatesHeading"
                        visible: entry.modelData.heading
                        width: parent.width
                        topPadding: 6
                        text: AppTranslations.t("repair.wa_templates", AppTranslations.revision)
                        color: AppColors.muted
                        font.pixelSize: 13
                        font.weight: Font.Bold
                    }
                    Rectangle {
                        id: card
                        objectName: "messageCard_" + entry.index
                        readonly property color dot: entry.modelData.status.length > 0
                                                     ? AppColors.status(entry.modelData.status, AppColors.revision)
                                                     : AppColors.chat
                        width: parent.width
                        height: cardTexts.implicitHeight + 22
                        radius: 14
                        color: entry.modelData.highlight ? AppColors.alpha(AppColors.chat, 0.07) : AppColors.surface
                        border.width: 1
                        border.color: entry.modelData.highlight ? AppColors.alpha(AppColors.chat, 0.40) : AppColors.line
                        Column {
                            id: cardTexts
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            y: 11
                            width: parent.width - 24
                            spacing: 4
                            Item {
                                width: parent.width
                                height: Math.max(titleText.implicitHeight, 18)
                                Rectangle {
                                    id: dotMark
                                    width: 8
                                    height: 8
                                    radius: 4
                                    anchors.left: parent.left
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: card.dot
                                }
                                KitText {
                                    id: titleText
                                    anchors.left: dotMark.right
                                    anchors.leftMargin: 8
                                    anchors.right: openIcon.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: entry.modelData.title
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                }
                                IconGlyph {
                                    id: openIcon
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: "\ue5de" // external link
                                    size: 16
                                    color: AppColors.muted
                                }
                            }
                            KitText {
                                width: parent.width
                                text: entry.modelData.text
                                color: AppColors.muted
                                font.pixelSize: 13
                                wrapMode: Text.WordWrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                        Pressable {
                            target: card
                            // Closes the sheet that holds the card and opens the message.
                            tap: function () { CustomerMessages.open(card, entry.modelData.url) }
                            longTap: function () { CustomerMessages.copy(entry.modelData.text) }
                        }
                    }
                }
            }

            AppButton {
                objectName: "emptyChat"
                kind: "ghost"
                expand: true
                icon: sheet.glyphChat
                label: AppTranslations.t("repair.wa_empty_chat", AppTranslations.revision)
                action: function () { CustomerMessages.emptyChat(sheet.phone) }
            }
        }
    }
}

import QtQuick
import Morvelta

// The approval request sheet: the repair price and the way the customer is asked (the
// approval link or the price on WhatsApp, or no message). Closes with true once the service
// recorded the request; stays open after a failure.
Item {
    id: approvalRoot
    objectName: "approvalSheet"
    readonly property string glyphLink: "\ue2e2"
    readonly property string glyphUser: "\ue4c2"
    readonly property string glyphWhatsapp: "\ue5d0"
    property repairTicket ticket
    readonly property alias form: ctl

    implicitHeight: body.implicitHeight + 28
    opacity: 0
    Component.onCompleted: fade.start()
    NumberAnimation { id: fade; target: approvalRoot; property: "opacity"; to: 1; duration: Motion.on ? 200 : 0 }

    ApprovalSheetController { id: ctl; ticket: approvalRoot.ticket; sheet: approvalRoot }

    readonly property string clientName: ticket.client.name
    readonly property string currency: ticket.currency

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
            width: approvalRoot.width - 40
            spacing: 10

            KitText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: AppTranslations.t("approval.title", AppTranslations.revision)
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            KitText {
                visible: approvalRoot.clientName.length > 0
                width: parent.width
                text: approvalRoot.clientName
                color: AppColors.muted
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            KitText {
                width: parent.width
                text: AppTranslations.t("approval.price", AppTranslations.revision)
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            SheetAmountField {
                objectName: "priceField"
                width: parent.width
                height: 58
                fontSize: 24
                currency: approvalRoot.currency
                text: ctl.price
                onEdited: (t) => ctl.price = t
            }
            KitText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: AppTranslations.t("approval.price_hint", AppTranslations.revision)
                color: AppColors.muted
                font.pixelSize: 12
            }
            Item { width: 1; height: 2 }

            Repeater {
                // Each mode carries the sheet's answers about it.
                model: [
                    { mode: "link", title: "approval.link", hint: "approval.link_hint", icon: approvalRoot.glyphLink,
                      tone: AppColors.brand, phone: true },
                    { mode: "price", title: "approval.price_only", hint: "approval.price_only_hint",
                      icon: approvalRoot.glyphWhatsapp, tone: AppColors.chat, phone: true },
                    { mode: "none", title: "approval.none", hint: "approval.none_hint", icon: approvalRoot.glyphUser,
                      tone: AppColors.muted, phone: false }
                ].map(m => Object.assign({}, m, {
                    usable: () => !m.phone || ctl.hasPhone,
                    busy: () => ctl.busy,
                    send: () => ctl.send(m.mode)
                }))
                delegate: Rectangle {
                    id: modeRow
                    required property var modelData
                    readonly property bool usable: modelData.usable()
                    objectName: "approvalMode_" + modelData.mode
                    width: parent ? parent.width : 0
                    height: Math.max(64, modeTexts.implicitHeight + 20)
                    radius: 14
                    color: AppColors.surface
                    border.width: 1
                    border.color: AppColors.line
                    opacity: usable ? 1 : 0.45
                    Rectangle {
                        id: modeBadge
                        width: 40
                        height: 40
                        radius: 12
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        color: AppColors.alpha(modeRow.modelData.tone, 0.13)
                        IconGlyph {
                            anchors.centerIn: parent
                            icon: modeRow.modelData.icon
                            mirror: false
                            size: 21
                            color: modeRow.modelData.tone
                        }
                    }
                    Column {
                        id: modeTexts
                        anchors.left: modeBadge.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        KitText {
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: AppTranslations.t(modeRow.modelData.title, AppTranslations.revision)
                            font.pixelSize: 15
                            font.weight: Font.Bold
                            color: modeRow.modelData.mode === "price" ? AppColors.chat : AppColors.ink
                        }
                        KitText {
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: AppTranslations.t(modeRow.modelData.hint, AppTranslations.revision)
                            font.pixelSize: 12
                            color: AppColors.muted
                        }
                    }
                    Pressable {
                        target: modeRow
                        enabled: modeRow.usable && !modeRow.modelData.busy()
                        tap: function () { modeRow.modelData.send() }
                    }
                }
            }
            KitText {
                objectName: "approvalNoPhone"
                visible: !ctl.hasPhone
                width: parent.width
                wrapMode: Text.WordWrap
                text: AppTranslations.t("approval.no_phone", AppTranslations.revision)
                color: AppColors.danger
                font.pixelSize: 13
            }
        }
    }
}

import QtQuick
import Morvelta

// The customer's approval of the price, shown while the ticket awaits it and the store asks
// for approvals: the state in its colour, a hint, and the button that asks again.
Item {
    id: box
    objectName: "approvalBox"
    property RepairDetailController controller
    property int rev: 0
    readonly property repairApprovalView view: RepairDetailView.approvalBox(controller ? controller.repair : RepairDetailView.emptyTicket,
                                                             controller ? controller.canEdit : false, rev)
    readonly property bool shown: view.shown
    readonly property color tone: view.tone === "success" ? AppColors.success
                                  : view.tone === "danger" ? AppColors.danger : AppColors.warning

    visible: shown
    height: shown ? 10 + panel.height : 0

    Rectangle {
        id: panel
        visible: box.shown
        y: 10
        width: parent.width
        height: Math.max(texts.height, button.visible ? button.height : 0) + 24
        radius: 10
        color: AppColors.alpha(box.tone, 0.09)

        IconGlyph {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 12
            y: 14
            icon: RepairDetailGlyphs.approval(box.view.state)
            size: 18
            mirror: false
            color: box.tone
        }
        Column {
            id: texts
            anchors.left: parent.left
            anchors.leftMargin: 40
            anchors.right: button.visible ? button.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KitText {
                objectName: "approvalTitle"
                width: parent.width
                text: box.view.title
                color: box.tone
                font.pixelSize: 13
                font.weight: Font.ExtraBold
                wrapMode: Text.Wrap
            }
            KitText {
                objectName: "approvalHint"
                width: parent.width
                text: box.view.hint
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        AppButton {
            id: button
            objectName: "approvalButton"
            visible: box.view.button.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            kind: "ghost"
            compact: true
            label: box.view.button
            action: function () { box.controller.askApproval() }
        }
    }
}

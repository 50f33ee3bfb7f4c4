import QtQuick
import Morvelta

// One purchase invoice: reference and date, supplier, lines, totals and, for the owner, the
// cancel button. Closes with true once cancelled.
Item {
    id: sheet
    objectName: "purchaseSheet"
    property double purchaseId: 0
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision + SessionService.revision

    implicitHeight: Math.min(body.implicitHeight + 28, 640)

    PurchaseSheetController {
        id: c
        purchaseId: sheet.purchaseId
        Component.onCompleted: start()
        Component.onDestruction: close()
        onVoided: AppNav.close(sheet, true)
    }

    BusySpinner {
        anchors.centerIn: parent
        visible: c.showPlaceholder
    }
    ErrorView {
        objectName: "purchaseSheetError"
        anchors.fill: parent
        visible: c.showError
        error: c.error
        retry: function () { c.load() }
    }

    Flickable {
        anchors.fill: parent
        visible: c.hasReply
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 10

            KitText {
                objectName: "purchaseSheetTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: c.title
                font.pixelSize: 18
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            KitText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: c.date
                color: AppColors.muted
                font.pixelSize: 12
            }
            Repeater {
                model: c.rows
                delegate: Column {
                    id: line
                    required property purchaseSheetRow modelData
                    width: parent ? parent.width : 0
                    spacing: 10
                    Rectangle { visible: line.modelData.line; width: parent.width; height: 1; color: AppColors.line }
                    Item {
                        objectName: "purchaseSheetRow"
                        width: parent.width
                        height: Math.max(label.implicitHeight, value.implicitHeight)
                        KitText {
                            id: label
                            anchors { left: parent.left; right: value.left; rightMargin: 12 }
                            text: line.modelData.label
                            color: line.modelData.bold ? AppColors.ink : AppColors.muted
                            font.pixelSize: 14
                            font.weight: line.modelData.bold ? Font.Bold : Font.Normal
                            wrapMode: Text.Wrap
                        }
                        KitText {
                            id: value
                            anchors.right: parent.right
                            text: "\u200E" + line.modelData.value + "\u200E"
                            color: line.modelData.danger ? AppColors.danger : AppColors.ink
                            font.pixelSize: 14
                            font.weight: line.modelData.bold ? Font.ExtraBold : Font.DemiBold
                        }
                    }
                }
            }
            AppButton {
                objectName: "purchaseVoid"
                visible: c.canVoid
                expand: true
                kind: "danger"
                busy: c.busy
                label: AppTranslations.t("pur.void", sheet.rev)
                action: function () { c.voidPurchase() }
            }
        }
    }
}

import QtQuick
import Morvelta

// The device photo card of the repair detail: the photo (a tap opens the viewer) or "no
// photo", and, where the ticket may change, Change / Add and Remove. Shown only when
// RepairPhotoCardState.visibleFor holds.
AppCard {
    id: card
    property repairTicket repair
    property int rev: AppTranslations.revision
    readonly property string url: state.photoUrl
    width: parent ? parent.width : 300
    visible: state.visibleFor(card.repair, card.rev)

    RepairPhotoCardState {
        id: state
        objectName: "photoCardState"
        repair: card.repair
    }

    Column {
        width: parent.width
        spacing: 12
        Item {
            width: parent.width
            height: 26
            IconGlyph { id: cam; icon: "\ue10e"; size: 20; color: AppColors.brand; anchors { left: parent.left; verticalCenter: parent.verticalCenter } }
            KitText {
                anchors { left: cam.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("repair_photo.title", card.rev)
                font.weight: Font.Bold
                font.pixelSize: 15
            }
            BusySpinner {
                objectName: "photoBusy"
                visible: state.busy
                width: 18
                height: 18
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            }
        }
        Rectangle {
            objectName: "photoFrame"
            visible: card.url.length > 0
            width: parent.width
            height: width * 3 / 4
            radius: 14
            color: AppColors.surfaceAlt
            clip: true
            RemotePicture {
                objectName: "photoImage"
                anchors.fill: parent
                radius: 14
                source: card.url
            }
            Pressable {
                tap: function () { SheetHost.openDialog(Sheets.photoViewer, { source: card.url }) }
            }
        }
        KitText {
            objectName: "photoEmpty"
            width: parent.width
            visible: card.url.length === 0
            text: AppTranslations.t("repair_photo.empty", card.rev)
            color: AppColors.muted
        }
        Item {
            width: parent.width
            height: state.canEdit ? 44 : 0
            visible: state.canEdit
            AppButton {
                objectName: "photoChange"
                anchors { left: parent.left; right: removeBtn.visible ? removeBtn.left : parent.right; rightMargin: removeBtn.visible ? 8 : 0 }
                kind: "outline"
                icon: "\ue10e"
                label: AppTranslations.t(card.url.length > 0 ? "repair_photo.change" : "repair_photo.add", card.rev)
                action: state.busy ? null : function () { state.changePhoto() }
            }
            CircleBtn {
                id: removeBtn
                objectName: "photoRemove"
                visible: card.url.length > 0
                anchors.right: parent.right
                size: 44
                icon: RepairDetailGlyphs.trash
                tooltip: AppTranslations.t("repair_photo.remove", card.rev)
                action: state.busy ? null : function () { state.removePhoto() }
            }
        }
    }
}

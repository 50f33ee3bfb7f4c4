import QtQuick
import Morvelta

// The photo row of the repair form: a tap picks a photo (held by the form until the ticket
// is saved); the end button drops it. `preview` is the held image ("" for none).
Rectangle {
    id: row
    objectName: "photoPicker"
    property string preview
    property var pick: null
    property var remove: null
    readonly property bool held: preview.length > 0
    readonly property int rev: AppTranslations.revision
    width: parent ? parent.width : 300
    implicitHeight: 76
    radius: 16
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Pressable { tap: function () { if (row.pick) row.pick() } }

    Rectangle {
        id: thumb
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: 52
        height: 52
        radius: 12
        color: AppColors.brandSoft
        clip: true
        Image {
            objectName: "photoThumb"
            anchors.fill: parent
            visible: row.held
            source: row.preview
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        IconGlyph {
            anchors.centerIn: parent
            visible: !row.held
            icon: "\ue10e"
            size: 24
            color: AppColors.brand
        }
    }
    Column {
        anchors { left: thumb.right; leftMargin: 12; right: parent.right; rightMargin: row.held ? 56 : 12; verticalCenter: parent.verticalCenter }
        KitText { width: parent.width; text: AppTranslations.t("repair_photo.title", row.rev); font.weight: Font.Bold }
        KitText {
            objectName: "photoHint"
            width: parent.width
            text: AppTranslations.t(row.held ? "repair_photo.change" : "repair_photo.hint", row.rev)
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    CircleBtn {
        id: drop
        objectName: "photoRemove"
        visible: row.held
        size: 36
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        icon: KitGlyphs.close
        tooltip: AppTranslations.t("repair_photo.remove", row.rev)
        action: function () { if (row.remove) row.remove() }
    }
}

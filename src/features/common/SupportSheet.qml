import QtQuick
import Morvelta

// Support contact: WhatsApp or Telegram. Closes with "whatsapp" or "telegram".
Item {
    id: sheet
    objectName: "supportSheet"
    implicitHeight: column.implicitHeight + 32

    component SupportRow: Rectangle {
        id: row
        property string label
        property string value
        signal picked()
        width: parent.width
        height: 52
        radius: 14
        color: area.containsMouse ? AppColors.alpha(AppColors.brand, 0.08) : AppColors.surfaceAlt
        KitText {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            text: row.label
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: row.picked()
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 10
        SupportRow { objectName: "supportWhatsApp"; label: "WhatsApp"; value: "whatsapp"; onPicked: SheetHost.close(sheet, value) }
        SupportRow { objectName: "supportTelegram"; label: "Telegram"; value: "telegram"; onPicked: SheetHost.close(sheet, value) }
    }
}

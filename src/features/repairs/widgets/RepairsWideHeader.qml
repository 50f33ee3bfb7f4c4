import QtQuick
import Morvelta

// The captions over the wide repair rows, in the rows' columns.
Item {
    id: header
    objectName: "repairsWideHeader"
    // Inner space on each side, the same as the rows'.
    property real pad: 16
    implicitHeight: 34

    RepairColumns { id: cols; width: header.width - 2 * header.pad }

    Row {
        anchors { left: parent.left; right: parent.right; leftMargin: header.pad; rightMargin: header.pad; verticalCenter: parent.verticalCenter }
        spacing: cols.gap
        Repeater {
            model: ["repairs.col_track", "repairs.col_client", "repairs.col_device",
                    "repairs.col_status", "repairs.col_due", "repairs.col_total"]
            delegate: KitText {
                required property string modelData
                required property int index
                width: cols.at(index)
                text: AppTranslations.t(modelData, AppTranslations.revision)
                color: AppColors.muted
                font.pixelSize: 12
                font.weight: Font.Bold
                elide: Text.ElideRight
                horizontalAlignment: index === 5 ? Text.AlignRight : Text.AlignLeft
            }
        }
        Item { width: 32; height: 1 }
    }
}

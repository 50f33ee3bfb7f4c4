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
            // Each title carries its column's width.
            model: ["repairs.col_track", "repairs.col_client", "repairs.col_device",
                    "repairs.col_status", "repairs.col_due", "repairs.col_total"].map((k, i) => ({ key: k, width: () => cols.at(i) }))
            delegate: KitText {
                required property var modelData
                required property int index
                width: modelData.width()
                text: AppTranslations.t(modelData.key, AppTranslations.revision)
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

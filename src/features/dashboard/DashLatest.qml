import QtQuick
import Morvelta

// The newest repair tickets as repair rows, with "See all"; an empty card when there are none.
Column {
    id: box
    objectName: "dashLatest"
    property var latest: []
    property int rev: 0
    spacing: 10

    SectionTitle {
        width: parent.width
        title: AppTranslations.t("dash.latest", box.rev)
        icon: DashGlyphs.repairs
        trailing: [
            KitText {
                id: seeAll
                objectName: "dashSeeAll"
                text: AppTranslations.t("common.see_all", box.rev)
                color: AppColors.brand
                font.pixelSize: 14
                font.weight: Font.Bold
                Pressable {
                    target: seeAll
                    tap: function () { Dashboard.seeAll() }
                }
            }
        ]
    }

    Repeater {
        model: box.latest
        RepairTile {
            id: tile
            required property var modelData
            required property int index
            objectName: "dashRepair"
            readonly property int position: index
            width: parent ? parent.width : 0
            repair: modelData
            tapAction: function () { Dashboard.openRepair(tile.modelData.r_id) }
            Enter { index: tile.position + 3 }
        }
    }

    AppCard {
        objectName: "dashNoRepairs"
        visible: box.latest.length === 0
        width: parent.width
        height: visible ? 260 : 0
        EmptyView {
            anchors.fill: parent
            icon: DashGlyphs.repairs
            title: AppTranslations.t("dash.no_repairs", box.rev)
            message: AppTranslations.t("dash.no_repairs_text", box.rev)
        }
    }
}

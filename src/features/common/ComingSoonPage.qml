import QtQuick
import Morvelta

// Stands in for a route whose screen is not there: the section's title (or "coming soon"),
// and a centred note in the brand colour.
Rectangle {
    id: page
    objectName: "comingSoonPage"
    property string name
    property var args: ({})

    readonly property string label: AppNav.sectionLabel(page.name)
    readonly property string title: AppTranslations.t(label.length > 0 ? label : "common.soon",
                                                      AppTranslations.revision)
    color: AppColors.canvas

    Text {
        id: heading
        objectName: "comingSoonTitle"
        anchors { top: parent.top; left: parent.left; right: parent.right; margins: 20 }
        text: page.title
        color: AppColors.ink
        font.pixelSize: 22
        font.weight: Font.Bold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 22
            color: AppColors.alpha(AppColors.brand, 0.12)
            Text {
                anchors.centerIn: parent
                text: AppIcons.status("pending")
                font.family: AppIcons.regular
                font.pixelSize: 34
                color: AppColors.brand
            }
        }
        Text {
            objectName: "comingSoonHeadline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppTranslations.t("common.soon", AppTranslations.revision)
            color: AppColors.ink
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: AppTranslations.t("common.soon_text", AppTranslations.revision)
            color: AppColors.muted
            font.pixelSize: 14
        }
    }
}

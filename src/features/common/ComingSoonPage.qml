import QtQuick
import Morvelta

// Stands in for a route whose screen is not there: titled with the section's name (or
// "coming soon"), with a centred note in the brand colour.
Rectangle {
    id: page
    objectName: "comingSoonPage"
    property string name
    // The route's parsed arguments, as the real page will take them.
    property var args: ({})

    readonly property string label: AppNav.sectionLabel(page.name)
    readonly property string title: AppTranslations.t(label.length > 0 ? label : "common.soon",
                                                      AppTranslations.revision)
    color: AppColors.canvas

    KitText {
        objectName: "comingSoonTitle"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        text: page.title
        font.pixelSize: 22
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    StateView {
        objectName: "comingSoonState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 440)
        tone: AppColors.brand
        icon: KitGlyphs.wrench
        title: AppTranslations.t("common.soon", AppTranslations.revision)
        message: AppTranslations.t("common.soon_text", AppTranslations.revision)
    }
}

import QtQuick
import Morvelta

// Stands in for a route whose screen is not there: a page like any other, in the page
// frame with its navigator's back button, titled with the section's name (or "coming
// soon") and showing the icon of the section the route belongs to.
PageScaffold {
    id: page
    objectName: "comingSoonPage"
    property string name
    // The route's parsed arguments, as the real page will take them.
    property var args: ({})

    readonly property string label: AppNav.sectionLabel(page.name)
    readonly property string icon: Shell.routeIcon(page.name)
    title: AppTranslations.t(label.length > 0 ? label : "common.soon", AppTranslations.revision)

    Item {
        width: parent.width
        height: parent.height

        StateView {
            objectName: "comingSoonState"
            anchors.centerIn: parent
            width: Math.min(parent.width, 440)
            tone: AppColors.brand
            icon: page.icon
            title: AppTranslations.t("common.soon", AppTranslations.revision)
            message: AppTranslations.t("common.soon_text", AppTranslations.revision)
        }
    }
}

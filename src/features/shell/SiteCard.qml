import QtQuick
import Morvelta

// The store's public web site on the owner's More page: published or not, new bookings,
// the address to copy or share, and the site and its editor to open. Empty until the
// service says there is a site.
Item {
    id: card
    objectName: "siteCard"
    width: parent ? parent.width : 360
    implicitHeight: site.shown ? body.implicitHeight + 36 + 14 : 0
    height: implicitHeight
    visible: site.shown

    SiteCardState { id: site }
    Component.onCompleted: site.load()

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: card.implicitHeight - 14
        radius: 22
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: AppColors.deep }
            GradientStop { position: 1; color: Qt.darker(AppColors.success, 1.6) }
        }

        Column {
            id: body
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
            spacing: 14

            Item {
                width: parent.width
                height: 40
                Rectangle {
                    id: globe
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: 40
                    height: 40
                    radius: 12
                    color: AppColors.alpha(AppColors.lime, 0.16)
                    IconGlyph {
                        anchors.centerIn: parent
                        icon: Shell.glyphs.globe
                        size: 20
                        mirror: false
                        color: AppColors.lime
                    }
                }
                Column {
                    anchors {
                        left: globe.right; leftMargin: 12; verticalCenter: parent.verticalCenter
                        right: bookings.visible ? bookings.left : parent.right; rightMargin: 8
                    }
                    KitText {
                        width: parent.width
                        text: AppTranslations.t("site.title", AppTranslations.revision)
                        color: "#FFFFFF"
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Row {
                        anchors.left: parent.left
                        spacing: 6
                        Rectangle {
                            objectName: "siteStatusDot"
                            width: 8
                            height: 8
                            radius: 4
                            anchors.verticalCenter: parent.verticalCenter
                            color: site.published ? AppColors.success : AppColors.warning
                        }
                        KitText {
                            objectName: "siteStatus"
                            text: AppTranslations.t(site.published ? "site.published" : "site.unpublished",
                                                    AppTranslations.revision)
                            color: Qt.rgba(1, 1, 1, 0.75)
                            font.pixelSize: 12
                        }
                    }
                }
                Rectangle {
                    id: bookings
                    objectName: "siteBookings"
                    visible: site.newBookings > 0
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    height: 24
                    width: bookingsText.implicitWidth + 18
                    radius: 12
                    color: AppColors.danger
                    KitText {
                        id: bookingsText
                        anchors.centerIn: parent
                        text: AppTranslations.tn("site.new_bookings", site.newBookings, AppTranslations.revision)
                        color: "#FFFFFF"
                        font.pixelSize: 11
                        font.weight: Font.Bold
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 48
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.1)

                // Addresses read left to right in every language.
                Item {
                    anchors.fill: parent
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    KitText {
                        objectName: "siteAddress"
                        anchors { left: parent.left; leftMargin: 14; right: tools.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        text: site.displayUrl
                        color: "#FFFFFF"
                        font.pixelSize: 13
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Row {
                        id: tools
                        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
                        spacing: 4
                        CircleBtn {
                            objectName: "siteCopy"
                            size: 36
                            dark: true
                            mirrorIcon: false
                            icon: Shell.glyphs.copy
                            tooltip: AppTranslations.t("common.copied", AppTranslations.revision)
                            action: function () { site.copy() }
                        }
                        CircleBtn {
                            objectName: "siteShare"
                            size: 36
                            dark: true
                            mirrorIcon: false
                            icon: Shell.glyphs.share
                            tooltip: AppTranslations.t("common.share", AppTranslations.revision)
                            action: function () { site.share() }
                        }
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 10
                AppButton {
                    objectName: "siteView"
                    width: (parent.width - 10) / 2
                    implicitHeight: 44
                    compact: true
                    kind: "lime"
                    icon: Shell.glyphs.globe
                    label: AppTranslations.t("site.view", AppTranslations.revision)
                    action: function () { site.view() }
                }
                AppButton {
                    objectName: "siteEdit"
                    width: (parent.width - 10) / 2
                    implicitHeight: 44
                    compact: true
                    kind: "glass"
                    icon: Shell.glyphs.edit
                    label: AppTranslations.t("site.edit", AppTranslations.revision)
                    action: function () { site.edit() }
                }
            }
        }
    }
}

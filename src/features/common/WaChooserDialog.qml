import QtQuick
import Morvelta

// "Open WhatsApp with?": the app or WhatsApp Web, and whether to remember the choice.
// Closes with {"mode": "app" | "web", "remember": bool}.
Item {
    id: dialog
    objectName: "waChooserDialog"
    property string current
    property bool remember: true

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 40

    component Choice: Rectangle {
        id: choice
        property string mode
        property string title
        property string sub
        property bool selected
        signal picked()
        width: parent.width
        height: 64
        radius: 14
        color: selected ? AppColors.alpha(AppColors.brand, 0.10) : AppColors.surfaceAlt
        border.color: selected ? AppColors.brand : AppColors.line
        border.width: 1
        Column {
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
            spacing: 2
            KitText {
                width: parent.width
                text: choice.title
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            KitText {
                width: parent.width
                text: choice.sub
                color: AppColors.muted
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: choice.picked()
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12

        KitText {
            width: parent.width
            text: AppTranslations.t("wa.choose_title", AppTranslations.revision)
            font.pixelSize: 18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Choice {
            objectName: "waChoiceApp"
            mode: "app"
            selected: dialog.current === mode
            onPicked: SheetHost.close(dialog, { mode: mode, remember: dialog.remember })
            title: AppTranslations.t("wa.app", AppTranslations.revision)
            sub: AppTranslations.t("wa.app_sub", AppTranslations.revision)
        }
        Choice {
            objectName: "waChoiceWeb"
            mode: "web"
            selected: dialog.current === mode
            onPicked: SheetHost.close(dialog, { mode: mode, remember: dialog.remember })
            title: AppTranslations.t("wa.web", AppTranslations.revision)
            sub: AppTranslations.t("wa.web_sub", AppTranslations.revision)
        }
        Row {
            objectName: "waRemember"
            spacing: 10
            Rectangle {
                width: 20
                height: 20
                radius: 5
                anchors.verticalCenter: parent.verticalCenter
                color: dialog.remember ? AppColors.brand : "transparent"
                border.color: dialog.remember ? AppColors.brand : AppColors.hint
                border.width: 1.5
                KitText {
                    anchors.centerIn: parent
                    visible: dialog.remember
                    text: "\u2713"
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
            }
            KitText {
                anchors.verticalCenter: parent.verticalCenter
                text: AppTranslations.t("wa.remember", AppTranslations.revision)
                font.pixelSize: 13
            }
            TapHandler { onTapped: dialog.remember = !dialog.remember }
        }
    }
}

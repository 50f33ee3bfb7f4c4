import QtQuick
import Morvelta

// One message of the service, tinted by its level, with an optional link button and a
// close button that hides it on this computer for good.
Rectangle {
    id: ann
    objectName: "dashAnnouncement"
    property announcement entry
    property int rev: 0
    readonly property string level: Dashboard.level(entry.level)
    readonly property color tone: level === "warning" ? AppColors.warning
                                                     : level === "success" ? AppColors.success : AppColors.info
    readonly property string titleText: entry.title
    readonly property string messageText: entry.message
    readonly property string linkUrl: entry.linkUrl
    readonly property string linkText: entry.linkText
    signal closed(var id)

    height: Math.max(texts.height, 36) + 28
    radius: 16
    color: AppColors.alpha(tone, 0.10)
    border.width: 1
    border.color: AppColors.alpha(tone, 0.35)

    IconGlyph {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 14
        y: 16
        icon: ann.level === "warning" ? KitGlyphs.warning : ann.level === "success" ? KitGlyphs.checkCircle : KitGlyphs.info
        size: 22
        color: ann.tone
    }

    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: closeBtn.left
        anchors.rightMargin: 8
        y: 14
        spacing: 6
        KitText {
            objectName: "annTitle"
            visible: ann.titleText.length > 0
            width: parent.width
            text: Bidi.isolate(ann.titleText)
            color: ann.tone
            font.pixelSize: 15
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            objectName: "annMessage"
            visible: ann.messageText.length > 0
            width: parent.width
            text: Bidi.isolate(ann.messageText)
            color: AppColors.ink
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Rectangle {
            id: link
            objectName: "annLink"
            anchors.left: parent.left
            visible: ann.linkUrl.length > 0
            width: linkLabel.implicitWidth + 28
            height: 34
            radius: 17
            color: ann.tone
            KitText {
                id: linkLabel
                anchors.centerIn: parent
                text: ann.linkText.length > 0 ? Bidi.isolate(ann.linkText) : AppTranslations.t("dash.ann_more", ann.rev)
                color: "#FFFFFF"
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Pressable {
                target: link
                tap: function () { Launch.url(ann.linkUrl) }
            }
        }
    }

    CircleBtn {
        id: closeBtn
        objectName: "annClose"
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        size: 34
        icon: KitGlyphs.close
        mirrorIcon: false
        tooltip: AppTranslations.t("common.close", ann.rev)
        action: function () { ann.closed(ann.entry.id) }
    }
}

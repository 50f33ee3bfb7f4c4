import QtQuick
import Morvelta

// A status pill: the status colour at 12 % behind its bold text in that colour.
Rectangle {
    id: badge
    objectName: "hrBadge"
    property string status
    property string prefix: "hr.st."
    readonly property int rev: AppTranslations.revision + AppColors.revision
    readonly property color tone: HrViews.statusColor(status, rev)

    implicitWidth: label.implicitWidth + 18
    implicitHeight: 24
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)

    KitText {
        id: label
        objectName: "hrBadgeText"
        anchors.centerIn: parent
        text: HrViews.badgeText(badge.prefix, badge.status, badge.rev)
        color: badge.tone
        font.pixelSize: 12
        font.weight: Font.Bold
    }
}

import QtQuick
import Morvelta

// The quick branch switch: the session's branches as they are when it opens. A branch that
// is not current closes the sheet with {"switch": branch}; "manage" closes it with "manage".
Item {
    id: sheet
    objectName: "branchSwitcherSheet"
    readonly property int rev: AppTranslations.revision
    readonly property var rows: Branches.rows(SessionService.branches)

    implicitHeight: body.implicitHeight + 28

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 4
        width: sheet.width - 40
        spacing: 10

        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("branches.title", sheet.rev)
            font.pixelSize: 18
            font.weight: Font.ExtraBold
        }

        Repeater {
            model: sheet.rows
            delegate: BranchTile {
                required property branchRecord modelData
                objectName: "switcherBranch_" + modelData.sCode
                width: parent ? parent.width : 0
                branch: modelData
                tap: modelData.current ? null : function () { AppNav.close(sheet, {"switch": modelData}) }
            }
        }

        AppButton {
            objectName: "switcherManage"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "ghost"
            compact: true
            icon: KitGlyphs.gear
            label: AppTranslations.t("branches.manage", sheet.rev)
            action: function () { AppNav.close(sheet, "manage") }
        }
    }
}

import QtQuick
import Morvelta

// The shared yes/no question: "Cancel" closes with false, the confirm button with true.
Item {
    id: dialog
    objectName: "confirmDialog"
    property string title
    property string text
    property bool danger: false
    property string ok
    // The cancel button's label; "common.cancel" when empty.
    property string cancel

    readonly property string okLabel: ok.length > 0 ? ok
                                    : AppTranslations.t(danger ? "common.delete" : "common.ok", AppTranslations.revision)

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48

    // Enter answers yes, as the confirm button does; a question that deletes waits for the
    // button itself (Tab to it).
    function accept() {
        if (!dialog.danger)
            AppNav.close(dialog, true)
    }
    // The keys open on yes, the answer Enter gives; a question that deletes leaves them with
    // the dialog, where Enter waits for a button reached with Tab.
    property Item openFocus: dialog.danger ? null : okButton

    component DialogButton: Rectangle {
        id: btn
        property alias label: caption.text
        property color tone: AppColors.brand
        property bool strong: false
        signal activated()
        implicitWidth: caption.implicitWidth + 24
        implicitHeight: 40
        radius: 20
        color: area.containsMouse ? AppColors.alpha(tone, 0.08) : "transparent"
        KitText {
            id: caption
            anchors.centerIn: parent
            color: btn.tone
            font.pixelSize: 14
            font.weight: btn.strong ? Font.Bold : Font.DemiBold
        }
        Pressable {
            id: area
            hoverEnabled: true
            pressScale: 1
            tap: function () { btn.activated() }
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16

        KitText {
            objectName: "confirmTitle"
            width: parent.width
            text: dialog.title
            font.pixelSize: 20
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        KitText {
            objectName: "confirmText"
            width: parent.width
            visible: dialog.text.length > 0
            text: dialog.text
            color: AppColors.muted
            wrapMode: Text.Wrap
            lineHeight: 1.4
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            DialogButton {
                objectName: "confirmCancel"
                label: dialog.cancel.length > 0 ? dialog.cancel : AppTranslations.t("common.cancel", AppTranslations.revision)
                onActivated: AppNav.close(dialog, false)
            }
            DialogButton {
                id: okButton
                objectName: "confirmOk"
                label: dialog.okLabel
                strong: true
                tone: dialog.danger ? AppColors.danger : AppColors.brand
                onActivated: AppNav.close(dialog, true)
            }
        }
    }
}

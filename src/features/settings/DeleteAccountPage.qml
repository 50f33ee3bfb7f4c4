import QtQuick
import Morvelta

// "Delete account" ("/settings/delete-account", also full-screen): what will happen, the
// scope (admins choose the store or only their account), the reason, the password, the
// tick, and the delete button. The deletion and its answers are DeleteAccountController's.
PageScaffold {
    id: page
    objectName: "deleteAccountPage"
    readonly property int rev: AppTranslations.revision
    readonly property bool store: ctl.scope === "store"
    readonly property color red: "#C2413A"

    title: tr("del.title")
    scrollable: true
    maxWidth: 680

    function tr(key) { return AppTranslations.t(key, page.rev) }

    DeleteAccountController { id: ctl }

    component ScopeTile: Rectangle {
        id: tile
        property string value
        property string title
        property string text
        property string icon
        property string current
        property color tone
        signal picked(string value)
        readonly property bool chosen: current === value
        width: parent ? parent.width : 0
        height: tileRow.implicitHeight + 28
        radius: 16
        color: chosen ? AppColors.alpha(tile.tone, 0.07) : AppColors.surface
        border.width: chosen ? 1.6 : 1
        border.color: chosen ? tile.tone : AppColors.line
        Row {
            id: tileRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 12
            Rectangle {
                objectName: "scopeRadio"
                width: 20
                height: 20
                radius: 10
                anchors.verticalCenter: parent.verticalCenter
                color: "transparent"
                border.width: 2
                border.color: tile.chosen ? tile.tone : AppColors.hint
                Rectangle {
                    anchors.centerIn: parent
                    visible: tile.chosen
                    width: 10
                    height: 10
                    radius: 5
                    color: tile.tone
                }
            }
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                icon: tile.icon
                size: 22
                mirror: false
                color: tile.chosen ? tile.tone : AppColors.muted
            }
            Column {
                width: parent.width - 20 - 22 - 24
                spacing: 3
                KitText {
                    width: parent.width
                    text: tile.title
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                KitText {
                    width: parent.width
                    text: tile.text
                    color: AppColors.muted
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
        Pressable {
            target: tile
            tap: function () { tile.picked(tile.value) }
        }
    }

    component Bullet: Row {
        id: bullet
        property string icon
        property string text
        width: parent ? parent.width : 0
        spacing: 10
        IconGlyph {
            icon: bullet.icon
            size: 17
            mirror: false
            color: AppColors.brand
        }
        KitText {
            width: parent.width - 27
            text: bullet.text
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    Column {
        width: page.bodyWidth
        spacing: 14

        Rectangle {
            id: warning
            objectName: "deleteWarning"
            width: parent.width
            height: warningRow.implicitHeight + 28
            radius: 16
            color: AppColors.alpha(page.red, 0.07)
            border.width: 1
            border.color: AppColors.alpha(page.red, 0.6)
            Enter { index: 0; target: warning }
            Row {
                id: warningRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
                spacing: 12
                IconGlyph {
                    icon: KitGlyphs.warning
                    size: 22
                    mirror: false
                    color: page.red
                }
                KitText {
                    width: parent.width - 34
                    text: page.tr("del.intro")
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }

        Column {
            objectName: "deleteScopes"
            visible: ctl.canChooseScope
            width: parent.width
            spacing: 10
            SectionTitle {
                width: parent.width
                title: page.tr("del.what")
            }
            ScopeTile {
                id: storeTile
                objectName: "scope:store"
                current: ctl.scope
                tone: page.red
                onPicked: value => ctl.scope = value
                value: "store"
                icon: "\ue68e"
                title: AppTranslations.tp("del.scope_store", ["store", SessionService.storeName], page.rev)
                text: page.tr("del.scope_store_text")
                Enter { index: 1; target: storeTile }
            }
            ScopeTile {
                id: userTile
                objectName: "scope:user"
                current: ctl.scope
                tone: page.red
                onPicked: value => ctl.scope = value
                value: "user"
                icon: "\ue4c2"
                title: page.tr("del.scope_user")
                text: page.tr("del.scope_user_admin_text")
                Enter { index: 2; target: userTile }
            }
        }

        AppCard {
            id: userCard
            objectName: "deleteUserCard"
            visible: !ctl.canChooseScope
            width: parent.width
            height: userColumn.implicitHeight + 2 * inset
            Enter { index: 1; target: userCard }
            Column {
                id: userColumn
                width: parent.width
                spacing: 4
                KitText {
                    width: parent.width
                    text: page.tr("del.scope_user")
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                KitText {
                    width: parent.width
                    text: page.tr("del.scope_user_text")
                    color: AppColors.muted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }

        AppCard {
            id: facts
            width: parent.width
            height: factsColumn.implicitHeight + 2 * inset
            Enter { index: 3; target: facts }
            Column {
                id: factsColumn
                width: parent.width
                spacing: 10
                Bullet { icon: "\ue19a"; text: page.tr("del.when") }
                Bullet { icon: "\ue42a"; text: page.tr("del.sessions") }
                Bullet { icon: "\ue3ec"; text: page.tr("del.kept") }
                Item {
                    id: moreLink
                    objectName: "deleteReadMore"
                    width: moreRow.implicitWidth + 8
                    height: 34
                    Row {
                        id: moreRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        KitText {
                            text: page.tr("del.more")
                            color: AppColors.brand
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                        IconGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "\ue06c"
                            size: 15
                            color: AppColors.brand
                        }
                    }
                    Pressable {
                        target: moreLink
                        tap: function () { ctl.readMore() }
                    }
                }
            }
        }

        AppTextField {
            id: reasonField
            objectName: "deleteReason"
            width: parent.width
            label: page.tr("del.reason")
            maxLines: 3
            optional: true
        }
        AppTextField {
            id: passwordField
            objectName: "deletePassword"
            width: parent.width
            label: page.tr("del.password")
            icon: "\ue752"
            password: true
            ltr: true
            autofillHints: ["password"]
            errorText: ctl.passwordError
            onSubmitted: ctl.remove(passwordField.text, reasonField.text)
        }
        TickRow {
            objectName: "deleteUnderstand"
            text: page.tr(page.store ? "del.understand_store" : "del.understand_user")
            checked: ctl.confirmed
            accent: page.red
            onToggled: value => ctl.confirmed = value
        }
        AppButton {
            objectName: "deleteButton"
            expand: true
            kind: "danger"
            icon: "\ue4a6"
            busy: ctl.busy
            opacity: ctl.confirmed ? 1 : 0.5
            label: page.tr(page.store ? "del.button_store" : "del.button")
            action: ctl.confirmed ? function () { ctl.remove(passwordField.text, reasonField.text) } : null
        }
    }
}

import QtQuick
import Morvelta

// "My account" ("/settings/profile"): who is signed in, the password change, and the
// language, sign-out and account deletion rows. Loads nothing.
PageScaffold {
    id: page
    objectName: "profilePage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.profile")
    scrollable: true
    maxWidth: 680

    function tr(key) { return AppTranslations.t(key, page.rev) }

    ProfileController {
        id: ctl
        onPasswordChanged: {
            currentField.text = ""
            nextField.text = ""
            confirmField.text = ""
        }
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: AppColors.line
    }

    Column {
        width: page.bodyWidth
        spacing: 14

        AppCard {
            id: identity
            objectName: "profileIdentity"
            width: parent.width
            height: idRow.implicitHeight + 2 * inset
            Enter { index: 0; target: identity }
            Row {
                id: idRow
                width: parent.width
                spacing: 14
                Rectangle {
                    width: 60
                    height: 60
                    radius: 30
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppColors.alpha(AppColors.brand, 0.14)
                    KitText {
                        objectName: "profileInitial"
                        anchors.centerIn: parent
                        text: ctl.initial
                        color: AppColors.brand
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }
                }
                Column {
                    width: parent.width - 74
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    KitText {
                        objectName: "profileName"
                        width: parent.width
                        text: ctl.name
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    KitText {
                        width: parent.width
                        visible: ctl.email.length > 0
                        text: ctl.email
                        color: AppColors.muted
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    KitText {
                        objectName: "profileRole"
                        width: parent.width
                        text: Bidi.join([page.tr(ctl.roleKey), ctl.storeName])
                        color: AppColors.brand
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                }
            }
        }

        AppCard {
            id: passwordCard
            objectName: "profilePassword"
            width: parent.width
            height: passwordColumn.implicitHeight + 2 * inset
            Enter { index: 1; target: passwordCard }
            Column {
                id: passwordColumn
                width: parent.width
                spacing: 12
                SectionTitle {
                    width: parent.width
                    icon: "\ue752"
                    title: page.tr("prof.password")
                }
                AppTextField {
                    id: currentField
                    objectName: "profileCurrent"
                    width: parent.width
                    label: page.tr("prof.current")
                    icon: "\ue752"
                    password: true
                    ltr: true
                    inputAction: "next"
                    autofillHints: ["password"]
                    errorText: ctl.errors.cur
                }
                AppTextField {
                    id: nextField
                    objectName: "profileNew"
                    width: parent.width
                    label: page.tr("prof.new")
                    icon: "\ue2fe"
                    password: true
                    ltr: true
                    inputAction: "next"
                    autofillHints: ["newPassword"]
                    errorText: ctl.errors.next
                }
                AppTextField {
                    id: confirmField
                    objectName: "profileConfirm"
                    width: parent.width
                    label: page.tr("prof.confirm")
                    icon: "\ue2fe"
                    password: true
                    ltr: true
                    autofillHints: ["newPassword"]
                    errorText: ctl.errors.confirm
                    onSubmitted: ctl.change(currentField.text, nextField.text, confirmField.text)
                }
                SwitchRow {
                    objectName: "profileLogoutOthers"
                    label: page.tr("prof.logout_others")
                    on: ctl.logoutOthers
                    onFlipped: value => ctl.logoutOthers = value
                }
                AppButton {
                    objectName: "profileChange"
                    expand: true
                    icon: "\ue248"
                    busy: ctl.busy
                    label: page.tr("prof.change")
                    action: function () { ctl.change(currentField.text, nextField.text, confirmField.text) }
                }
            }
        }

        AppCard {
            id: actions
            objectName: "profileActions"
            width: parent.width
            inset: 10
            height: actionRows.implicitHeight + 2 * inset
            Enter { index: 2; target: actions }
            Column {
                id: actionRows
                width: parent.width
                MoreRow {
                    objectName: "profileLanguage"
                    icon: KitGlyphs.globe
                    title: page.tr("common.language")
                    trailingText: Shell.languageName(AppTranslations.language)
                    tap: function () { AppearanceSheets.language() }
                }
                Divider {}
                MoreRow {
                    objectName: "profileSignOut"
                    icon: "\ue42a"
                    tone: AppColors.danger
                    titleColor: AppColors.danger
                    title: page.tr("auth.logout")
                    tap: function () { ctl.signOut() }
                }
                Divider {}
                Item {
                    id: deleteRow
                    objectName: "profileDelete"
                    width: parent.width
                    height: 62
                    Row {
                        anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
                        spacing: 14
                        IconGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: "\ue4a6"
                            size: 21
                            color: AppColors.danger
                        }
                        Column {
                            width: parent.width - 21 - 14 - 30
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            KitText {
                                width: parent.width
                                text: page.tr("del.title")
                                color: AppColors.danger
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            KitText {
                                width: parent.width
                                text: page.tr("del.sub")
                                color: AppColors.muted
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                        IconGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: Shell.glyphs.chevron
                            size: 16
                            color: AppColors.hint
                        }
                    }
                    Pressable {
                        target: deleteRow
                        tap: function () { AppNav.to("/settings/delete-account") }
                    }
                }
            }
        }
    }
}

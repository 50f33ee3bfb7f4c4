import QtQuick
import Morvelta

// Adds or edits a user account: the role cards (not on the own account), name, e-mail,
// phone and password. Closes with true once saved; UserFormController checks and sends.
Item {
    id: sheet
    objectName: "userFormSheet"
    property teamMember member
    readonly property int rev: AppTranslations.revision

    implicitHeight: body.implicitHeight + 28

    function tr(key) { return AppTranslations.t(key, sheet.rev) }
    // Enter saves from any one-line field, as the save button does.
    function accept() { form.save(nameField.text, emailField.text, phoneField.text, passField.text) }

    UserFormController {
        id: form
        member: sheet.member
        onSaved: AppNav.close(sheet, true)
    }

    Column {
        id: body
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 4
        width: sheet.width - 40
        spacing: 12

        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.tr(form.isNew ? "team.add" : "team.edit")
            font.pixelSize: 18
            font.weight: Font.ExtraBold
        }

        Row {
            id: roles
            objectName: "userFormRoles"
            visible: !form.isMe
            width: parent.width
            spacing: 8
            Repeater {
                // Each card carries its role and the form's answers about it.
                model: RoleLook.roles.map(r => ({ role: r, width: () => (roles.width - 2 * roles.spacing) / 3,
                                                  chosen: () => form.role === r, tone: () => RoleLook.color(r, sheet.rev),
                                                  label: () => RoleLook.label(r, sheet.rev), choose: () => { form.role = r } }))
                delegate: Rectangle {
                    id: roleCard
                    required property var modelData
                    readonly property string role: modelData.role
                    objectName: "userRole_" + role
                    readonly property bool chosen: modelData.chosen()
                    readonly property color tone: modelData.tone()
                    width: modelData.width()
                    height: 74
                    radius: 16
                    color: chosen ? tone : AppColors.surface
                    border.width: chosen ? 0 : 1
                    border.color: AppColors.line
                    Behavior on color { ColorAnimation { duration: 280 } }
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        IconGlyph {
                            anchors.horizontalCenter: parent.horizontalCenter
                            icon: RoleLook.icon(roleCard.role)
                            size: 22
                            mirror: false
                            color: roleCard.chosen ? "#FFFFFF" : roleCard.tone
                        }
                        KitText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: roleCard.modelData.label()
                            color: roleCard.chosen ? "#FFFFFF" : AppColors.ink
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                    }
                    Pressable {
                        target: roleCard
                        focusRadius: 16
                        tap: roleCard.modelData.choose
                    }
                }
            }
        }
        KitText {
            objectName: "userRoleNote"
            visible: !form.isMe
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.tr("team.role_" + (form.role === "admin" || form.role === "cashier" ? form.role : "technician"))
            color: AppColors.muted
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        AppTextField {
            id: nameField
            objectName: "userName"
            width: parent.width
            label: sheet.tr("team.name")
            icon: KitGlyphs.user
            text: sheet.member.name
            errorText: form.errors.name
            autofocus: form.isNew
        }
        AppTextField {
            id: emailField
            objectName: "userEmail"
            width: parent.width
            label: sheet.tr("auth.email")
            icon: "\ue214"
            keyboardType: "email"
            ltr: true
            text: sheet.member.email
            errorText: form.errors.email
        }
        AppTextField {
            id: phoneField
            objectName: "userPhone"
            width: parent.width
            label: sheet.tr("team.phone")
            icon: KitGlyphs.phone
            keyboardType: "phone"
            ltr: true
            optional: true
            text: sheet.member.phone
        }
        AppTextField {
            id: passField
            objectName: "userPassword"
            width: parent.width
            label: sheet.tr(form.isNew ? "auth.password" : "team.new_password")
            hint: form.isNew ? "" : sheet.tr("team.keep_password")
            icon: KitGlyphs.lock
            password: true
            ltr: true
            errorText: form.errors.pass
        }
        AppButton {
            objectName: "userSave"
            expand: true
            busy: form.busy
            label: sheet.tr("common.save")
            action: function () { sheet.accept() }
        }
    }
}

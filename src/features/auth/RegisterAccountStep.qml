import QtQuick
import Morvelta

// Step 0 of the registration: name, e-mail and password with its strength.
Column {
    id: step
    objectName: "registerAccountStep"
    property var ctl
    spacing: 0

    function message(key) {
        const check = step.ctl.checks.text(key)
        return check !== "" ? check : step.ctl.errors.text(key)
    }

    AppTextField {
        id: nameField
        objectName: "registerName"
        width: parent.width
        label: AppTranslations.t("reg.name", AppTranslations.revision)
        hint: AppTranslations.t("reg.name_hint", AppTranslations.revision)
        icon: KitGlyphs.user
        autofillHints: ["name"]
        text: step.ctl.name
        errorText: step.message("u_name")
        onEdited: value => step.ctl.name = value
        onSubmitted: emailField.focusInput()
    }
    Item { width: 1; height: 14 }
    AppTextField {
        id: emailField
        objectName: "registerEmail"
        width: parent.width
        label: AppTranslations.t("auth.email", AppTranslations.revision)
        hint: AppTranslations.t("reg.email_hint", AppTranslations.revision)
        icon: AuthGlyphs.envelope
        keyboardType: "email"
        ltr: true
        autofillHints: ["email"]
        text: step.ctl.email
        errorText: step.message("u_email")
        onEdited: value => step.ctl.email = value
        onSubmitted: passwordField.focusInput()
    }
    Item { width: 1; height: 14 }
    AppTextField {
        id: passwordField
        objectName: "registerPassword"
        width: parent.width
        label: AppTranslations.t("auth.password", AppTranslations.revision)
        hint: AppTranslations.t("reg.password_hint", AppTranslations.revision)
        icon: KitGlyphs.lock
        password: true
        ltr: true
        autofillHints: ["newPassword"]
        text: step.ctl.password
        errorText: step.message("u_password")
        onEdited: value => step.ctl.password = value
        onSubmitted: step.ctl.next()
    }
    Item { width: 1; height: 10 }
    StrengthBar {
        width: parent.width
        score: step.ctl.passwordStrength
        opacity: step.ctl.password.length > 0 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 280 } }
    }
}

import QtQuick
import Morvelta

// "/login": e-mail and password in the sign-in frame, with the ways to the password reset
// and to the store registration.
Item {
    id: page
    objectName: "loginPage"
    // The keys start in the e-mail field, or in the password when the e-mail is remembered.
    readonly property Item openFocus: ctl.email.length > 0 ? passwordField.editor : emailField.editor

    LoginController { id: ctl }

    AuthLayout {
        anchors.fill: parent
        formWidth: 440

        Column {
            id: form
            width: parent.width
            spacing: 0

            Item {
                width: parent.width
                height: 56
                Rectangle {
                    id: tile
                    anchors.left: parent.left
                    width: 56
                    height: 56
                    radius: 18
                    color: AppColors.brandSoft
                    scale: 1
                    IconGlyph {
                        anchors.centerIn: parent
                        icon: KitGlyphs.lock
                        size: 26
                        color: AppColors.brand
                        mirror: false
                    }
                    Component.onCompleted: if (Motion.on) { scale = 0.5; grow.start() }
                    NumberAnimation { id: grow; target: tile; property: "scale"; to: 1; duration: 500; easing.type: Easing.OutBack }
                }
                FadeRise { delay: 0; rise: 0.1 }
            }
            Item { width: 1; height: 16 }
            KitText {
                objectName: "loginTitle"
                width: parent.width
                text: AppTranslations.t("auth.login_title", AppTranslations.revision)
                font.pixelSize: 24
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                FadeRise { delay: 2 * 50 }
            }
            Item { width: 1; height: 4 }
            KitText {
                width: parent.width
                text: AppTranslations.t("auth.login_sub", AppTranslations.revision)
                color: AppColors.muted
                wrapMode: Text.Wrap
                FadeRise { delay: 4 * 50 }
            }
            Item { width: 1; height: 24 }

            // The error banner: present only while there is a message; it shakes when one comes.
            Item {
                id: bannerBox
                width: parent.width
                height: ctl.errorText.length > 0 ? banner.height + 16 : 0
                clip: true
                Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                FadeRise { delay: 6 * 50 }

                Rectangle {
                    id: banner
                    objectName: "loginErrorBanner"
                    visible: ctl.errorText.length > 0
                    width: parent.width
                    height: bannerRow.implicitHeight + 24
                    radius: 14
                    color: AppColors.alpha("#C2413A", 0.07)
                    border.width: 1
                    border.color: AppColors.alpha("#C2413A", 0.25)
                    transform: Translate { id: shake }
                    Row {
                        id: bannerRow
                        anchors { left: parent.left; right: parent.right; margins: 12; verticalCenter: parent.verticalCenter }
                        spacing: 10
                        IconGlyph {
                            icon: KitGlyphs.warning
                            size: 20
                            color: "#C2413A"
                            mirror: false
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KitText {
                            objectName: "loginErrorText"
                            width: parent.width - 30
                            text: ctl.errorText
                            color: "#C2413A"
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                    }
                    SequentialAnimation {
                        id: shakeRun
                        NumberAnimation { target: shake; property: "x"; to: 4; duration: 50 }
                        NumberAnimation { target: shake; property: "x"; to: -4; duration: 100 }
                        NumberAnimation { target: shake; property: "x"; to: 4; duration: 100 }
                        NumberAnimation { target: shake; property: "x"; to: -4; duration: 100 }
                        NumberAnimation { target: shake; property: "x"; to: 0; duration: 50 }
                    }
                    Connections {
                        target: ctl
                        function onFailed() { shakeRun.restart() }
                    }
                }
            }

            AppTextField {
                id: emailField
                objectName: "loginEmail"
                width: parent.width
                label: AppTranslations.t("auth.email", AppTranslations.revision)
                hint: AppTranslations.t("reg.email_hint", AppTranslations.revision)
                icon: AuthGlyphs.envelope
                keyboardType: "email"
                ltr: true
                autofillHints: ["email", "username"]
                text: ctl.email
                errorText: ctl.emailError
                onEdited: value => ctl.email = value
                onSubmitted: passwordField.focusInput()
                FadeRise { delay: 7 * 50 }
            }
            Item { width: 1; height: 16 }
            AppTextField {
                id: passwordField
                objectName: "loginPassword"
                width: parent.width
                label: AppTranslations.t("auth.password", AppTranslations.revision)
                icon: KitGlyphs.lock
                password: true
                ltr: true
                autofillHints: ["password"]
                text: ctl.password
                errorText: ctl.passwordError
                onEdited: value => ctl.password = value
                onSubmitted: ctl.submit()
                FadeRise { delay: 9 * 50 }
            }
            Item {
                width: parent.width
                height: 40
                LinkButton {
                    objectName: "loginForgot"
                    anchors.right: parent.right
                    label: AppTranslations.t("auth.forgot", AppTranslations.revision)
                    action: function () { AppNav.full("/forgot") }
                }
                FadeRise { delay: 10 * 50 }
            }
            Item { width: 1; height: 6 }
            AppButton {
                objectName: "loginSubmit"
                expand: true
                label: AppTranslations.t("auth.login", AppTranslations.revision)
                icon: AuthGlyphs.arrowRight
                iconAfter: true
                busy: ctl.busy
                action: function () { ctl.submit() }
                FadeRise { delay: 12 * 50 }
            }
            Item { width: 1; height: 22 }
            Item {
                width: parent.width
                height: orText.implicitHeight
                FadeRise { delay: 14 * 50 }
                Rectangle {
                    anchors { left: parent.left; right: orText.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    height: 1
                    color: AppColors.line
                }
                KitText {
                    id: orText
                    anchors.centerIn: parent
                    text: AppTranslations.t("auth.no_account", AppTranslations.revision)
                    color: AppColors.muted
                    font.pixelSize: 12
                }
                Rectangle {
                    anchors { left: orText.right; right: parent.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    height: 1
                    color: AppColors.line
                }
            }
            Item { width: 1; height: 14 }
            AppButton {
                objectName: "loginRegister"
                expand: true
                kind: "outline"
                label: AppTranslations.t("auth.create_account", AppTranslations.revision)
                icon: AuthGlyphs.store
                action: function () { AppNav.full("/register") }
                FadeRise { delay: 16 * 50 }
            }
        }
    }
}

import QtQuick
import Morvelta

// "/forgot": asks the service to e-mail a reset link, then confirms it.
Item {
    id: page
    objectName: "forgotPage"
    readonly property Item openFocus: forgotEmail.editor

    ForgotController { id: ctl }

    AuthLayout {
        anchors.fill: parent
        formWidth: 440
        showBack: true

        Item {
            width: parent.width
            height: Math.max(formView.visible ? formView.height : 0, sentView.visible ? sentView.height : 0)

            // --- the form ---
            Column {
                id: formView
                objectName: "forgotForm"
                width: parent.width
                spacing: 0
                visible: opacity > 0
                opacity: ctl.sent ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 400 } }

                KitText {
                    width: parent.width
                    text: AppTranslations.t("forgot.title", AppTranslations.revision)
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 6 }
                KitText {
                    width: parent.width
                    text: AppTranslations.t("forgot.text", AppTranslations.revision)
                    color: AppColors.muted
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 22 }
                AppTextField {
                    id: forgotEmail
                    objectName: "forgotEmail"
                    width: parent.width
                    label: AppTranslations.t("auth.email", AppTranslations.revision)
                    icon: AuthGlyphs.envelope
                    keyboardType: "email"
                    ltr: true
                    text: ctl.email
                    errorText: ctl.emailError
                    onEdited: value => ctl.email = value
                    onSubmitted: ctl.send()
                }
                Item { width: 1; height: 20 }
                AppButton {
                    objectName: "forgotSend"
                    expand: true
                    label: AppTranslations.t("forgot.send", AppTranslations.revision)
                    icon: AuthGlyphs.envelope
                    busy: ctl.busy
                    action: function () { ctl.send() }
                }
                Item { width: 1; height: 8 }
                LinkButton {
                    objectName: "forgotBack"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: AppTranslations.t("forgot.back_login", AppTranslations.revision)
                    action: function () { AppNav.close(page) }
                }
            }

            // --- sent ---
            Column {
                id: sentView
                objectName: "forgotSent"
                width: parent.width
                spacing: 0
                visible: opacity > 0
                opacity: ctl.sent ? 1 : 0
                scale: ctl.sent ? 1 : 0.96
                Behavior on opacity { NumberAnimation { duration: 400 } }
                Behavior on scale { NumberAnimation { duration: 400; easing.type: Easing.OutCubic } }

                Rectangle {
                    id: sentCircle
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 78
                    height: 78
                    radius: 39
                    color: AppColors.alpha("#1F9D6B", 0.10)
                    scale: ctl.sent || !Motion.on ? 1 : 0.4
                    Behavior on scale { enabled: Motion.on; NumberAnimation { duration: 550; easing.type: Easing.OutElastic } }
                    IconGlyph {
                        anchors.centerIn: parent
                        icon: AuthGlyphs.envelope
                        size: 36
                        color: "#1F9D6B"
                        mirror: false
                    }
                }
                Item { width: 1; height: 18 }
                KitText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: AppTranslations.t("forgot.sent_title", AppTranslations.revision)
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 6 }
                KitText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: AppTranslations.t("forgot.sent_text", AppTranslations.revision)
                    color: AppColors.muted
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 24 }
                AppButton {
                    objectName: "forgotSentBack"
                    expand: true
                    label: AppTranslations.t("forgot.back_login", AppTranslations.revision)
                    action: function () { AppNav.close(page) }
                }
            }
        }
    }
}

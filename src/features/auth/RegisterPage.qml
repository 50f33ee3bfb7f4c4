import QtQuick
import Morvelta

// "/register": the three-step store registration, then the success view. A back request
// goes one step back and leaves the screen only from the first step or after success.
Item {
    id: page
    objectName: "registerPage"
    property var routeArgs

    RegisterController {
        id: ctl
        routeArgs: page.routeArgs
    }

    // The back button of the frame, and the desktop's back (AppNav.requestBack calls it).
    function requestBack() {
        if (!ctl.back())
            AppNav.close(page)
    }

    AuthLayout {
        anchors.fill: parent
        formWidth: 480
        showBack: true
        backAction: page.requestBack

        Item {
            width: parent.width
            height: ctl.done ? successView.implicitHeight : main.implicitHeight

            RegisterSuccess {
                id: successView
                visible: ctl.done
                width: parent.width
            }

            Column {
                id: main
                objectName: "registerMain"
                visible: !ctl.done
                width: parent.width
                spacing: 0

                KitText {
                    width: parent.width
                    text: AppTranslations.t("reg.title", AppTranslations.revision)
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 6 }
                Row {
                    spacing: 6
                    IconGlyph {
                        icon: AuthGlyphs.sparkle
                        size: 16
                        color: "#1F9D6B"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    KitText {
                        text: AppTranslations.t("reg.sub_store", AppTranslations.revision)
                        color: "#1F9D6B"
                        font.weight: Font.DemiBold
                    }
                }
                Item { width: 1; height: 20 }
                RegisterSteps {
                    width: parent.width
                    step: ctl.step
                }
                Item { width: 1; height: 22 }

                // The current step; a change slides the parts along the reading direction.
                Item {
                    id: stepHost
                    objectName: "registerStepHost"
                    width: parent.width
                    height: [account, store, review][ctl.step].implicitHeight
                    property int shown: ctl.step
                    property int leaving: -1

                    function part(i) { return [account, store, review][i] }

                    Connections {
                        target: ctl
                        function onStepChanged() {
                            const from = stepHost.shown
                            const to = ctl.step
                            if (from === to)
                                return
                            stepHost.leaving = from
                            stepHost.shown = to
                            if (!Motion.on) {
                                stepHost.leaving = -1
                                return
                            }
                            // Forward: the new part comes from the right; mirrored in Arabic.
                            const dir = (ctl.forward ? 1 : -1) * (AppTranslations.rtl ? -1 : 1)
                            slideIn.target = stepHost.part(to)
                            slideOut.target = stepHost.part(from)
                            slideIn.from = dir * 0.12 * stepHost.width
                            slideOut.to = -dir * 0.12 * stepHost.width
                            swap.restart()
                        }
                    }

                    ParallelAnimation {
                        id: swap
                        NumberAnimation { id: slideIn; property: "x"; to: 0; duration: 380; easing.type: Easing.OutCubic }
                        NumberAnimation { id: fadeIn; target: slideIn.target; property: "opacity"; from: 0; to: 1; duration: 380; easing.type: Easing.OutCubic }
                        NumberAnimation { id: slideOut; property: "x"; from: 0; duration: 380; easing.type: Easing.InCubic }
                        NumberAnimation { target: slideOut.target; property: "opacity"; from: 1; to: 0; duration: 380; easing.type: Easing.InCubic }
                        onFinished: {
                            if (slideOut.target)
                                slideOut.target.x = 0
                            stepHost.leaving = -1
                        }
                    }

                    RegisterAccountStep {
                        id: account
                        ctl: ctl
                        width: parent.width
                        visible: stepHost.shown === 0 || stepHost.leaving === 0
                        z: stepHost.shown === 0 ? 1 : 0
                    }
                    RegisterStoreStep {
                        id: store
                        ctl: ctl
                        width: parent.width
                        visible: stepHost.shown === 1 || stepHost.leaving === 1
                        z: stepHost.shown === 1 ? 1 : 0
                    }
                    RegisterReviewStep {
                        id: review
                        ctl: ctl
                        width: parent.width
                        visible: stepHost.shown === 2 || stepHost.leaving === 2
                        z: stepHost.shown === 2 ? 1 : 0
                    }
                }

                KitText {
                    objectName: "registerGeneralError"
                    visible: ctl.errors.form !== ""
                    width: parent.width
                    topPadding: 12
                    horizontalAlignment: Text.AlignHCenter
                    text: ctl.errors.form
                    color: AppColors.danger
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 22 }
                Row {
                    width: parent.width
                    spacing: 10
                    AppButton {
                        id: previous
                        objectName: "registerPrevious"
                        visible: ctl.step > 0
                        kind: "ghost"
                        label: AppTranslations.t("common.previous", AppTranslations.revision)
                        icon: KitGlyphs.back
                        action: function () { ctl.back() }
                    }
                    AppButton {
                        objectName: "registerNext"
                        width: parent.width - (previous.visible ? previous.width + 10 : 0)
                        label: ctl.step < 2 ? AppTranslations.t("common.next", AppTranslations.revision)
                                            : AppTranslations.t(ctl.submitting ? "reg.creating" : "reg.create", AppTranslations.revision)
                        kind: ctl.step < 2 ? "primary" : "lime"
                        icon: ctl.step < 2 ? AuthGlyphs.arrowRight : AuthGlyphs.rocket
                        iconAfter: ctl.step < 2
                        busy: ctl.submitting
                        action: ctl.loadingOptions && ctl.step > 0 ? null : function () { ctl.next() }
                    }
                }
                Item { width: 1; height: 12 }
                LegalConsent {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    width: parent.width - 16
                }
                Item { width: 1; height: 8 }
                LinkButton {
                    objectName: "registerHaveAccount"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: AppTranslations.t("auth.have_account", AppTranslations.revision) + "  "
                           + AppTranslations.t("auth.login", AppTranslations.revision)
                    action: function () {
                        if (AppNav.current !== "/login")
                            AppNav.replaceAll("/login")
                    }
                }
            }
        }
    }
}

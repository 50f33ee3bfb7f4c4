import QtQuick
import Morvelta

// The repair form ("/repairs/add", "/repairs/edit"): the title and step line, the draft
// notice, the step indicator, the current step sliding in from the side it comes from, and
// the bottom bar. Every way back goes through the controller: a step back, else the leave
// rule. The controller closes the page itself after a save.
PageScaffold {
    id: formPage
    objectName: "repairFormPage"
    property var routeArgs
    readonly property alias controller: form
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t(form.isEdit ? "repair_form.edit_title" : "repair_form.add_title", rev)
    subtitle: form.ready ? AppTranslations.tp("repair_form.step_of", ["n", form.step + 1, "t", "4"], rev) : ""
    scrollable: true
    maxWidth: 760
    backAction: function () { formPage.requestBack() }
    bottomBar: RepairFormBottomBar {
        visible: form.ready
        height: form.ready ? 76 : 0
        width: parent ? parent.width : 0
        c: form
    }

    // The frame's back button, Escape, Alt+Left and the mouse's back button.
    function requestBack() { form.requestBack() }

    RepairFormController {
        id: form
        objectName: "repairFormController"
        args: formPage.routeArgs
        page: formPage
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && form.ready) {
            event.accepted = true
            form.next()
        }
    }

    Column {
        id: body
        width: formPage.bodyWidth
        spacing: 0

        SkeletonList {
            width: parent.width
            visible: !form.ready && form.loadError === null
            count: 5
            rowHeight: 70
        }
        ErrorView {
            width: parent.width
            height: 420
            visible: !form.ready && form.loadError !== null
            error: form.loadError
            retry: function () { form.retry() }
        }

        Column {
            width: parent.width
            visible: form.ready
            spacing: 0
            RepairFormDraftBar {
                visible: form.draftRestored
                discard: function () { form.discardDraft() }
            }
            Item { width: 1; height: form.draftRestored ? 12 : 0 }
            RepairFormStepper {
                width: parent.width
                c: form
            }
            Item { width: 1; height: 18 }
            Item {
                id: stepArea
                width: parent.width
                height: stepLoader.height
                // The current step's view, made with the controller; a new step replaces it.
                Loader {
                    id: stepLoader
                    objectName: "stepLoader"
                    readonly property int shown: Math.max(0, Math.min(3, form.step))
                    readonly property bool wanted: form.ready
                    width: parent.width
                    function load() {
                        const files = ["RepairFormClientStep.qml", "RepairFormDeviceStep.qml",
                                       "RepairFormProblemStep.qml", "RepairFormMoneyStep.qml"]
                        if (wanted)
                            setSource(Qt.resolvedUrl(files[shown]), { c: form })
                        else
                            source = ""
                    }
                    onShownChanged: load()
                    onWantedChanged: load()
                    Component.onCompleted: load()
                }
                ParallelAnimation {
                    id: slide
                    NumberAnimation {
                        target: stepLoader
                        property: "x"
                        from: (form.forward ? 1 : -1) * (AppTranslations.rtl ? -1 : 1) * 48
                        to: 0
                        duration: 220
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation { target: stepLoader; property: "opacity"; from: 0; to: 1; duration: 220 }
                }
                Connections {
                    target: form
                    function onStepChanged() {
                        RepairFormView.toTop(stepArea)
                        slide.restart()
                    }
                }
            }
        }
    }
}

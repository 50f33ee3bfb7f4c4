import QtQuick
import Morvelta

// The fault guide (shell route "/guide"): the search box, the device chips and the faults of
// one device grouped by category in 3, 2 or 1 columns. A route `id` opens that fault's sheet
// after the first frame. All decisions live in GuideController.
PageScaffold {
    id: page
    objectName: "guidePage"
    property var faultId: null
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t("guide.title", page.rev)
    subtitle: AppTranslations.t("guide.sub", page.rev)
    showBack: false
    scrollable: true
    maxWidth: 1320
    refresh: function () { guide.reload() }

    GuideController {
        id: guide
        objectName: "guideController"
        Component.onCompleted: start()
        Component.onDestruction: close()
    }
    Timer {
        id: openAfterFirstFrame
        interval: 0
        onTriggered: GuideView.openFault(Number(page.faultId))
    }
    Component.onCompleted: if (page.faultId !== null && page.faultId !== undefined && Number(page.faultId) > 0) openAfterFirstFrame.start()

    Item {
        id: content
        width: page.bodyWidth
        height: guide.loading ? 240 : guide.failure !== null ? 420 : body.implicitHeight

        BusySpinner {
            objectName: "guideSpinner"
            visible: guide.loading
            anchors.centerIn: parent
            width: 28
            height: 28
        }
        ErrorView {
            objectName: "guideError"
            width: parent.width
            height: 420
            visible: !guide.loading && guide.failure !== null
            error: guide.failure
            retry: function () { guide.reload() }
        }

        // Up and Down from the search walk the faults shown, group after group; Enter opens one.
        ResultRows {
            id: faultRows
            objectName: "guideRows"
            scope: body
            rowName: "guideFault_"
            source: guide.groups
            highlight: ResultRing { anchors.fill: parent; radius: 16 }
        }
        ResultCursor {
            id: faultCursor
            view: faultRows
            onPicked: index => faultCursor.activate(index)
        }

        Column {
            id: body
            width: parent.width
            spacing: 14
            visible: !guide.loading && guide.failure === null

            AppTextField {
                id: searchField
                objectName: "guideSearch"
                width: parent.width
                icon: KitGlyphs.search
                hint: AppTranslations.t("guide.search", page.rev)
                text: guide.query
                results: faultCursor
                onEdited: text => guide.search(text)
            }

            Flickable {
                objectName: "guideDevices"
                visible: guide.devices.length > 0
                width: parent.width
                height: 40
                contentWidth: Math.max(width, chips.implicitWidth)
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chips
                    anchors.left: parent.left
                    spacing: 8
                    Repeater {
                        // Each chip carries the guide's answer about its device.
                        model: guide.devices.map(d => ({ device: d, chosen: () => guide.query.trim().length === 0
                                                                                  && RepairFormView.idOf(d.id) === guide.device }))
                        delegate: FilterChoiceChip {
                            required property var modelData
                            objectName: "guideDevice_" + RepairFormView.idOf(modelData.device.id)
                            label: modelData.device.label
                            selected: modelData.chosen()
                            action: function () { guide.pickDevice(modelData.device.id) }
                        }
                    }
                }
                WheelHandler {
                    acceptedDevices: PointerDevice.Mouse
                    onWheel: event => {
                        const f = parent
                        f.contentX = Math.max(0, Math.min(f.contentWidth - f.width, f.contentX - event.angleDelta.y))
                    }
                }
            }

            EmptyView {
                objectName: "guideEmpty"
                visible: guide.faults.length === 0
                width: parent.width
                height: 320
                icon: GuideView.guideGlyph
                title: AppTranslations.t(guide.query.trim().length > 0 ? "guide.empty_q" : "guide.empty", page.rev)
            }

            Repeater {
                model: guide.groups
                delegate: Column {
                    id: group
                    required property guideGroup modelData
                    required property int index
                    objectName: "guideGroup_" + index
                    width: parent ? parent.width : 0
                    spacing: 10
                    Row {
                        anchors.left: parent.left
                        spacing: 8
                        IconGlyph { icon: group.modelData.icon; size: 18; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
                        KitText {
                            text: group.modelData.name
                            color: AppColors.brand
                            font.weight: Font.Bold
                            font.pixelSize: 15
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: group.modelData.items
                            delegate: GuideFaultTile {
                                required property guideFault modelData
                                width: parent ? (parent.width - 10 * (GuideView.columns(parent.width) - 1)) / GuideView.columns(parent.width) : 0
                                fault: modelData
                                action: function () { guide.open(modelData.id) }
                            }
                        }
                    }
                }
            }
        }
    }
}

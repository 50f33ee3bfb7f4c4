import QtQuick
import QtQuick.Controls.Basic as Basic
import Morvelta

// "Print settings" ("/settings/print"): one tab per repair document (customer receipt,
// device ticket, barcode label) with its paper, size, orientation, layout sliders, copies,
// title and footer and printed fields, and a tab for what a scanned repair label opens.
// The page edits a copy of the loaded settings and sends it whole on Save
// (PrintSettingsController).
PageScaffold {
    id: page
    objectName: "printSettingsPage"
    readonly property int rev: AppTranslations.revision
    readonly property var v: ctl.view
    readonly property var scan: ctl.scanView
    // The custom size fields are made anew for each profile that shows them.
    readonly property string customKey: v.custom ? ctl.tab : ""

    title: tr("set.print")
    subtitle: tr("set.print_sub")
    scrollable: true
    maxWidth: 820

    function tr(key) { return AppTranslations.t(key, page.rev) }
    function fillTexts() {
        titleField.text = ctl.titleText
        footerField.text = ctl.footerText
    }

    PrintSettingsController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
        onTextsSynced: page.fillTexts()
        onTabChanged: if (Motion.on) fade.restart()
    }

    bottomBar: SaveBar {
        objectName: "printSaveBar"
        visible: ctl.hasReply
        height: visible ? barHeight : 0
        active: ctl.dirty
        busy: ctl.saving
        action: function () { ctl.save() }
    }

    component CardTitle: KitText {
        width: parent ? parent.width : 0
        font.pixelSize: 15
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    component Note: KitText {
        width: parent ? parent.width : 0
        color: AppColors.muted
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
    component GroupHeading: KitText {
        width: parent ? parent.width : 0
        color: AppColors.muted
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: 0.3
    }
    // A millimetre value: its starting text taken once, each keystroke read as an amount.
    component NumField: AppTextField {
        id: num
        property string key
        keyboardType: "number"
        ltr: true
        formatters: Kit.moneyFormatters
        suffix: KitText {
            text: "mm"
            color: AppColors.hint
            font.pixelSize: 13
        }
        onEdited: t => ctl.typeNumber(num.key, t)
    }
    component Segment: Rectangle {
        id: seg
        property string value
        property string label
        readonly property bool selected: page.v.orientation === value
        width: parent ? (parent.width - 4) / 2 : 100
        height: 36
        radius: 10
        color: selected ? AppColors.surface : "transparent"
        border.width: selected ? 1 : 0
        border.color: AppColors.line
        KitText {
            anchors.centerIn: parent
            text: seg.label
            color: seg.selected ? AppColors.brand : AppColors.muted
            font.pixelSize: 13
            font.weight: Font.Bold
        }
        Pressable { tap: function () { ctl.set("orientation", seg.value) } }
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? content.height : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "printSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 6
            rowHeight: 76
        }
        ErrorView {
            objectName: "printError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }

        Column {
            id: content
            visible: ctl.hasReply
            width: parent.width
            spacing: 14

            PillTabs {
                objectName: "printTabs"
                width: parent.width
                values: ["regular", "thermal", "label", "scan"]
                selected: ctl.tab
                labelOf: function (t) { return page.tr(t === "scan" ? "pset.scan" : "print." + t) }
                iconOf: function (t) { return ({ regular: "\ue3ec", thermal: "\ue5ac", label: "\ue0b8", scan: "\uebb6" })[t] }
                onPicked: value => ctl.switchTab(value)
            }

            Item {
                id: editor
                width: parent.width
                height: ctl.tab === "scan" ? scanEditor.height : profileEditor.height
                NumberAnimation { id: fade; target: editor; property: "opacity"; from: 0; to: 1; duration: 280 }

                // --- a print profile ---
                Column {
                    id: profileEditor
                    objectName: "profileEditor"
                    visible: ctl.tab !== "scan"
                    width: parent.width
                    spacing: 14

                    Note {
                        objectName: "profileDescription"
                        text: ctl.tab === "scan" ? "" : page.tr("print." + ctl.tab + "_desc")
                        font.pixelSize: 13
                    }

                    AppCard {
                        objectName: "paperCard"
                        width: parent.width
                        height: paperColumn.height + 2 * inset
                        Column {
                            id: paperColumn
                            width: parent.width
                            spacing: 10
                            CardTitle { text: page.tr("pset.paper") }
                            Repeater {
                                model: ctl.paperGroups
                                delegate: Column {
                                    id: paperGroup
                                    required property var modelData
                                    objectName: "paperGroup:" + modelData.group
                                    width: parent ? parent.width : 0
                                    spacing: 8
                                    GroupHeading { text: page.tr(paperGroup.modelData.heading) }
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        Repeater {
                                            model: paperGroup.modelData.papers
                                            delegate: FilterChoiceChip {
                                                required property var modelData
                                                objectName: "paper:" + modelData.key
                                                label: modelData.label
                                                selected: page.v.paper === modelData.key
                                                action: function () { ctl.choosePaper(modelData.key) }
                                            }
                                        }
                                    }
                                }
                            }

                            Repeater {
                                model: page.customKey.length > 0 ? [page.customKey] : []
                                delegate: Row {
                                    objectName: "customSize"
                                    width: parent ? parent.width : 0
                                    spacing: 12
                                    NumField {
                                        objectName: "customWidth"
                                        width: (parent.width - 12) / 2
                                        key: "width_mm"
                                        label: page.tr("pset.width")
                                        Component.onCompleted: text = Kit.moneyInput(page.v.width)
                                    }
                                    NumField {
                                        objectName: "customHeight"
                                        width: (parent.width - 12) / 2
                                        key: "height_mm"
                                        label: page.tr("pset.height")
                                        Component.onCompleted: text = Kit.moneyInput(page.v.height)
                                    }
                                }
                            }

                            Rectangle {
                                objectName: "orientation"
                                width: Math.min(parent.width, 360)
                                height: 44
                                radius: 12
                                color: AppColors.surfaceAlt
                                Row {
                                    anchors { fill: parent; margins: 4 }
                                    spacing: 4
                                    Segment { objectName: "orientation:portrait"; value: "portrait"; label: page.tr("pset.portrait") }
                                    Segment { objectName: "orientation:landscape"; value: "landscape"; label: page.tr("pset.landscape") }
                                }
                            }
                        }
                    }

                    AppCard {
                        objectName: "layoutCard"
                        width: parent.width
                        height: layoutColumn.height + 2 * inset
                        Column {
                            id: layoutColumn
                            width: parent.width
                            spacing: 6
                            CardTitle { text: page.tr("pset.layout"); bottomPadding: 4 }
                            Repeater {
                                // Six rows whatever the values: a drag is never interrupted by a rebuild.
                                model: 6
                                delegate: Column {
                                    id: sliderRow
                                    required property int index
                                    readonly property var s: page.v.sliders[index]
                                    objectName: "slider:" + s.key
                                    width: parent ? parent.width : 0
                                    Item {
                                        width: parent.width
                                        height: 22
                                        KitText {
                                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                            text: page.tr(sliderRow.s.label)
                                            font.pixelSize: 13
                                            font.weight: Font.DemiBold
                                        }
                                        KitText {
                                            objectName: "sliderValue"
                                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                            text: sliderRow.s.text
                                            color: AppColors.brand
                                            font.pixelSize: 13
                                            font.weight: Font.Bold
                                        }
                                    }
                                    Basic.Slider {
                                        objectName: "sliderControl"
                                        width: parent.width
                                        from: sliderRow.s.from
                                        to: sliderRow.s.to
                                        stepSize: sliderRow.s.step
                                        snapMode: Basic.Slider.SnapAlways
                                        value: sliderRow.s.value
                                        onMoved: ctl.moveSlider(sliderRow.s.key, value)
                                    }
                                }
                            }

                            Rectangle { width: parent.width; height: 1; color: AppColors.line }

                            Item {
                                objectName: "copiesRow"
                                width: parent.width
                                height: 52
                                KitText {
                                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                    text: page.tr("pset.copies")
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                }
                                Row {
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    spacing: 12
                                    CircleBtn {
                                        objectName: "copiesLess"
                                        size: 36
                                        icon: "\ue32a"
                                        tooltip: AppTranslations.t("common.decrease", AppTranslations.revision)
                                        opacity: page.v.canLess ? 1 : 0.4
                                        action: page.v.canLess ? function () { ctl.lessCopies() } : null
                                    }
                                    KitText {
                                        objectName: "copiesValue"
                                        width: 28
                                        anchors.verticalCenter: parent.verticalCenter
                                        horizontalAlignment: Text.AlignHCenter
                                        text: String(page.v.copies)
                                        font.pixelSize: 17
                                        font.weight: Font.Bold
                                    }
                                    CircleBtn {
                                        objectName: "copiesMore"
                                        size: 36
                                        icon: KitGlyphs.plus
                                        tooltip: AppTranslations.t("common.increase", AppTranslations.revision)
                                        opacity: page.v.canMore ? 1 : 0.4
                                        action: page.v.canMore ? function () { ctl.moreCopies() } : null
                                    }
                                }
                            }

                            AppTextField {
                                id: titleField
                                objectName: "printTitle"
                                label: page.tr("pset.title_text")
                                hint: page.tr("pset.title_hint")
                                optional: true
                                onEdited: t => ctl.titleText = t
                            }
                            Item { width: 1; height: 6 }
                            AppTextField {
                                id: footerField
                                objectName: "printFooter"
                                label: page.tr("pset.footer_text")
                                hint: page.tr("pset.footer_hint")
                                optional: true
                                maxLines: 3
                                keyboardType: "multiline"
                                onEdited: t => ctl.footerText = t
                            }
                        }
                    }

                    AppCard {
                        objectName: "fieldsCard"
                        width: parent.width
                        height: fieldsColumn.height + 2 * inset
                        Column {
                            id: fieldsColumn
                            width: parent.width
                            spacing: 10
                            CardTitle { text: page.tr("pset.fields") }
                            Note { text: page.tr("pset.fields_hint") }
                            Repeater {
                                model: ctl.fieldGroups
                                delegate: Column {
                                    id: fieldGroup
                                    required property var modelData
                                    objectName: "fieldGroup:" + modelData.group
                                    width: parent ? parent.width : 0
                                    spacing: 8
                                    GroupHeading { text: page.tr(fieldGroup.modelData.heading) }
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        Repeater {
                                            model: fieldGroup.modelData.fields
                                            delegate: FilterChoiceChip {
                                                required property var modelData
                                                objectName: "printField:" + modelData.key
                                                label: modelData.label
                                                selected: page.v.fields[modelData.key] === true
                                                action: function () { ctl.setField(modelData.key, !selected) }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // --- the scan block ---
                Column {
                    id: scanEditor
                    objectName: "scanEditor"
                    visible: ctl.tab === "scan"
                    width: parent.width
                    spacing: 14

                    AppCard {
                        width: parent.width
                        height: scanColumn.height + 2 * inset
                        Column {
                            id: scanColumn
                            width: parent.width
                            spacing: 10
                            CardTitle { text: page.tr("pset.scan_action") }
                            Note { text: page.tr("pset.scan_hint") }
                            Repeater {
                                model: ["edit", "list_track", "list_client"]
                                delegate: ChoiceTile {
                                    required property string modelData
                                    objectName: "scanAction:" + modelData
                                    width: parent ? parent.width : 0
                                    icon: ({ edit: "\ue34c", list_track: "\ue0b8", list_client: KitGlyphs.user })[modelData]
                                    label: page.tr("pset.scan_" + modelData)
                                    selected: page.scan.action === modelData
                                    onChosen: ctl.setScan("action", modelData)
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: AppColors.line }
                            PrefSwitchRow {
                                objectName: "scanPhone"
                                icon: "\ue1e2"
                                label: page.tr("pset.scan_phone")
                                on: page.scan.phone
                                onFlipped: value => ctl.setScan("phone", value)
                            }
                            PrefSwitchRow {
                                objectName: "scanUsb"
                                icon: "\ue956"
                                label: page.tr("pset.scan_usb")
                                on: page.scan.usb
                                onFlipped: value => ctl.setScan("usb", value)
                            }
                        }
                    }
                }
            }
        }
    }
}

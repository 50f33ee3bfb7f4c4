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
    readonly property printProfileView v: ctl.view
    readonly property printScanView scan: ctl.scanView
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
        property string current
        signal chosen(string value)
        readonly property bool selected: current === value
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
        Pressable { tap: function () { seg.chosen(seg.value) } }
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
                                // Each group and paper carries the page's answers about it.
                                model: ctl.paperGroups.map(g => ({
                                    group: g.group, headingText: () => page.tr(g.heading),
                                    papers: g.choices.map(p => ({ key: p.key, label: p.label, selected: () => page.v.paper === p.key,
                                                                  choose: () => ctl.choosePaper(p.key) }))
                                }))
                                delegate: Column {
                                    id: paperGroup
                                    required property var modelData
                                    objectName: "paperGroup:" + modelData.group
                                    width: parent ? parent.width : 0
                                    spacing: 8
                                    GroupHeading { text: paperGroup.modelData.headingText() }
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        Repeater {
                                            model: paperGroup.modelData.papers
                                            delegate: FilterChoiceChip {
                                                required property var modelData
                                                objectName: "paper:" + modelData.key
                                                label: modelData.label
                                                selected: modelData.selected()
                                                action: modelData.choose
                                            }
                                        }
                                    }
                                }
                            }

                            Repeater {
                                // The row carries the page's words and its starting sizes.
                                model: page.customKey.length > 0 ? [{ key: page.customKey, tr: k => page.tr(k),
                                                                      start: () => page.v }] : []
                                delegate: Row {
                                    id: customRow
                                    required property var modelData
                                    objectName: "customSize"
                                    width: parent ? parent.width : 0
                                    spacing: 12
                                    NumField {
                                        objectName: "customWidth"
                                        width: (parent.width - 12) / 2
                                        key: "width_mm"
                                        label: customRow.modelData.tr("pset.width")
                                        Component.onCompleted: text = Kit.moneyInput(customRow.modelData.start().width)
                                    }
                                    NumField {
                                        objectName: "customHeight"
                                        width: (parent.width - 12) / 2
                                        key: "height_mm"
                                        label: customRow.modelData.tr("pset.height")
                                        Component.onCompleted: text = Kit.moneyInput(customRow.modelData.start().height)
                                    }
                                }
                            }

                            Rectangle {
                                objectName: "orientation"
                                anchors.left: parent.left
                                width: Math.min(parent.width, 360)
                                height: 44
                                radius: 12
                                color: AppColors.surfaceAlt
                                Row {
                                    anchors { fill: parent; margins: 4 }
                                    spacing: 4
                                    Segment {
                                        objectName: "orientation:portrait"
                                        value: "portrait"
                                        label: page.tr("pset.portrait")
                                        current: page.v.orientation
                                        onChosen: value => ctl.set("orientation", value)
                                    }
                                    Segment {
                                        objectName: "orientation:landscape"
                                        value: "landscape"
                                        label: page.tr("pset.landscape")
                                        current: page.v.orientation
                                        onChosen: value => ctl.set("orientation", value)
                                    }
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
                                // Each row carries the way to its slider's values, its words and moves.
                                model: [0, 1, 2, 3, 4, 5].map(i => ({ slider: () => page.v.sliders[i], tr: k => page.tr(k),
                                                                      move: (key, value) => ctl.moveSlider(key, value) }))
                                delegate: Column {
                                    id: sliderRow
                                    required property var modelData
                                    readonly property printSliderRow s: modelData.slider()
                                    objectName: "slider:" + s.key
                                    width: parent ? parent.width : 0
                                    Item {
                                        width: parent.width
                                        height: 22
                                        KitText {
                                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                            text: sliderRow.modelData.tr(sliderRow.s.label)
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
                                        onMoved: sliderRow.modelData.move(sliderRow.s.key, value)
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
                                // Each group and field carries the page's answers about it.
                                model: ctl.fieldGroups.map(g => ({
                                    group: g.group, headingText: () => page.tr(g.heading),
                                    fields: g.choices.map(f => ({ key: f.key, label: f.label, selected: () => page.v.fields[f.key] === true,
                                                                  flip: () => ctl.setField(f.key, page.v.fields[f.key] !== true) }))
                                }))
                                delegate: Column {
                                    id: fieldGroup
                                    required property var modelData
                                    objectName: "fieldGroup:" + modelData.group
                                    width: parent ? parent.width : 0
                                    spacing: 8
                                    GroupHeading { text: fieldGroup.modelData.headingText() }
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        Repeater {
                                            model: fieldGroup.modelData.fields
                                            delegate: FilterChoiceChip {
                                                required property var modelData
                                                objectName: "printField:" + modelData.key
                                                label: modelData.label
                                                selected: modelData.selected()
                                                action: modelData.flip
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
                                // Each choice carries the page's answers about it.
                                model: ["edit", "list_track", "list_client"].map(a => ({ key: a, label: () => page.tr("pset.scan_" + a),
                                                                                         selected: () => page.scan.action === a,
                                                                                         choose: () => ctl.setScan("action", a) }))
                                delegate: ChoiceTile {
                                    required property var modelData
                                    objectName: "scanAction:" + modelData.key
                                    width: parent ? parent.width : 0
                                    icon: ({ edit: "\ue34c", list_track: "\ue0b8", list_client: KitGlyphs.user })[modelData.key]
                                    label: modelData.label()
                                    selected: modelData.selected()
                                    onChosen: modelData.choose()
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

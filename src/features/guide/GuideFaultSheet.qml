import QtQuick
import Morvelta

// One fault of the guide in a sheet that opens at 90 % of the window and drags between 50 %
// and 95 %: device and category, title, difficulty and time, summary, the shop's own entry
// (owners and cashiers edit it), symptoms, causes, warning, steps, parts, tips and the public
// page. The section words come from the service in the request's language.
Item {
    id: sheet
    objectName: "guideFaultSheet"
    property var faultId: 0
    readonly property int rev: AppTranslations.revision
    readonly property guideFaultDetail f: state.fault
    readonly property guideFaultLabels labels: f.labels
    readonly property real windowHeight: sheet.Window.window ? sheet.Window.window.height : 800
    property real share: 0.9
    implicitHeight: state.loaded || state.failure !== null ? windowHeight * share - 22 : 260

    GuideFaultState {
        id: state
        objectName: "faultState"
        faultId: Number(sheet.faultId)
    }

    // Dragging the top strip resizes the sheet between half and nearly the whole window.
    Item {
        z: 2
        width: parent.width
        height: 18
        y: -18
        DragHandler {
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            property real startShare: 0.9
            onActiveChanged: if (active) startShare = sheet.share
            onTranslationChanged: sheet.share = Math.max(0.5, Math.min(0.95, startShare - translation.y / sheet.windowHeight))
        }
    }

    BusySpinner {
        visible: !state.loaded && state.failure === null
        anchors.centerIn: parent
        width: 28
        height: 28
    }
    ErrorView {
        objectName: "faultError"
        anchors.fill: parent
        visible: state.failure !== null
        error: state.failure
        retry: function () { state.reload() }
    }

    component Heading: Row {
        property string icon
        property string text
        anchors.left: parent ? parent.left : undefined
        spacing: 8
        IconGlyph { icon: parent.icon; size: 18; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
        KitText { text: parent.text; color: AppColors.brand; font.weight: Font.Bold; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
    }
    component Marked: Row {
        id: marked
        property string marker
        property string text
        width: parent ? parent.width : 0
        spacing: 6
        KitText { width: 22; text: marked.marker; color: AppColors.brand; font.weight: Font.Bold }
        KitText { width: marked.width - 28; text: marked.text; wrapMode: Text.Wrap }
    }
    component Box: Rectangle {
        id: box
        property color tone
        property string icon
        property string title
        property string text
        width: parent ? parent.width : 200
        implicitHeight: boxColumn.implicitHeight + 24
        radius: 14
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
        Column {
            id: boxColumn
            anchors.left: parent.left
            anchors.leftMargin: 12
            y: 12
            width: parent.width - 24
            spacing: 4
            Row {
                anchors.left: parent.left
                spacing: 6
                IconGlyph { icon: box.icon; size: 16; color: box.tone }
                KitText { text: box.title; color: box.tone; font.weight: Font.Bold }
            }
            KitText { width: parent.width; text: box.text; wrapMode: Text.Wrap }
        }
    }
    component Fact: Rectangle {
        id: fact
        property string icon
        property string text
        implicitWidth: factRow.implicitWidth + 22
        implicitHeight: 32
        radius: 16
        color: AppColors.surfaceAlt
        Row {
            id: factRow
            anchors.centerIn: parent
            spacing: 6
            IconGlyph { icon: fact.icon; size: 15; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
            KitText { text: fact.text; font.pixelSize: 12; font.weight: Font.DemiBold; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: state.loaded && state.failure === null
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 18
            y: 4
            width: sheet.width - 36
            spacing: 12

            Row {
                anchors.left: parent.left
                spacing: 8
                IconGlyph { icon: GuideView.icon(sheet.f.icon); size: 18; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    objectName: "faultPlace"
                    text: Bidi.join([sheet.f.device, sheet.f.categoryName])
                    color: AppColors.brand
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            KitText {
                objectName: "faultTitle"
                width: parent.width
                text: sheet.f.title
                font.pixelSize: 22
                font.weight: Font.ExtraBold
                wrapMode: Text.Wrap
            }
            Flow {
                width: parent.width
                spacing: 8
                Fact {
                    objectName: "factDifficulty"
                    icon: "\ue628"
                    text: sheet.labels.difficulty + ": " + sheet.f.difficultyName
                }
                Fact {
                    objectName: "factTime"
                    visible: sheet.f.hasMinutes
                    icon: "\ue492"
                    text: sheet.labels.time + ": " + sheet.f.minutes + " " + sheet.labels.minutes
                }
            }
            KitText {
                width: parent.width
                visible: text.length > 0
                text: sheet.f.summary
                color: AppColors.muted
                wrapMode: Text.Wrap
            }

            // The shop's own entry.
            Rectangle {
                objectName: "shopCard"
                width: parent.width
                implicitHeight: shop.implicitHeight + 24
                radius: 16
                color: AppColors.alpha(AppColors.brand, 0.06)
                border.width: 1
                border.color: AppColors.alpha(AppColors.brand, 0.3)
                Column {
                    id: shop
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    Item {
                        width: parent.width
                        height: 32
                        Row {
                            spacing: 8
                            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                            IconGlyph { icon: "\ue470"; size: 18; color: AppColors.brand }
                            KitText { text: AppTranslations.t("guide.my_note", sheet.rev); font.weight: Font.Bold }
                        }
                        AppButton {
                            objectName: "noteEdit"
                            visible: state.canNote && !state.editing
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            kind: "ghost"
                            compact: true
                            label: AppTranslations.t(!state.hasEntry ? "guide.add_note" : "guide.edit", sheet.rev)
                            action: function () { state.edit() }
                        }
                    }
                    KitText {
                        objectName: "noteHint"
                        visible: !state.editing && !state.hasEntry
                        width: parent.width
                        text: AppTranslations.t(state.canNote ? "guide.note_hint" : "guide.no_note", sheet.rev)
                        color: AppColors.muted
                        wrapMode: Text.Wrap
                    }
                    Column {
                        objectName: "noteShown"
                        visible: !state.editing && state.hasEntry
                        width: parent.width
                        spacing: 4
                        KitText {
                            width: parent.width
                            visible: state.hasEntry && state.entry.hasPrice
                            text: AppTranslations.t("guide.price", sheet.rev) + ": " + state.entry.price + " " + SessionService.currency
                            font.weight: Font.Bold
                        }
                        KitText {
                            width: parent.width
                            visible: state.hasEntry && state.entry.hasMinutes
                            text: AppTranslations.t("guide.time", sheet.rev) + ": " + state.entry.minutes
                            font.weight: Font.Bold
                        }
                        KitText {
                            width: parent.width
                            visible: text.length > 0
                            text: state.entry.note
                            wrapMode: Text.Wrap
                        }
                    }
                    Column {
                        visible: state.editing
                        width: parent.width
                        spacing: 10
                        Row {
                            width: parent.width
                            spacing: 10
                            AppTextField {
                                objectName: "notePrice"
                                width: (parent.width - 10) / 2
                                label: AppTranslations.t("guide.price", sheet.rev)
                                keyboardType: "number"
                                ltr: true
                                formatters: Kit.moneyFormatters
                                text: state.price
                                onEdited: text => state.price = text
                                suffix: KitText { text: SessionService.currency; color: AppColors.muted }
                            }
                            AppTextField {
                                objectName: "noteMinutes"
                                width: (parent.width - 10) / 2
                                label: AppTranslations.t("guide.time", sheet.rev)
                                keyboardType: "number"
                                ltr: true
                                formatters: ["latin", "digits"]
                                text: state.minutes
                                onEdited: text => state.minutes = text
                            }
                        }
                        AppTextField {
                            id: noteField
                            objectName: "noteText"
                            width: parent.width
                            label: AppTranslations.t("guide.note", sheet.rev)
                            keyboardType: "multiline"
                            maxLines: 5
                            text: state.note
                            onEdited: text => state.note = text
                        }
                        Row {
                            anchors.right: parent.right
                            spacing: 8
                            AppButton {
                                objectName: "noteCancel"
                                kind: "ghost"
                                compact: true
                                label: AppTranslations.t("common.cancel", sheet.rev)
                                action: function () { state.cancelEdit() }
                            }
                            AppButton {
                                objectName: "noteSave"
                                compact: true
                                busy: state.saving
                                label: AppTranslations.t("guide.save", sheet.rev)
                                action: state.saving ? null : function () { state.saveNote() }
                            }
                        }
                    }
                }
            }

            Column {
                objectName: "symptoms"
                visible: sheet.f.symptoms.length > 0
                width: parent.width
                spacing: 6
                Heading { icon: KitGlyphs.warning; text: sheet.labels.symptoms }
                Repeater {
                    model: sheet.f.symptoms
                    delegate: Marked { required property string modelData; marker: "•"; text: modelData }
                }
            }
            Column {
                objectName: "causes"
                visible: sheet.f.causes.length > 0
                width: parent.width
                spacing: 6
                Heading { icon: KitGlyphs.search; text: sheet.labels.causes }
                Repeater {
                    model: sheet.f.causes
                    delegate: Marked { required property string modelData; required property int index; marker: (index + 1) + "."; text: modelData }
                }
            }
            Box {
                objectName: "warningBox"
                visible: sheet.f.warning.length > 0
                tone: AppColors.warning
                icon: KitGlyphs.warning
                title: sheet.labels.warning
                text: sheet.f.warning
            }
            Column {
                objectName: "steps"
                visible: sheet.f.steps.length > 0
                width: parent.width
                spacing: 8
                Heading { icon: "\ue2f2"; text: sheet.labels.steps }
                Repeater {
                    model: sheet.f.steps
                    delegate: Rectangle {
                        id: step
                        required property string modelData
                        required property int index
                        width: parent ? parent.width : 0
                        implicitHeight: Math.max(48, stepText.implicitHeight + 20)
                        radius: 12
                        color: AppColors.surface
                        border.width: 1
                        border.color: AppColors.line
                        Rectangle {
                            id: num
                            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                            width: 28
                            height: 28
                            radius: 8
                            color: AppColors.brand
                            KitText { anchors.centerIn: parent; text: String(step.index + 1); color: "#FFFFFF"; font.weight: Font.Bold }
                        }
                        KitText {
                            id: stepText
                            anchors { left: num.right; leftMargin: 10; right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                            text: step.modelData
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            Column {
                objectName: "parts"
                visible: sheet.f.parts.length > 0
                width: parent.width
                spacing: 6
                Heading { icon: "\ue390"; text: sheet.labels.parts }
                Repeater {
                    model: sheet.f.parts
                    delegate: Marked { required property string modelData; marker: "•"; text: modelData }
                }
            }
            Box {
                objectName: "tipsBox"
                visible: sheet.f.tips.length > 0
                tone: AppColors.success
                icon: "\ue2dc"
                title: sheet.labels.tips
                text: sheet.f.tips
            }
            AppButton {
                objectName: "faultPublic"
                anchors.left: parent.left
                visible: sheet.f.url.length > 0
                kind: "ghost"
                compact: true
                icon: "\ue5de"
                label: AppTranslations.t("guide.public", sheet.rev)
                action: function () { Launch.url(sheet.f.url) }
            }
        }
    }
}

import QtQuick
import Morvelta

// Adds a link, or edits `link`: the address (required), the name, the section, the note
// and the pin. Closes with true once saved.
Item {
    id: sheet
    objectName: "linkFormSheet"
    property linkRecord link
    readonly property alias form: st
    readonly property int rev: AppTranslations.revision
    property string url: link.url
    property string name: link.title
    property string note: link.note

    implicitHeight: body.implicitHeight + 28

    // Enter runs the main action, as its button does.
    function accept() { st.save(sheet.url, sheet.name, sheet.note) }

    function tr(key) { return AppTranslations.t(key, sheet.rev) }

    LinkFormController {
        id: st
        link: sheet.link
        onSaved: AppNav.close(sheet, true)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            anchors.left: parent.left
            anchors.leftMargin: 20
            y: 4
            width: sheet.width - 40
            spacing: 12

            KitText {
                objectName: "linkFormTitle"
                width: parent.width
                text: sheet.tr(st.isNew ? "links.add" : "links.edit")
                font.pixelSize: 18
                font.weight: Font.Bold
            }
            AppTextField {
                objectName: "linkUrl"
                width: parent.width
                label: sheet.tr("links.f_url")
                hint: "https://…"
                icon: "\ue2e2"
                keyboardType: "url"
                ltr: true
                text: sheet.url
                autofocus: st.isNew
                inputAction: "next"
                errorText: st.urlError
                onEdited: t => sheet.url = t
            }
            AppTextField {
                objectName: "linkTitle"
                width: parent.width
                label: sheet.tr("links.f_title")
                hint: sheet.tr("links.f_title_ph")
                optional: true
                text: sheet.name
                inputAction: "next"
                onEdited: t => sheet.name = t
            }
            KitText {
                width: parent.width
                leftPadding: 4
                text: sheet.tr("links.f_cat")
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    // Each chip carries the form's answers about its category.
                    model: st.categories.map(k => ({ key: k.key, icon: k.icon, chosen: () => st.cat === k.key,
                                                     choose: () => { st.cat = k.key }, labelText: () => sheet.tr(k.label) }))
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        readonly property bool chosen: modelData.chosen()
                        objectName: "linkCat:" + modelData.key
                        height: 36
                        width: chipRow.implicitWidth + 26
                        radius: 18
                        color: chosen ? AppColors.brand : AppColors.surface
                        border.width: chosen ? 0 : 1
                        border.color: AppColors.line
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            IconGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: chip.modelData.icon
                                size: 15
                                mirror: false
                                color: chip.chosen ? "#FFFFFF" : AppColors.brand
                            }
                            KitText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.labelText()
                                color: chip.chosen ? "#FFFFFF" : AppColors.ink
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                        }
                        Pressable {
                            target: chip
                            tap: chip.modelData.choose
                        }
                    }
                }
            }
            AppTextField {
                objectName: "linkNote"
                width: parent.width
                label: sheet.tr("links.f_note")
                hint: sheet.tr("links.f_note_ph")
                optional: true
                text: sheet.note
                onEdited: t => sheet.note = t
            }
            SwitchRow {
                objectName: "linkPin"
                label: sheet.tr("links.pin")
                on: st.pin
                onFlipped: value => st.pin = value
            }
            AppButton {
                objectName: "linkSave"
                expand: true
                icon: KitGlyphs.check
                busy: st.busy
                label: sheet.tr("common.save")
                action: function () { sheet.accept() }
            }
        }
    }
}

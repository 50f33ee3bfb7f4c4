import QtQuick
import QtQuick.Controls.Basic as Basic
import Morvelta

// The attendance rules: attendance and who is tracked, the shop's position and distance,
// time zone, grace minutes and earnings, the security notes and Save. The form is made anew
// from every loaded or saved settings answer, and when the controller is given.
Column {
    id: view
    objectName: "hrSettingsForm"
    property HrPageController controller
    readonly property alias form: f
    readonly property int rev: AppTranslations.revision + AppColors.revision

    width: parent ? parent.width : 300
    spacing: 14

    function _take() {
        if (view.controller)
            f.setup(view.controller.settings, view.controller.employees)
    }
    onControllerChanged: _take()

    HrSettingsForm {
        id: f
        Component.onCompleted: view._take()
        onSaved: (settings, employees) => view.controller.settingsSaved(settings, employees)
    }
    Connections {
        target: view.controller
        function onSettingsChanged() { view._take() }
    }

    component SwitchRow: Item {
        id: sw
        property string label
        property string help
        property bool checked: false
        property var toggled: null
        width: parent ? parent.width : 300
        height: Math.max(track.height, texts.height)
        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: track.left
            anchors.rightMargin: 12
            spacing: 3
            KitText {
                width: parent.width
                text: sw.label
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            KitText {
                visible: sw.help.length > 0
                width: parent.width
                text: sw.help
                color: AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            id: track
            objectName: sw.objectName + "Track"
            width: 46
            height: 26
            radius: 13
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            color: sw.checked ? AppColors.brand : AppColors.line
            Rectangle {
                width: 20
                height: 20
                radius: 10
                y: 3
                color: "#FFFFFF"
                x: sw.checked !== AppTranslations.rtl ? track.width - width - 3 : 3
            }
        }
        Pressable {
            target: sw
            pressScale: 1
            tap: function () { if (typeof sw.toggled === "function") sw.toggled(!sw.checked) }
        }
    }

    component Note: KitText {
        width: parent ? parent.width : 300
        color: AppColors.muted
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 300
        height: 1
        color: AppColors.line
    }

    // 1. Attendance and who is tracked.
    AppCard {
        width: view.width
        height: attendance.height + 2 * inset
        Column {
            id: attendance
            width: parent.width
            spacing: 12
            SwitchRow {
                objectName: "hrSetAttOn"
                label: AppTranslations.t("hr.set_att_on", view.rev)
                help: AppTranslations.t("hr.set_att_on_help", view.rev)
                checked: f.attOn
                toggled: function (on) { f.attOn = on }
            }
            Divider { visible: f.attOn }
            Item {
                visible: f.attOn
                width: parent.width
                height: 36
                KitText {
                    objectName: "hrWhoLine"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: f.whoLine
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                AppButton {
                    objectName: "hrSelectAll"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "ghost"
                    compact: true
                    label: AppTranslations.t(f.allSelected ? "hr.set_select_none" : "hr.set_select_all", view.rev)
                    action: function () { f.selectAll() }
                }
            }
            Repeater {
                model: f.attOn ? f.people : []
                // A person asks for his tick to change.
                onItemAdded: (index, item) => item.toggled.connect(id => f.toggle(id))
                delegate: Item {
                    id: person
                    required property hrPerson modelData
                    signal toggled(double id)
                    objectName: "hrPerson_" + person.modelData.id
                    width: parent ? parent.width : 0
                    height: 46
                    Rectangle {
                        id: box
                        width: 22
                        height: 22
                        radius: 6
                        anchors.verticalCenter: parent.verticalCenter
                        color: person.modelData.checked ? AppColors.brand : "transparent"
                        border.width: 2
                        border.color: person.modelData.checked ? AppColors.brand : AppColors.hint
                        IconGlyph {
                            visible: person.modelData.checked
                            anchors.centerIn: parent
                            icon: KitGlyphs.check
                            size: 15
                            bold: true
                            color: "#FFFFFF"
                        }
                    }
                    Column {
                        anchors.left: box.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        KitText {
                            width: parent.width
                            text: person.modelData.name
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        KitText {
                            width: parent.width
                            text: person.modelData.sub
                            color: AppColors.muted
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                    Pressable {
                        target: person
                        pressScale: 1
                        tap: () => person.toggled(person.modelData.id)
                    }
                }
            }
            Note {
                visible: f.attOn
                text: AppTranslations.t("hr.set_att_who_help", view.rev)
            }
        }
    }

    // 2. The shop's position, while attendance is on.
    AppCard {
        visible: f.attOn
        width: view.width
        height: visible ? location.height + 2 * inset : 0
        Column {
            id: location
            width: parent.width
            spacing: 12
            SwitchRow {
                objectName: "hrSetGeoOn"
                label: AppTranslations.t("hr.set_geo_on", view.rev)
                help: AppTranslations.t("hr.set_geo_help", view.rev)
                checked: f.geoOn
                toggled: function (on) { f.geoOn = on }
            }
            AppButton {
                objectName: "hrUseHere"
                label: AppTranslations.t("hr.set_use_here", view.rev)
                icon: HrGlyphs.pin
                busy: f.locating
                action: function () { f.here() }
            }
            Note {
                objectName: "hrAccuracy"
                visible: f.accuracyNote.length > 0
                text: f.accuracyNote
            }
            Row {
                width: parent.width
                spacing: 12
                AppTextField {
                    objectName: "hrLat"
                    width: (parent.width - 12) / 2
                    label: AppTranslations.t("hr.lat", view.rev)
                    keyboardType: "number"
                    ltr: true
                    text: f.lat
                    onEdited: t => f.lat = t
                }
                AppTextField {
                    objectName: "hrLng"
                    width: (parent.width - 12) / 2
                    label: AppTranslations.t("hr.lng", view.rev)
                    keyboardType: "number"
                    ltr: true
                    text: f.lng
                    onEdited: t => f.lng = t
                }
            }
            KitText {
                objectName: "hrRadiusLine"
                text: AppTranslations.t("hr.set_radius", view.rev) + ": " + f.radiusText
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Basic.Slider {
                id: slider
                objectName: "hrRadius"
                width: parent.width
                from: 30
                to: 1000
                stepSize: 10
                snapMode: Basic.Slider.SnapOnRelease
                value: f.radius
                onMoved: f.radius = value
            }
            Note { text: AppTranslations.t("hr.set_radius_help", view.rev) }
        }
    }

    // 3. Time and earnings.
    AppCard {
        width: view.width
        height: timeCard.height + 2 * inset
        Column {
            id: timeCard
            width: parent.width
            spacing: 12
            KitText {
                text: AppTranslations.t("hr.set_tz", view.rev)
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: f.zones
                    // A zone asks to be chosen.
                    onItemAdded: (index, item) => item.chosen.connect(zone => { f.tz = zone })
                    delegate: FilterChoiceChip {
                        id: zoneChip
                        required property hrZone modelData
                        signal chosen(string zone)
                        objectName: "hrZone_" + zoneChip.modelData.label
                        label: zoneChip.modelData.label
                        selected: zoneChip.modelData.selected
                        action: () => zoneChip.chosen(zoneChip.modelData.zone)
                    }
                }
            }
            AppTextField {
                objectName: "hrGrace"
                width: Math.min(parent.width, 260)
                label: AppTranslations.t("hr.set_grace", view.rev)
                keyboardType: "number"
                ltr: true
                text: f.grace
                onEdited: t => f.grace = t
            }
            Note { text: AppTranslations.t("hr.set_grace_help", view.rev) }
            Divider {}
            SwitchRow {
                objectName: "hrSetShowEarn"
                label: AppTranslations.t("hr.set_show_earnings", view.rev)
                checked: f.showEarn
                toggled: function (on) { f.showEarn = on }
            }
        }
    }

    // 4. What the service guarantees.
    AppCard {
        width: view.width
        height: security.height + 2 * inset
        Column {
            id: security
            width: parent.width
            spacing: 8
            Row {
                spacing: 8
                IconGlyph {
                    icon: KitGlyphs.lock
                    size: 18
                    color: AppColors.brand
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitText {
                    text: AppTranslations.t("hr.set_security", view.rev)
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
            }
            Repeater {
                model: 5
                delegate: Note {
                    required property int index
                    width: parent ? parent.width : 0
                    text: "• " + AppTranslations.t("hr.set_s" + (index + 1), AppTranslations.revision + AppColors.revision)
                }
            }
        }
    }

    AppButton {
        objectName: "hrSettingsSave"
        width: view.width
        expand: true
        label: AppTranslations.t("common.save", view.rev)
        icon: KitGlyphs.check
        busy: f.saving
        action: function () { f.save() }
    }
}

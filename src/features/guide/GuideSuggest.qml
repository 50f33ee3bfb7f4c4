import QtQuick
import Morvelta

// The guide's common faults for the device, brand and model chosen on the repair form, as
// chips that open the fault's sheet (for reference only). The user may hide the box; the
// choice is kept for later forms.
Item {
    id: box
    objectName: "guideSuggest"
    // The ids chosen on the form (0 = none).
    property double device: 0
    property double brand: 0
    property double model: 0
    readonly property int rev: AppTranslations.revision
    width: parent ? parent.width : 300
    implicitHeight: state.device <= 0 ? 0 : state.hidden ? showBtn.height : state.items.length === 0 ? 0 : panel.height
    height: implicitHeight
    visible: implicitHeight > 0

    GuideSuggestState {
        id: state
        objectName: "suggestState"
        device: box.device
        brand: box.brand
        model: box.model
    }

    AppButton {
        id: showBtn
        objectName: "showSuggest"
        anchors.left: parent.left
        visible: state.device > 0 && state.hidden
        kind: "ghost"
        compact: true
        icon: GuideView.guideGlyph
        label: AppTranslations.t("guide.show_suggest", box.rev)
        action: function () { state.toggle() }
    }

    Rectangle {
        id: panel
        objectName: "suggestBox"
        visible: state.device > 0 && !state.hidden && state.items.length > 0
        width: parent.width
        height: column.implicitHeight + 24
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line
        Column {
            id: column
            anchors.left: parent.left
            anchors.leftMargin: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            Item {
                width: parent.width
                height: 28
                Row {
                    spacing: 8
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    IconGlyph { icon: GuideView.guideGlyph; size: 18; color: AppColors.brand }
                    KitText { text: AppTranslations.t("guide.suggest_title", box.rev); font.weight: Font.Bold }
                }
                CircleBtn {
                    objectName: "hideSuggest"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    size: 28
                    icon: KitGlyphs.eyeSlash
                    tooltip: AppTranslations.t("guide.hide", box.rev)
                    action: function () { state.toggle() }
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: state.items
                    delegate: Rectangle {
                        id: chip
                        required property guideFault modelData
                        objectName: "suggest_" + chip.modelData.id
                        readonly property bool fits: chip.modelData.fit > 1
                        implicitWidth: chipRow.implicitWidth + 24
                        implicitHeight: 34
                        width: implicitWidth
                        height: implicitHeight
                        radius: 99
                        color: fits ? AppColors.alpha(AppColors.brand, 0.12) : AppColors.surfaceAlt
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            IconGlyph { icon: GuideView.icon(chip.modelData.icon); size: 15; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
                            KitText { text: chip.modelData.title; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Pressable { tap: function () { GuideView.openFault(chip.modelData.id) } }
                    }
                }
            }
            KitText {
                width: parent.width
                text: AppTranslations.t("guide.suggest_note", box.rev)
                color: AppColors.muted
                font.pixelSize: 11
                wrapMode: Text.Wrap
            }
        }
    }
}

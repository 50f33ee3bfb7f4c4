import QtQuick
import Morvelta

// The search picker's sheet: a title, a search box (focused at once for more than 12
// options) and the options that match; a tap, Enter on the focused option, or Up / Down from
// the box and Enter, closes the sheet with the option's value.
Item {
    id: sheet
    objectName: "searchPickerSheet"
    property var options: []
    property string title
    property var selected

    implicitHeight: Window.height * 0.82

    SearchPickerModel {
        id: picker
        options: sheet.options
        selected: sheet.selected
    }
    ResultCursor {
        id: cursor
        view: optionList
        onPicked: index => AppNav.close(sheet, picker.valueAt(index))
    }

    Column {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top }
        KitText {
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            text: sheet.title
            font.pixelSize: 17
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Item { width: 1; height: 10 }
        SearchField {
            id: search
            objectName: "pickerSearch"
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            debounced: false
            results: cursor
            onEdited: text => picker.search = text
            Component.onCompleted: if (picker.autoFocus) editor.forceActiveFocus()
        }
        Item { width: 1; height: 8 }
    }

    ListView {
        id: optionList
        objectName: "pickerList"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        topMargin: 4
        bottomMargin: 16
        spacing: 2
        clip: true
        visible: picker.count > 0
        model: picker
        boundsBehavior: Flickable.StopAtBounds
        highlight: ResultRing {}
        highlightMoveDuration: 0
        delegate: Rectangle {
            id: entry
            required property int index
            required property var value
            required property string label
            required property string subtitle
            required property string leading
            required property bool chosen
            objectName: "pickerOption_" + index
            width: ListView.view.width
            height: Math.max(52, texts.implicitHeight + 20)
            radius: 14
            color: chosen ? AppColors.brandSoft : (hover.hovered ? AppColors.surfaceAlt : "transparent")

            HoverHandler { id: hover }

            Row {
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 12
                KitText {
                    id: lead
                    visible: entry.leading.length > 0
                    text: entry.leading
                    font.pixelSize: 20
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    id: texts
                    width: parent.width - (lead.visible ? lead.width + 12 : 0) - (entry.chosen ? 22 + 12 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    KitText {
                        width: parent.width
                        text: entry.label
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    KitText {
                        width: parent.width
                        visible: entry.subtitle.length > 0
                        text: entry.subtitle
                        color: AppColors.muted
                        font.pixelSize: 13
                        elide: Text.ElideRight
                    }
                }
                IconGlyph {
                    visible: entry.chosen
                    icon: KitGlyphs.checkCircle
                    bold: true
                    size: 22
                    color: AppColors.brand
                    mirror: false
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            // A Tab stop too: Enter or Space picks the focused option.
            Pressable {
                pressScale: 1
                tap: function () { AppNav.close(sheet, entry.value) }
            }
        }
    }

    KitText {
        objectName: "pickerEmpty"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
        visible: picker.count === 0
        horizontalAlignment: Text.AlignHCenter
        text: AppTranslations.t("common.empty", AppTranslations.revision)
        color: AppColors.muted
    }
}

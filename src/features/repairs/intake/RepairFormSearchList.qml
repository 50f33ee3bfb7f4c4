import QtQuick
import Morvelta

// The whole of a long choice list in a sheet: a search box and the matching rows. A row
// closes the sheet with itself; with adding offered, "Add «name»" under the rows closes it
// with {"__add": the typed name}.
Item {
    id: sheet
    objectName: "searchListSheet"
    property string title
    property var rows: []
    property bool canAdd: false
    readonly property int rev: AppTranslations.revision
    readonly property string typed: search.text.trim()

    implicitHeight: Window.height * 0.8

    SearchPickerModel {
        id: picker
        options: RepairFormView.options(sheet.rows)
    }
    ResultCursor {
        id: cursor
        view: list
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
            objectName: "searchListField"
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            debounced: false
            results: cursor
            onEdited: text => picker.search = text
            Component.onCompleted: editor.forceActiveFocus()
        }
        Item { width: 1; height: 8 }
    }

    ListView {
        id: list
        objectName: "searchListRows"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; leftMargin: 8; rightMargin: 8 }
        bottomMargin: 16
        spacing: 2
        clip: true
        model: picker
        boundsBehavior: Flickable.StopAtBounds
        highlight: ResultRing { radius: 12 }
        highlightMoveDuration: 0
        // The add row: what it shows and the sheet it closes are handed in below.
        footer: Item {
            id: foot
            property Item host
            property bool canAdd
            property string typed
            property int rev
            width: ListView.view ? ListView.view.width : 0
            height: addRow.visible ? 60 : 0
            RepairFormAddChip {
                id: addRow
                objectName: "searchListAdd"
                visible: foot.canAdd && foot.typed.length > 0
                y: 12
                anchors.left: parent.left
                anchors.leftMargin: 8
                label: AppTranslations.tp("repair_form.qa_add_named", ["n", foot.typed], foot.rev)
                action: function () { AppNav.close(foot.host, { "__add": foot.typed }) }
            }
        }
        delegate: Rectangle {
            id: entry
            required property int index
            required property var value
            required property string label
            objectName: "searchListRow_" + index
            width: ListView.view.width
            height: 48
            radius: 12
            color: hover.hovered ? AppColors.surfaceAlt : "transparent"
            HoverHandler { id: hover }
            KitText {
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: entry.label
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Pressable {
                tap: function () { AppNav.close(entry.ListView.view.parent, entry.value) }
            }
        }
    }
    Binding { target: list.footerItem; property: "host"; value: sheet; when: list.footerItem !== null }
    Binding { target: list.footerItem; property: "canAdd"; value: sheet.canAdd; when: list.footerItem !== null }
    Binding { target: list.footerItem; property: "typed"; value: sheet.typed; when: list.footerItem !== null }
    Binding { target: list.footerItem; property: "rev"; value: sheet.rev; when: list.footerItem !== null }
}

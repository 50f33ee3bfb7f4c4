import QtQuick
import Morvelta

// The stock search of the part picker: a search field, a thin progress bar while a search
// runs, and the matching parts; a tap, or Up / Down from the field and Enter, closes the sheet
// with the part.
Item {
    id: sheet
    objectName: "partSearchSheet"
    property PartSearchController controller: null
    readonly property bool busy: controller ? controller.loading : false

    implicitHeight: Window.height * 0.78

    Component.onCompleted: {
        if (controller)
            controller.start()
        search.editor.forceActiveFocus()
    }
    Component.onDestruction: if (controller) controller.close()

    ResultCursor {
        id: cursor
        view: list
        onPicked: index => { if (sheet.controller) AppNav.close(sheet, sheet.controller.itemAt(index)) }
    }

    Column {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top }
        KitText {
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            text: AppTranslations.t("repair.add_part", AppTranslations.revision)
            font.pixelSize: 17
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Item { width: 1; height: 10 }
        SearchField {
            id: search
            objectName: "partSearchField"
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            debounced: false
            results: cursor
            hint: AppTranslations.t("repair.part_search", AppTranslations.revision)
            onEdited: text => { if (sheet.controller) sheet.controller.edit(text) }
        }
        Item { width: 1; height: 6 }
        // A 2 px running bar while a search is on its way, a 2 px gap otherwise.
        Item {
            id: progress
            objectName: "partSearchProgress"
            anchors.left: parent.left
            anchors.leftMargin: 16
            width: parent.width - 32
            height: 2
            clip: true
            Rectangle {
                anchors.fill: parent
                visible: sheet.busy
                color: AppColors.alpha(AppColors.brand, 0.15)
            }
            Rectangle {
                id: runner
                visible: sheet.busy
                width: parent.width * 0.3
                height: 2
                radius: 1
                color: AppColors.brand
                NumberAnimation on x {
                    from: -runner.width
                    to: runner.parent.width
                    duration: 900
                    loops: Animation.Infinite
                    running: sheet.busy && progress.OnScreen.seen
                }
            }
        }
        Item { width: 1; height: 6 }
    }

    ListView {
        id: list
        objectName: "partList"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        bottomMargin: 16
        spacing: 2
        clip: true
        visible: sheet.controller ? sheet.controller.showList : false
        // A row closes the sheet (the list's parent) with its item.
        model: sheet.controller ? sheet.controller.rows : []
        boundsBehavior: Flickable.StopAtBounds
        highlight: ResultRing {}
        highlightMoveDuration: 0
        delegate: Rectangle {
            id: row
            required property int index
            required property partSearchRow modelData
            objectName: "partRow_" + index
            width: ListView.view.width
            height: Math.max(62, texts.implicitHeight + 20)
            radius: 14
            color: hover.hovered ? AppColors.surfaceAlt : "transparent"

            HoverHandler { id: hover }

            Rectangle {
                id: badge
                width: 40
                height: 40
                radius: 12
                color: AppColors.brandSoft
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                IconGlyph {
                    anchors.centerIn: parent
                    icon: "\ue390"
                    size: 20
                    color: AppColors.brand
                }
            }
            Column {
                id: texts
                anchors {
                    left: badge.right; leftMargin: 12
                    right: cost.left; rightMargin: cost.visible ? 12 : 0
                    verticalCenter: parent.verticalCenter
                }
                KitText {
                    width: parent.width
                    text: row.modelData.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                KitText {
                    width: parent.width
                    text: row.modelData.subtitle
                    color: AppColors.muted
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }
            }
            KitText {
                id: cost
                objectName: "partCost_" + row.index
                visible: row.modelData.cost.length > 0
                width: visible ? implicitWidth : 0
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: row.modelData.cost
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: AppNav.close(row.ListView.view.parent, row.modelData.item)
            }
        }
    }

    Column {
        objectName: "partSearchEmpty"
        anchors { horizontalCenter: parent.horizontalCenter; top: top.bottom; topMargin: 48 }
        visible: !list.visible
        spacing: 10
        IconGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "\ue390"
            size: 40
            color: AppColors.hint
        }
        KitText {
            objectName: "partSearchEmptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppTranslations.t(sheet.controller ? sheet.controller.emptyKey : "repair.no_parts_found",
                                    AppTranslations.revision)
            color: AppColors.muted
        }
    }
}

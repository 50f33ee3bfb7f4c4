import QtQuick
import Morvelta

// The sale's customer: search by name or phone as you type, tap a row; owners and cashiers
// may add a new customer. Closes with the customer record, nothing when dismissed.
Item {
    id: sheet
    objectName: "customerPickSheet"
    readonly property int rev: AppTranslations.revision

    implicitHeight: column.implicitHeight + 28

    CustomerPickState {
        id: state
        onPicked: record => SheetHost.close(sheet, record)
    }

    // Up and Down from the search field move through the rows, Enter picks one.
    ResultCursor {
        id: cursor
        view: list
        onPicked: index => SheetHost.close(sheet, state.rows[index])
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 20
        width: sheet.width - 40
        spacing: 10

        KitText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("pos.pick_client", sheet.rev)
            font.pixelSize: 17
            font.weight: Font.Bold
        }
        AppTextField {
            id: field
            objectName: "pickSearch"
            width: parent.width
            hint: AppTranslations.t("pos.client_search", sheet.rev)
            icon: KitGlyphs.search
            autofocus: true
            results: cursor
            onEdited: text => state.search(text)
        }
        Item {
            width: parent.width
            height: 3
            Rectangle {
                id: track
                objectName: "pickBusy"
                visible: state.busy
                anchors.fill: parent
                radius: 1.5
                color: AppColors.alpha(AppColors.brand, 0.15)
                clip: true
                Rectangle {
                    width: parent.width / 3
                    height: parent.height
                    radius: 1.5
                    color: AppColors.brand
                    NumberAnimation on x {
                        from: -track.width / 3
                        to: track.width
                        duration: 900
                        loops: Animation.Infinite
                        running: track.OnScreen.seen
                    }
                }
            }
        }
        ListView {
            id: list
            objectName: "pickRows"
            width: parent.width
            height: Math.min(contentHeight, (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.4)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: state.rows
            highlight: ResultRing {}
            highlightMoveDuration: 0
            delegate: Item {
                id: row
                objectName: "pickRow"
                required property saleClient modelData
                width: ListView.view.width
                height: 58
                Row {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 4 }
                    spacing: 12
                    CustomerAvatar {
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.name
                        diameter: 38
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 50
                        KitText {
                            width: parent.width
                            text: row.modelData.name
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        KitText {
                            text: row.modelData.phone
                            color: AppColors.muted
                            font.pixelSize: 12
                        }
                    }
                }
                Pressable { tap: function () { SheetHost.close(sheet, row.modelData) } }
            }
        }
        AppButton {
            objectName: "pickNew"
            visible: state.canAdd
            kind: "ghost"
            compact: true
            icon: PosGlyphs.userPlus
            label: AppTranslations.t("pos.new_client", sheet.rev)
            action: function () { state.addNew(field.text) }
        }
    }
}

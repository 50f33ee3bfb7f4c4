import QtQuick
import Morvelta

// The suggested links: one tick row per preset (those already on the board ticked and
// locked); "Add selected" closes with the ticked identifiers.
Item {
    id: sheet
    objectName: "linkPresetsSheet"
    property var presets: []
    readonly property alias picks: picks

    implicitHeight: Math.min(head.implicitHeight + list.contentHeight + 100,
                             (Window.height > 0 ? Window.height : 800) * 0.85)

    LinkPresetPicks {
        id: picks
        presets: sheet.presets
    }

    Column {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20 }
        spacing: 4
        KitText {
            width: parent.width
            text: AppTranslations.t("links.presets", AppTranslations.revision)
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        KitText {
            width: parent.width
            text: AppTranslations.t("links.presets_d", AppTranslations.revision)
            color: AppColors.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            bottomPadding: 6
        }
    }

    ListView {
        id: list
        objectName: "presetList"
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: addButton.top; leftMargin: 14; rightMargin: 14; bottomMargin: 10 }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Each preset carries the picks' answers about it.
        model: sheet.presets.map(p => ({ preset: p, subtitle: () => picks.subtitle(p, AppTranslations.revision),
                                         locked: () => picks.locked(p), ticked: () => picks.ticked(p, picks.revision),
                                         toggle: () => picks.toggle(p) }))
        delegate: TickRow {
            required property var modelData
            objectName: "preset:" + modelData.preset.id
            width: ListView.view ? ListView.view.width : 0
            text: modelData.preset.title
            subtitle: modelData.subtitle()
            locked: modelData.locked()
            checked: modelData.ticked()
            onToggled: modelData.toggle()
        }
    }

    AppButton {
        id: addButton
        objectName: "presetsAdd"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 20 }
        expand: true
        icon: KitGlyphs.plus
        label: AppTranslations.t("links.presets_add", AppTranslations.revision)
        action: picks.picked.length > 0 ? function () { AppNav.close(sheet, picks.picked) } : null
    }
}

import QtQuick
import Morvelta

// The search box: a search icon, one line with Latin digits, and a clear button while
// `showClear`. `edited` follows every keystroke and `submitted` is Enter; `search` fires
// 380 ms after the last keystroke with the trimmed text when it changed, and at once on
// Enter (turn `debounced` off when the owner keeps its own quiet period). With `results`, Up
// and Down move through the results listed under the box and Enter picks the highlighted one.
Item {
    id: box
    property string text
    property string hint: AppTranslations.t("common.search", AppTranslations.revision)
    property bool showClear: false
    property bool debounced: true
    property alias applied: debounce.applied
    property alias delay: debounce.delay
    readonly property Item editor: input
    property ResultCursor results: null

    signal edited(string text)
    signal submitted(string text)
    signal search(string text)
    signal cleared()

    implicitWidth: 280
    implicitHeight: 48

    SearchDebounce {
        id: debounce
        onSearch: text => box.search(text)
    }

    onTextChanged: if (input.text !== text) input.text = text

    Rectangle {
        anchors.fill: parent
        radius: AppTheme.fieldRadius
        color: AppColors.surface
        border.width: input.activeFocus ? AppTheme.fieldBorderFocused : AppTheme.fieldBorder
        border.color: input.activeFocus ? AppColors.brand : AppColors.line
    }

    IconGlyph {
        id: searchIcon
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        icon: KitGlyphs.search
        size: 20
        color: AppColors.hint
    }

    TextInput {
        id: input
        objectName: "searchInput"
        anchors {
            left: searchIcon.right; leftMargin: 10
            right: clear.visible ? clear.left : parent.right; rightMargin: 10
            verticalCenter: parent.verticalCenter
        }
        clip: true
        color: AppColors.ink
        selectionColor: AppColors.alpha(AppColors.brand, 0.25)
        font.family: AppTheme.fontFamily
        font.pixelSize: 15
        horizontalAlignment: TextInput.AlignLeft
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (box.results && box.results.key(event.key, event.modifiers))
                event.accepted = true
        }
        onTextEdited: {
            if (box.results)
                box.results.reset()
            const f = Kit.filterField(false, [], text, cursorPosition)
            if (f.text !== text) {
                text = f.text
                cursorPosition = f.cursor
            }
            box.text = f.text
            box.edited(f.text)
            if (box.debounced)
                debounce.edit(f.text)
        }
        onAccepted: {
            box.submitted(text)
            if (box.debounced)
                debounce.submit(text)
        }

        KitText {
            anchors.fill: parent
            visible: input.text.length === 0
            text: box.hint
            color: AppColors.hint
            font.pixelSize: 15
            elide: Text.ElideRight
        }
    }

    Item {
        id: clear
        objectName: "searchClear"
        visible: box.showClear
        width: 36
        height: 36
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        IconGlyph {
            anchors.centerIn: parent
            icon: KitGlyphs.close
            size: 18
            color: AppColors.muted
        }
        HoverHandler { id: clearHover }
        KitToolTip {
            shown: clearHover.hovered
            text: AppTranslations.t("common.clear", AppTranslations.revision)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                input.text = ""
                box.text = ""
                if (box.debounced)
                    debounce.clear()
                box.cleared()
            }
        }
    }
}

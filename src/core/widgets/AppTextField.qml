import QtQuick
import Morvelta

// The labelled input. Digits typed in Arabic-Indic or Persian become Latin in every field
// but a password, which keeps exactly what was typed. `formatters` are further filters by
// name (Kit.moneyFormatters for amounts). `validator` (text -> error text or nothing) runs
// on validate(); `errorText` shows a message from the service or the form. An amount field
// says first when its amount is too large (the form refuses it, whatever else it says).
Column {
    id: field
    property string text
    property string label
    property string hint
    property string icon: ""
    property var validator: null
    // "text", "number", "phone", "email", "multiline"
    property string keyboardType: "text"
    property bool password: false
    property string errorText
    property bool ltr: false
    property int maxLines: 1
    property string prefixText
    property var formatters: []
    property bool optional: false
    property bool autofocus: false
    property alias suffix: suffixHolder.data
    property var autofillHints: []
    // A search field's results: Up and Down move through them, Enter picks one.
    property ResultCursor results: null
    // "next": Enter also moves the focus on to the next stop of the Tab chain.
    property string inputAction: ""
    // The most characters the field holds (every key lays the whole text out again); 0: no
    // limit of its own.
    property int maxLength: Kit.maxChars(multiLine)

    property bool hidden: password
    // The editor as the text item it is (FieldLineEditor or FieldMultiEditor).
    readonly property var _text: input.item
    readonly property Item editor: _text
    readonly property bool focused: editor ? editor.activeFocus : false
    property string validationError
    // The editor's size: between the prefix and the suffix, the box's full height.
    readonly property real _editorWidth: Math.max(0, box.width - (prefix.visibleChildren.length > 0 ? prefix.width + 22 : 16)
                                                   - suffixArea.width - 16)
    readonly property real _editorHeight: box.height
    // An amount field (with the "money" filter) tells when its amount is beyond the largest.
    readonly property bool _money: formatters ? formatters.indexOf("money") >= 0 : false
    readonly property string amountError: _money ? Kit.moneyError(text, AppTranslations.revision) : ""
    readonly property string shownError: amountError.length > 0 ? amountError
                                       : errorText.length > 0 ? errorText : validationError
    readonly property bool multiLine: !password && (maxLines > 1 || keyboardType === "multiline")

    signal submitted(string text)
    signal edited(string text)

    // Runs the validator; true when the text is valid.
    function validate() {
        const message = typeof validator === "function" ? validator(text) : null
        validationError = message ? message : ""
        return validationError.length === 0
    }
    function focusInput() {
        if (field.editor)
            field.editor.forceActiveFocus()
    }
    // Tab and Shift+Tab leave the field for the next or previous stop; nothing is typed.
    function _moveFocus(event, forward) {
        event.accepted = true
        const next = field.editor ? field.editor.nextItemInFocusChain(forward) : null
        if (next && next !== field.editor)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    function _accepted() {
        field.submitted(field.text)
        if (field.inputAction === "next" && field.focused)
            field._moveFocus({}, true)
    }

    // The filters of this field applied after every edit by the user. The owner's binding of
    // `text` brings the new text back, so that binding stays and text set later from outside
    // still reaches the editor. A field whose text nobody holds as typed (no binding, or an
    // owner that trims it) takes the typed text itself.
    function _edited(raw, cursor) {
        if (field.results)
            field.results.reset()
        const f = Kit.filterField(password, formatters, raw, cursor, field.maxLength)
        if (f.text !== raw && field._text) {
            field._text.text = f.text
            field._text.cursorPosition = f.cursor
        }
        const before = field.text
        if (before !== f.text) {
            field.edited(f.text)
            if (field.text !== f.text)
                field.text = f.text
        }
    }

    spacing: 6
    width: parent ? parent.width : 280

    Row {
        objectName: "fieldLabelRow"
        visible: field.label.length > 0
        width: parent.width
        leftPadding: 4
        rightPadding: 4
        spacing: 6
        KitText {
            text: field.label
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Rectangle {
            visible: field.optional
            anchors.verticalCenter: parent.verticalCenter
            radius: 99
            color: AppColors.surfaceAlt
            width: optionalText.implicitWidth + 16
            height: optionalText.implicitHeight + 2
            KitText {
                id: optionalText
                anchors.centerIn: parent
                text: AppTranslations.t("common.optional", AppTranslations.revision)
                font.pixelSize: 11
                color: AppColors.muted
            }
        }
    }

    Item {
        id: box
        width: parent.width
        height: field.multiLine && field._text
                ? Math.max(52, Math.min(field._text.contentHeight, field.maxLines * field._text.font.pixelSize * 1.4) + 30)
                : 52

        // The focus glow: a 4 px ring of brand green at 12 %.
        Rectangle {
            anchors.fill: parent
            anchors.margins: field.focused ? -4 : 0
            radius: 14 + (field.focused ? 4 : 0)
            color: field.focused ? AppColors.alpha(AppColors.brand, 0.12) : "transparent"
            Behavior on anchors.margins { NumberAnimation { duration: 280 } }
        }

        Rectangle {
            id: frame
            objectName: "fieldFrame"
            anchors.fill: parent
            radius: AppTheme.fieldRadius
            color: AppColors.surface
            opacity: field.enabled ? 1 : 0.6
            border.width: field.focused ? AppTheme.fieldBorderFocused : AppTheme.fieldBorder
            border.color: field.shownError.length > 0 ? AppColors.danger
                        : field.focused ? AppColors.brand : AppColors.line
        }

        Row {
            id: prefix
            anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
            spacing: 8
            Item {
                visible: field.icon.length > 0
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                IconGlyph {
                    anchors.fill: parent
                    icon: field.icon
                    color: AppColors.hint
                    opacity: field.focused ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 160 } }
                }
                IconGlyph {
                    anchors.fill: parent
                    icon: field.icon
                    color: AppColors.brand
                    opacity: field.focused ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 160 } }
                }
            }
            KitText {
                visible: field.prefixText.length > 0
                text: field.prefixText
                color: AppColors.muted
                font.pixelSize: 16
                font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Item {
            id: suffixArea
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            width: field.password ? 32 : suffixHolder.childrenRect.width
            height: parent.height

            Item {
                id: suffixHolder
                visible: !field.password
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
            Item {
                objectName: "passwordEye"
                visible: field.password
                width: 32
                height: 32
                anchors.centerIn: parent
                IconGlyph {
                    anchors.centerIn: parent
                    icon: field.hidden ? KitGlyphs.eye : KitGlyphs.eyeSlash
                    size: 20
                    color: AppColors.muted
                    mirror: false
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: field.hidden = !field.hidden
                }
            }
        }

        // Placed, not stretched: the editor takes its size from the field (_editorWidth,
        // _editorHeight). A loader stretched by anchors reads its editor's natural width, and a
        // several-line editor then lays its whole text out once more on every key.
        Loader {
            id: input
            anchors {
                left: prefix.visibleChildren.length > 0 ? prefix.right : parent.left
                leftMargin: prefix.visibleChildren.length > 0 ? 8 : 16
                top: parent.top
            }
        }

        KitText {
            objectName: "fieldHint"
            anchors.fill: input
            anchors.topMargin: field.multiLine ? 15 : 0
            verticalAlignment: field.multiLine ? Text.AlignTop : Text.AlignVCenter
            visible: field.text.length === 0
            text: field.hint
            color: AppColors.hint
            font.pixelSize: 14
            elide: Text.ElideRight
            // Left-to-right fields keep their hint on the left in every language.
            horizontalAlignment: field.ltr && AppTranslations.rtl ? Text.AlignRight : Text.AlignLeft
        }
    }

    // The part of a text the editor shows: all of it up to the field's limit.
    function _held(t) { return maxLength > 0 && t.length > maxLength ? t.slice(0, maxLength) : t }
    // Text set from outside reaches the editor.
    onTextChanged: if (_text && _text.text !== _held(text)) _text.text = _held(text)
    // The editor for one line or several, made again when that changes.
    function _loadEditor() {
        input.setSource(multiLine ? "FieldMultiEditor.qml" : "FieldLineEditor.qml", { field: field })
    }
    onMultiLineChanged: _loadEditor()
    Component.onCompleted: _loadEditor()

    KitText {
        objectName: "fieldError"
        visible: field.shownError.length > 0
        width: parent.width
        leftPadding: 12
        rightPadding: 12
        text: field.shownError
        color: AppColors.danger
        font.pixelSize: 12
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}

import QtQuick
import Morvelta

// The invoice finder (shell section "/invoices"): the two kinds of invoice, the search
// (after a short pause, at once when cleared) and the results, each opening the invoice.
PageScaffold {
    id: page
    objectName: "invoicesPage"
    readonly property alias controller: c
    readonly property int rev: AppTranslations.revision

    title: AppTranslations.t("nav.invoices", rev)
    showBack: false
    scrollable: true
    maxWidth: 900
    refresh: function () { c.search() }
    openFocus: invoicesSearch.editor

    InvoicesController {
        id: c
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    ResultCursor {
        id: cursor
        view: invoiceRows
        onPicked: index => cursor.activate(index)
    }

    component TypeCard: Rectangle {
        id: card
        property string type
        property string icon
        property InvoicesController controller
        property int rev
        readonly property bool chosen: controller !== null && controller.type === type
        height: Math.max(96, cardText.implicitHeight + 28)
        radius: 20
        color: chosen ? AppColors.brand : AppColors.surface
        border.width: chosen ? 0 : 1
        border.color: AppColors.line
        Pressable { tap: function () { card.controller.setType(card.type) } }
        IconGlyph {
            id: cardIcon
            anchors { left: parent.left; leftMargin: 14; top: parent.top; topMargin: 14 }
            icon: card.icon
            size: 22
            color: card.chosen ? "#FFFFFF" : AppColors.brand
        }
        Column {
            id: cardText
            anchors { left: cardIcon.right; leftMargin: 10; right: parent.right; rightMargin: 14; top: parent.top; topMargin: 14 }
            spacing: 4
            KitText {
                width: parent.width
                text: AppTranslations.t("invoices.type_" + card.type, card.rev)
                color: card.chosen ? "#FFFFFF" : AppColors.ink
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            KitText {
                width: parent.width
                text: AppTranslations.t("invoices.type_" + card.type + "_desc", card.rev)
                color: card.chosen ? Qt.rgba(1, 1, 1, 0.75) : AppColors.muted
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    Column {
        id: body
        width: page.bodyWidth
        spacing: 12

        Row {
            width: parent.width
            spacing: 12
            TypeCard { objectName: "typeRepair"; type: "repair"; controller: c; rev: page.rev; icon: KitGlyphs.wrench; width: (body.width - 12) / 2 }
            TypeCard { objectName: "typeSale"; type: "sale"; controller: c; rev: page.rev; icon: KitGlyphs.receipt; width: (body.width - 12) / 2 }
        }

        SearchField {
            id: invoicesSearch
            objectName: "invoicesSearch"
            width: parent.width
            hint: AppTranslations.t("invoices.search", page.rev)
            debounced: false
            results: cursor
            text: c.text
            showClear: c.text.length > 0
            onEdited: t => c.onTextChanged(t)
            onCleared: c.clear()
        }

        Item {
            width: parent.width
            height: 3
            Rectangle {
                objectName: "invoicesBusy"
                visible: c.busy
                anchors.fill: parent
                radius: 2
                color: AppColors.alpha(AppColors.brand, 0.35)
            }
        }

        SkeletonList {
            visible: !c.hasRows && !c.hasError
            width: parent.width
            count: 5
            rowHeight: 64
        }
        ErrorView {
            objectName: "invoicesError"
            visible: c.hasError && c.rows.length === 0
            width: parent.width
            height: 360
            error: c.error
            retry: function () { c.search() }
        }
        EmptyView {
            objectName: "invoicesEmpty"
            visible: c.hasRows && c.rows.length === 0 && !c.hasError
            width: parent.width
            icon: KitGlyphs.receipt
            title: AppTranslations.t("common.no_results", page.rev)
        }
        ListView {
            id: invoiceRows
            objectName: "invoiceRows"
            visible: count > 0
            width: parent.width
            height: contentHeight
            interactive: false
            spacing: 12
            highlight: ResultRing { radius: 18 }
            highlightMoveDuration: 0
            model: c.rows
            delegate: AppCard {
                id: rowCard
                objectName: "invoiceRow"
                required property invoiceHit modelData
                required property int index
                width: parent ? parent.width : 0
                inset: 12
                radius: 18
                implicitHeight: Math.max(44, label.implicitHeight) + 2 * inset
                tap: function () { c.open(rowCard.index) }
                Rectangle {
                    id: badge
                    width: 44
                    height: 44
                    radius: 14
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    color: AppColors.alpha(AppColors.brand, 0.10)
                    IconGlyph { anchors.centerIn: parent; icon: KitGlyphs.receipt; color: AppColors.brand }
                }
                KitText {
                    id: label
                    anchors { left: badge.right; leftMargin: 12; right: amount.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    text: rowCard.modelData.label
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    id: amount
                    objectName: "invoiceAmount"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: "\u200E" + (rowCard.modelData.amount) + "\u200E"
                    font.pixelSize: 14
                    font.weight: Font.ExtraBold
                }
                Enter { index: rowCard.index < 12 ? rowCard.index + 1 : 0; target: rowCard }
            }
        }
    }
}

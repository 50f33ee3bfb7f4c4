import QtQuick
import Morvelta

// "WhatsApp templates" ("/settings/templates"): the shop's message templates, each card
// opening its form sheet, with a delete that asks first; "Add" opens an empty form. The
// service fills the tokens when it prepares a ticket's messages.
PageScaffold {
    id: page
    objectName: "templatesSettingsPage"
    readonly property int rev: AppTranslations.revision

    title: tr("set.templates")
    subtitle: tr("set.templates_sub")
    scrollable: true
    maxWidth: 820
    refresh: function () { ctl.load() }

    function tr(key) { return AppTranslations.t(key, page.rev) }

    TemplatesSettingsController {
        id: ctl
        Component.onCompleted: start()
        Component.onDestruction: close()
    }

    actions: AppButton {
        objectName: "templatesAdd"
        visible: ctl.hasReply
        compact: true
        kind: "primary"
        icon: KitGlyphs.plus
        label: page.tr("common.add")
        action: function () { ctl.openForm() }
    }

    Item {
        width: page.bodyWidth
        height: ctl.hasReply ? (ctl.templates.length === 0 ? empty.height : list.height)
                             : (ctl.showError ? 420 : skeleton.height)

        SkeletonList {
            id: skeleton
            objectName: "templatesSkeleton"
            width: parent.width
            visible: ctl.showPlaceholder
            count: 4
            rowHeight: 90
        }
        ErrorView {
            objectName: "templatesError"
            width: parent.width
            height: 420
            visible: ctl.showError
            error: ctl.error
            retry: function () { ctl.load() }
        }
        EmptyView {
            id: empty
            objectName: "templatesEmpty"
            visible: ctl.hasReply && ctl.templates.length === 0
            width: parent.width
            height: 360
            icon: "\ue16e"
            title: page.tr("set.no_templates")
            message: page.tr("set.no_templates_text")
            actionLabel: page.tr("common.add")
            action: function () { ctl.openForm() }
        }

        Column {
            id: list
            visible: ctl.hasReply && ctl.templates.length > 0
            width: parent.width
            spacing: 10
            Repeater {
                model: ctl.templates
                delegate: AppCard {
                    id: card
                    required property messageTemplate modelData
                    required property int index
                    objectName: "template:" + index
                    width: parent ? parent.width : 0
                    height: cardColumn.height + 2 * inset
                    inset: 16
                    tap: function () { ctl.openForm(card.modelData) }
                    Enter { index: card.index; target: card }
                    Column {
                        id: cardColumn
                        width: parent.width
                        spacing: 10
                        Item {
                            width: parent.width
                            height: 34
                            IconGlyph {
                                id: chatIcon
                                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                icon: "\ue16e"
                                size: 20
                                mirror: false
                                color: AppColors.success
                            }
                            KitText {
                                objectName: "templateTitle"
                                anchors { left: chatIcon.right; leftMargin: 10; right: trash.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                text: card.modelData.title
                                font.pixelSize: 15
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            TrashButton {
                                id: trash
                                objectName: "templateDelete"
                                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                action: function () { ctl.remove(card.index) }
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: bodyText.implicitHeight + 20
                            radius: 12
                            color: AppColors.alpha(AppColors.success, 0.07)
                            KitText {
                                id: bodyText
                                objectName: "templateBody"
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                y: 10
                                width: parent.width - 24
                                text: card.modelData.body
                                color: AppColors.ink
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}

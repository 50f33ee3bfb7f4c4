import QtQuick
import Morvelta

// The stock movements of one item (shell route "/parts/log", the item as argument).
PageScaffold {
    id: page
    objectName: "partLogPage"
    property var part: ({})
    readonly property int rev: AppTranslations.revision

    title: log.part.name
    subtitle: AppTranslations.t("parts.history", rev)
    scrollable: true
    maxWidth: 720
    refresh: function () { log.load() }

    PartLogController {
        id: log
        record: page.part || ({})
    }

    Column {
        width: parent ? parent.width : 400
        spacing: 10

        SkeletonList {
            visible: !log.loaded && !log.error
            width: parent.width
            count: 6
        }
        ErrorView {
            objectName: "partLogError"
            visible: !log.loaded && !!log.error
            width: parent.width
            height: 360
            error: log.error || null
            retry: function () { log.load() }
        }
        EmptyView {
            objectName: "partLogEmpty"
            visible: log.loaded && log.rows.length === 0
            width: parent.width
            title: AppTranslations.t("parts.no_history", page.rev)
        }
        Repeater {
            model: log.rows
            delegate: AppCard {
                id: row
                required property partLogRow modelData
                required property int index
                objectName: "partLogRow"
                width: parent ? parent.width : 400
                inset: 14
                readonly property color tone: modelData.positive ? AppColors.success : AppColors.danger
                tap: modelData.repairId > 0 ? function () { log.openRepair(row.modelData.repairId) } : null
                Enter { target: row; index: row.index < 12 ? row.index : 0 }

                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        width: 56
                        height: 44
                        radius: 12
                        color: AppColors.alpha(row.tone, 0.12)
                        anchors.verticalCenter: parent.verticalCenter
                        KitText {
                            anchors.centerIn: parent
                            text: row.modelData.change
                            color: row.tone
                            font.pixelSize: 17
                            font.weight: Font.ExtraBold
                            LayoutMirroring.enabled: false
                        }
                    }
                    Column {
                        width: parent.width - 68
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        KitText { width: parent.width; text: row.modelData.reason; font.weight: Font.Bold; elide: Text.ElideRight }
                        KitText {
                            width: parent.width
                            visible: row.modelData.note.length > 0
                            text: row.modelData.note
                            font.pixelSize: 12
                            wrapMode: Text.WordWrap
                        }
                        KitText {
                            width: parent.width
                            text: row.modelData.meta
                            font.pixelSize: 12
                            color: AppColors.muted
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}

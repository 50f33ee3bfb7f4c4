import QtQuick
import Morvelta

// The device and its fault: the fault text, then one row per value the ticket holds (fault
// type, serial, password hidden until revealed, unlock pattern, accessories, plate, VIN,
// mileage, notes).
AppCard {
    id: card
    objectName: "detailDeviceCard"
    property repairTicket ticket
    property int rev: 0
    // The password reveal; kept by the screen.
    property bool revealed: false
    signal toggleReveal()

    readonly property string problem: ticket.problem

    width: parent ? parent.width : 0
    radius: 22

    Column {
        width: parent.width

        SectionTitle {
            title: AppTranslations.t("repair.device_problem", card.rev)
            icon: RepairDetailGlyphs.wrench
        }

        Item { width: 1; height: 14 }

        Rectangle {
            width: parent.width
            height: problemText.height + 24
            radius: 14
            color: AppColors.canvas
            border.width: 1
            border.color: AppColors.line
            TextEdit {
                id: problemText
                objectName: "deviceProblem"
                anchors.left: parent.left
                anchors.leftMargin: 14
                y: 12
                width: parent.width - 28
                readOnly: true
                selectByMouse: card.problem.length > 0
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.RichText
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                color: card.problem.length > 0 ? AppColors.ink : AppColors.hint
                selectionColor: AppColors.alpha(AppColors.brand, 0.25)
                selectedTextColor: AppColors.ink
                // Mirrored with the layout.
                horizontalAlignment: TextEdit.AlignLeft
                text: RepairDetailView.paragraph(card.problem.length > 0
                                                 ? card.problem
                                                 : AppTranslations.t("repair.no_problem", card.rev), 1.55)
            }
        }

        Repeater {
            // Each row carries its entry and the card's reveal of the password.
            model: RepairDetailView.deviceRows(card.ticket, card.rev).map(r => ({
                entry: r,
                revealed: () => card.revealed,
                toggle: () => card.toggleReveal()
            }))

            Item {
                id: row
                required property var modelData
                readonly property repairDeviceRow entry: modelData.entry
                readonly property string kind: entry.kind
                objectName: "deviceRow_" + entry.key
                width: parent ? parent.width : 0
                height: 12 + Math.max(20, value.height, rowLabel.height)

                IconGlyph {
                    id: rowIcon
                    anchors.left: parent.left
                    y: 12
                    icon: RepairDetailGlyphs.row(row.entry.key)
                    size: 18
                    color: AppColors.hint
                }
                KitText {
                    id: rowLabel
                    anchors.left: rowIcon.right
                    anchors.leftMargin: 8
                    y: 12
                    width: 110
                    text: row.entry.label
                    color: AppColors.muted
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                }
                Item {
                    id: value
                    anchors.left: rowLabel.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    y: 12
                    height: row.kind === "pattern" ? 84
                            : row.kind === "chips" ? chips.height : valueText.height

                    TextEdit {
                        id: valueText
                        objectName: "deviceValue"
                        visible: row.kind === "text" || row.kind === "ltr" || row.kind === "pass"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.rightMargin: row.kind === "pass" ? 30 : 0
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppColors.ink
                        selectionColor: AppColors.alpha(AppColors.brand, 0.25)
                        selectedTextColor: AppColors.ink
                        horizontalAlignment: TextEdit.AlignLeft
                        text: row.kind === "pass"
                              ? (row.modelData.revealed() ? RepairDetailView.ltr(row.entry.value) : "••••••")
                              : row.kind === "ltr" ? RepairDetailView.ltr(row.entry.value) : row.entry.value
                    }
                    IconGlyph {
                        id: revealGlyph
                        objectName: "passReveal"
                        visible: row.kind === "pass"
                        anchors.right: parent.right
                        anchors.verticalCenter: valueText.verticalCenter
                        icon: row.modelData.revealed() ? RepairDetailGlyphs.eyeSlash : RepairDetailGlyphs.eye
                        size: 20
                        mirror: false
                        color: AppColors.brand
                        HoverHandler { id: revealHover }
                        KitToolTip {
                            shown: revealHover.hovered
                            text: AppTranslations.t(revealGlyph.icon === RepairDetailGlyphs.eyeSlash ? "common.hide_password"
                                                                                       : "common.show_password",
                                                    AppTranslations.revision)
                        }
                        Pressable {
                            anchors.margins: -8
                            tap: function () { row.modelData.toggle() }
                        }
                    }
                    PatternView {
                        objectName: "devicePattern"
                        visible: row.kind === "pattern"
                        anchors.left: parent.left
                        width: 84
                        height: 84
                        value: row.kind === "pattern" ? row.entry.value : ""
                        color: AppColors.brand
                        dotColor: AppColors.muted
                        ringColor: AppColors.lime
                    }
                    Flow {
                        id: chips
                        visible: row.kind === "chips"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 6
                        Repeater {
                            model: row.kind === "chips" ? row.entry.chips : []
                            Rectangle {
                                id: chip
                                required property string modelData
                                width: chipText.implicitWidth + 20
                                height: 26
                                radius: 13
                                color: AppColors.brandSoft
                                KitText {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: chip.modelData
                                    color: AppColors.brand
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

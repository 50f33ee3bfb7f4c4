import QtQuick
import Morvelta

// The top of the repair detail: the device and the tracking number on a dark green card
// with a glow in the status colour, the ticket's key facts as pills, and the status,
// message and print actions.
Rectangle {
    id: hero
    objectName: "detailHero"
    property RepairDetailController controller
    property int rev: 0
    readonly property repairTicket ticket: controller ? controller.repair : RepairDetailView.emptyTicket
    readonly property string status: controller ? controller.status : "pending"
    readonly property color tone: AppColors.status(status, ThemeService.revision)
    readonly property var pills: RepairDetailView.heroPills(ticket, rev)
    readonly property var actions: RepairDetailView.heroActions(controller ? controller.canEdit : false, rev)

    width: parent ? parent.width : 0
    height: content.height + 40
    radius: 26
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Qt.lighter(AppColors.night, 1.3) }
        GradientStop { position: 1; color: AppColors.nightDeep }
    }

    KitShadow {}

    HeroGlow {
        anchors.fill: parent
        color: hero.tone
        cornerRadius: hero.radius
        glowSize: 180
        outside: 40
        mirrored: hero.LayoutMirroring.enabled
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.leftMargin: 20
        y: 20
        width: parent.width - 40

        // Device and tracking number.
        Item {
            width: parent.width
            height: Math.max(52, titles.height)

            Rectangle {
                id: tile
                width: 52
                height: 52
                radius: 16
                anchors.left: parent.left
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                border.color: AppColors.glass
                IconGlyph {
                    anchors.centerIn: parent
                    icon: RepairDetailGlyphs.device
                    size: 26
                    mirror: false
                    color: AppColors.lime
                }
            }
            Column {
                id: titles
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                KitText {
                    objectName: "heroDevice"
                    width: parent.width
                    text: hero.controller ? RepairDetailView.deviceTitle(hero.ticket) : ""
                    color: "#FFFFFF"
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                // The tracking number reads left to right in every language: the copy icon
                // always follows it on the right.
                Item {
                    anchors.left: parent.left
                    width: trackRow.width
                    height: trackRow.height
                    Item {
                        id: trackRow
                        objectName: "heroTrack"
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        width: trackText.implicitWidth + 6 + 15
                        height: Math.max(trackText.implicitHeight, 15)
                        KitText {
                            id: trackText
                            objectName: "heroTrackText"
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: RepairDetailView.title(hero.ticket, true, hero.rev)
                            color: AppColors.lime
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        IconGlyph {
                            x: trackText.implicitWidth + 6
                            anchors.verticalCenter: parent.verticalCenter
                            icon: RepairDetailGlyphs.copy
                            size: 15
                            mirror: false
                            color: AppColors.lime
                            opacity: 0.85
                        }
                    }
                    Pressable {
                        objectName: "heroCopyTrack"
                        tap: function () { hero.controller.copyTrack() }
                    }
                }
            }
        }

        Item { width: 1; height: 16 }

        Flow {
            id: pillFlow
            objectName: "heroPills"
            width: parent.width
            spacing: 8
            Repeater {
                // Each pill carries its entry and, for a claim, the opening of its ticket.
                model: hero.pills.map(p => ({ entry: p, open: () => hero.controller.openTicket(p.target) }))
                RepairHeroPill {
                    id: pill
                    required property var modelData
                    objectName: "heroPill_" + modelData.entry.kind
                    entry: modelData.entry
                    maxWidth: parent ? parent.width : 0
                    tap: modelData.entry.kind === "claim" ? function () { pill.modelData.open() } : null
                }
            }
        }

        Item { width: 1; height: 18 }

        Row {
            id: actionRow
            objectName: "heroActions"
            width: parent.width
            spacing: 8
            Repeater {
                // Each tile carries its action, the share of the row it takes, the status
                // icon and what a tap runs.
                model: hero.actions.map(a => ({
                    entry: a,
                    share: 1 / hero.actions.length,
                    gaps: hero.actions.length - 1,
                    icon: () => a.key === "status" ? AppIcons.status(hero.status)
                          : a.key === "whatsapp" ? RepairDetailGlyphs.whatsapp : RepairDetailGlyphs.printer,
                    run: () => {
                        if (a.key === "status")
                            hero.controller.changeStatus()
                        else if (a.key === "whatsapp")
                            hero.controller.openMessages(hero.status)
                        else
                            hero.controller.print()
                    }
                }))
                RepairHeroAction {
                    id: actionTile
                    required property var modelData
                    objectName: "heroAction_" + modelData.entry.key
                    width: parent ? (parent.width - 8 * modelData.gaps) * modelData.share : 0
                    label: modelData.entry.label
                    primary: modelData.entry.primary
                    icon: modelData.icon()
                    action: function () { actionTile.modelData.run() }
                }
            }
        }
    }
}

import QtQuick
import Morvelta

// The invoice as a paper on screen: the store and the invoice number, the customer billed,
// the line, the totals and the thanks; a voided invoice carries the VOID stamp.
Rectangle {
    id: paper
    objectName: "invoicePaper"
    property paperText p
    property bool voided: false
    readonly property int rev: AppTranslations.revision

    implicitHeight: column.implicitHeight + 48
    radius: 16
    color: "#FFFFFF"
    border.width: 1
    border.color: "#E4E9E7"

    Column {
        id: column
        anchors.left: parent.left
        anchors.leftMargin: 24
        y: 24
        width: parent.width - 48
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(store.implicitHeight, heading.implicitHeight)
            Column {
                id: store
                anchors { left: parent.left; right: heading.left; rightMargin: 12; top: parent.top }
                spacing: 3
                // Through the image loader (its size caps, no session headers), kept at its
                // own shape on the start side.
                RemotePicture {
                    objectName: "paperLogo"
                    visible: loaded
                    source: paper.p.logo
                    radius: 0
                    fit: true
                    height: visible ? 48 : 0
                    width: implicitHeight > 0 ? Math.min(parent.width, 160, implicitWidth * 48 / implicitHeight) : 0
                    anchors.left: parent.left
                }
                KitText {
                    objectName: "paperStore"
                    width: parent.width
                    text: paper.p.storeName
                    color: "#212121"
                    font.pixelSize: 19
                    font.weight: Font.ExtraBold
                    wrapMode: Text.Wrap
                }
                KitText {
                    visible: paper.p.storePhone.length > 0
                    width: parent.width
                    text: "\u200E" + paper.p.storePhone + "\u200E"
                    color: "#616161"
                    font.pixelSize: 12
                }
                KitText {
                    visible: text.length > 0
                    width: parent.width
                    text: paper.p.storeAddress
                    color: "#616161"
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            Column {
                id: heading
                anchors { right: parent.right; top: parent.top }
                spacing: 3
                KitText {
                    anchors.right: parent.right
                    text: AppTranslations.t("invoices.invoice", paper.rev).toUpperCase()
                    color: "#124E4A"
                    font.pixelSize: 26
                    font.weight: Font.Black
                }
                KitText {
                    objectName: "paperNumber"
                    anchors.right: parent.right
                    text: "\u200E" + paper.p.number + "\u200E"
                    color: "#212121"
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
                KitText {
                    anchors.right: parent.right
                    text: paper.p.date
                    color: "#616161"
                    font.pixelSize: 12
                }
            }
        }

        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }

        Column {
            width: parent.width
            spacing: 3
            KitText {
                width: parent.width
                text: AppTranslations.t("invoices.bill_to", paper.rev)
                color: "#616161"
                font.pixelSize: 11
                font.weight: Font.Bold
            }
            KitText {
                objectName: "paperBillName"
                width: parent.width
                text: paper.p.billName
                color: "#212121"
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            KitText {
                visible: paper.p.billPhone.length > 0
                width: parent.width
                text: "\u200E" + paper.p.billPhone + "\u200E"
                color: "#212121"
                font.pixelSize: 12
            }
            KitText {
                objectName: "paperTracking"
                width: parent.width
                visible: text.length > 0
                text: paper.p.tracking
                color: "#616161"
                font.pixelSize: 12
            }
        }

        Rectangle {
            width: parent.width
            height: 38
            radius: 8
            color: "#EAF2EE"
            KitText {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("invoices.description", paper.rev)
                color: "#124E4A"
                font.weight: Font.Bold
            }
            KitText {
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: AppTranslations.t("invoices.amount", paper.rev)
                color: "#124E4A"
                font.weight: Font.Bold
            }
        }

        Item {
            width: parent.width
            height: Math.max(desc.implicitHeight, lineAmount.implicitHeight)
            Column {
                id: desc
                anchors { left: parent.left; leftMargin: 12; right: lineAmount.left; rightMargin: 12 }
                spacing: 2
                KitText {
                    objectName: "paperDescription"
                    width: parent.width
                    text: paper.p.description
                    color: "#212121"
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                KitText {
                    visible: text.length > 0
                    width: parent.width
                    text: paper.p.notes
                    color: "#616161"
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            KitText {
                id: lineAmount
                anchors { right: parent.right; rightMargin: 12 }
                text: "\u200E" + paper.p.amount + "\u200E"
                color: "#212121"
                font.weight: Font.Bold
            }
        }

        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }

        Repeater {
            model: paper.p.rows
            delegate: Item {
                id: paperRow
                required property paperRow modelData
                objectName: "paperRow"
                width: parent ? parent.width : 0
                height: 26
                readonly property color tone: paperRow.modelData.tone === "success" ? "#1F9D6B"
                                              : (paperRow.modelData.tone === "warning" ? "#C27A12" : "#212121")
                KitText {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    text: paperRow.modelData.label
                    color: "#616161"
                }
                KitText {
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: "\u200E" + (paperRow.modelData.value) + "\u200E"
                    color: paperRow.tone
                    font.weight: paperRow.modelData.bold ? Font.ExtraBold : Font.DemiBold
                }
            }
        }

        KitText {
            objectName: "invoiceThanks"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: AppTranslations.t("invoices.thanks", paper.rev)
            color: "#757575"
            font.pixelSize: 12
            // The interface face has no italic: Arabic gets no slant rather than a sheared one.
            font.italic: !AppTranslations.rtl
        }
    }

    Rectangle {
        objectName: "voidStamp"
        visible: paper.voided
        anchors.centerIn: parent
        width: stamp.implicitWidth + 36
        height: stamp.implicitHeight + 14
        radius: 12
        color: "transparent"
        border.width: 4
        border.color: Qt.rgba(0xC2 / 255, 0x41 / 255, 0x3A / 255, 0.6)
        rotation: -0.3 * 180 / Math.PI
        KitText {
            id: stamp
            anchors.centerIn: parent
            text: AppTranslations.t("invoice_actions.void_stamp", paper.rev)
            color: Qt.rgba(0xC2 / 255, 0x41 / 255, 0x3A / 255, 0.6)
            font.pixelSize: 52
            font.weight: Font.Black
        }
    }
}

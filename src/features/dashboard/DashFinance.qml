import QtQuick
import Morvelta

// The month's money: revenue, profit and expenses counted up, and what customers owe.
AppCard {
    id: fin
    objectName: "dashFinance"
    property dashMoney finance
    property int rev: 0
    readonly property string currency: finance.currency
    height: col.height + 2 * inset
    inset: 16

    Column {
        id: col
        width: parent.width
        spacing: 10
        SectionTitle {
            title: AppTranslations.t("dash.finance", fin.rev)
            icon: KitGlyphs.chart
        }
        KitText {
            anchors.left: parent.left
            text: AppTranslations.t("dash.revenue", fin.rev)
            color: AppColors.muted
            font.pixelSize: 13
        }
        AnimatedCount {
            objectName: "finRevenue"
            x: AppTranslations.rtl ? parent.width - width : 0 // the count keeps left to right
            value: fin.finance.revenue
            money: true
            currency: fin.currency
            font.pixelSize: 26
            font.weight: Font.Bold
        }
        Row {
            width: parent.width
            spacing: 10
            Repeater {
                // Each figure carries its label and the card's currency.
                model: [
                    { key: "dash.profit", value: fin.finance.profit, tone: AppColors.ink },
                    { key: "dash.expenses", value: fin.finance.expenses, tone: AppColors.danger }
                ].map(f => Object.assign({ label: () => AppTranslations.t(f.key, fin.rev), currency: () => fin.currency }, f))
                Rectangle {
                    id: figure
                    required property var modelData
                    width: (parent.width - 10) / 2
                    height: 62
                    radius: 14
                    color: AppColors.surfaceAlt
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        KitText {
                            anchors.left: parent.left
                            text: figure.modelData.label()
                            color: AppColors.muted
                            font.pixelSize: 12
                        }
                        AnimatedCount {
                            x: AppTranslations.rtl ? parent.width - width : 0 // the count keeps left to right
                            value: figure.modelData.value
                            money: true
                            currency: figure.modelData.currency()
                            color: figure.modelData.tone
                            font.pixelSize: 16
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: owed.implicitHeight
            KitText {
                text: AppTranslations.t("dash.outstanding", fin.rev)
                color: AppColors.muted
                font.pixelSize: 13
                anchors.left: parent.left
            }
            KitText {
                id: owed
                objectName: "finOutstanding"
                anchors.right: parent.right
                LayoutMirroring.enabled: false
                text: Fmt.money(fin.finance.outstanding, fin.currency)
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
    }
}

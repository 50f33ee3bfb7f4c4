import QtQuick
import Morvelta

// Step 2 of the registration: everything entered, each row with a link back to its step.
Column {
    id: step
    objectName: "registerReviewStep"
    property var ctl
    spacing: 0

    KitText {
        width: parent.width
        text: AppTranslations.t("reg.review_title", AppTranslations.revision)
        font.pixelSize: 18
        font.weight: Font.Bold
    }
    Item { width: 1; height: 10 }

    Rectangle {
        width: parent.width
        height: rows.implicitHeight + 12
        radius: 18
        color: AppColors.canvas
        border.width: 1
        border.color: AppColors.line

        Column {
            id: rows
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 6 }
            Repeater {
                model: step.ctl.reviewRows
                // Each row's edit link leads back to its step.
                onItemAdded: (index, item) => item.edit.connect(s => step.ctl.goTo(s))
                Item {
                    id: reviewRow
                    required property registerReviewRow modelData
                    signal edit(int step)
                    width: parent ? parent.width : 0
                    height: modelData.divider ? 9 : line.implicitHeight + 14
                    function glyph(name) {
                        switch (name) {
                        case "user": return KitGlyphs.user
                        case "envelope": return AuthGlyphs.envelope
                        case "store": return AuthGlyphs.store
                        case "wrench": return KitGlyphs.wrench
                        case "globe": return KitGlyphs.globe
                        case "money": return KitGlyphs.money
                        case "phone": return KitGlyphs.phone
                        }
                        return ""
                    }
                    Rectangle {
                        visible: reviewRow.modelData.divider
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: AppColors.line
                    }
                    Row {
                        id: line
                        visible: !reviewRow.modelData.divider
                        y: 7
                        width: parent.width
                        spacing: 10
                        IconGlyph {
                            icon: reviewRow.glyph(reviewRow.modelData.icon)
                            size: 18
                            color: "#124E4A"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KitText {
                            width: 92
                            text: reviewRow.modelData.label !== "" ? AppTranslations.t(reviewRow.modelData.label, AppTranslations.revision) : ""
                            font.pixelSize: 12
                            color: AppColors.muted
                            wrapMode: Text.Wrap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KitText {
                            objectName: "review:" + reviewRow.modelData.label
                            width: line.width - 18 - 92 - editLink.width - 30
                            text: reviewRow.modelData.value
                            font.weight: Font.DemiBold
                            wrapMode: reviewRow.modelData.ltr ? Text.NoWrap : Text.Wrap
                            maximumLineCount: reviewRow.modelData.ltr ? 2 : 4
                            elide: Text.ElideRight
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        KitText {
                            id: editLink
                            objectName: "reviewEdit" + reviewRow.modelData.step
                            text: AppTranslations.t("reg.edit", AppTranslations.revision)
                            color: "#124E4A"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                            Pressable { tap: function () { reviewRow.edit(reviewRow.modelData.step) } }
                        }
                    }
                }
            }
        }
    }
}

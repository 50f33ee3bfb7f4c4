import QtQuick
import Morvelta

// The client step: the title, the Existing / New customer switch, then the new customer's
// fields, the picked customer's card, or the search with its results and the add-as-new
// card. Everything lives in the form's controller `c`.
Column {
    id: step
    objectName: "clientStep"
    property var c
    readonly property int rev: AppTranslations.revision
    readonly property string query: String(c.texts.clientQuery || "").trim()
    spacing: 14

    KitText {
        width: parent.width
        text: AppTranslations.t("repair_form.client_title", step.rev)
        font.pixelSize: 22
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    KitText {
        width: parent.width
        text: AppTranslations.t("repair_form.client_sub", step.rev)
        color: AppColors.muted
        wrapMode: Text.Wrap
    }

    // The switch: one part always chosen.
    Rectangle {
        width: parent.width
        height: 48
        radius: 24
        color: AppColors.surfaceAlt
        Row {
            anchors.fill: parent
            anchors.margins: 4
            Repeater {
                // Each part carries the switch's answers about it.
                model: [
                    { on: false, key: "repair_form.existing", icon: KitGlyphs.search, name: "switchExisting" },
                    { on: true, key: "repair_form.new_client", icon: KitGlyphs.plus, name: "switchNew" }
                ].map(p => ({
                    part: p,
                    chosen: () => step.c.newClient === p.on,
                    label: () => AppTranslations.t(p.key, step.rev),
                    choose: () => { step.c.newClient = p.on }
                }))
                delegate: Rectangle {
                    id: part
                    required property var modelData
                    readonly property bool chosen: modelData.chosen()
                    objectName: modelData.part.name
                    width: parent ? parent.width / 2 : 0
                    height: parent ? parent.height : 0
                    radius: height / 2
                    color: chosen ? AppColors.surface : "transparent"
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        IconGlyph { icon: part.modelData.part.icon; size: 16; color: part.chosen ? AppColors.brand : AppColors.muted; anchors.verticalCenter: parent.verticalCenter }
                        KitText {
                            text: part.modelData.label()
                            color: part.chosen ? AppColors.ink : AppColors.muted
                            font.weight: Font.Bold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Pressable { tap: function () { part.modelData.choose() } }
                }
            }
        }
    }

    // New customer.
    Column {
        width: parent.width
        spacing: 14
        visible: step.c.newClient
        AppTextField {
            id: nameField
            objectName: "clientNameField"
            label: AppTranslations.t("repair_form.client_name", step.rev)
            icon: KitGlyphs.user
            inputAction: "next"
            text: String(step.c.texts.clientName || "")
            errorText: String(step.c.errors.client_name || "")
            onEdited: text => step.c.setText("clientName", text)
        }
        AppTextField {
            objectName: "clientPhoneField"
            label: AppTranslations.t("repair_form.client_phone", step.rev)
            icon: KitGlyphs.phone
            keyboardType: "phone"
            inputAction: "next"
            ltr: true
            hint: RepairFormView.phoneHint(step.c.lookups ? step.c.lookups.callingCode : "")
            text: String(step.c.texts.clientPhone || "")
            errorText: String(step.c.errors.client_phone || "")
            onEdited: text => step.c.setText("clientPhone", text)
        }
        AppTextField {
            objectName: "clientAddressField"
            label: AppTranslations.t("repair_form.client_address", step.rev)
            icon: KitGlyphs.globe
            optional: true
            text: String(step.c.texts.clientAddress || "")
            onEdited: text => step.c.setText("clientAddress", text)
            onSubmitted: step.c.next()
        }
    }

    // Picked customer.
    AppCard {
        objectName: "pickedClient"
        width: parent.width
        visible: !step.c.newClient && step.c.client !== null
        color: AppColors.alpha(AppColors.brand, 0.07)
        Item {
            width: parent.width
            height: Math.max(50, pickedTexts.implicitHeight)
            RepairFormAvatar {
                id: pickedAvatar
                size: 50
                name: step.c.client ? step.c.client.name : ""
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            }
            Column {
                id: pickedTexts
                anchors { left: pickedAvatar.right; leftMargin: 12; right: changeBtn.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                KitText {
                    width: parent.width
                    text: step.c.client ? step.c.client.name : ""
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    width: parent.width
                    text: step.c.client ? RepairGlyphs.ltr(step.c.client.phone) : ""
                    color: AppColors.muted
                }
            }
            AppButton {
                id: changeBtn
                objectName: "changeClient"
                kind: "ghost"
                compact: true
                label: AppTranslations.t("repair_form.change", step.rev)
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                action: function () { step.c.client = null }
            }
        }
    }

    WarrantyHits {
        width: parent.width
        visible: !step.c.newClient && step.c.client !== null && step.c.warrantyHits.length > 0
        items: step.c.warrantyHits
        selected: step.c.warrantyOf
        onPicked: id => step.c.warrantyOf = id
    }

    // Search.
    Column {
        width: parent.width
        spacing: 8
        visible: !step.c.newClient && step.c.client === null
        Item {
            width: parent.width
            height: searchField.height
            AppTextField {
                id: searchField
                objectName: "clientSearchField"
                width: parent.width
                hint: AppTranslations.t("repair_form.client_search", step.rev)
                icon: KitGlyphs.search
                autofocus: !step.c.isEdit
                results: cursor
                text: String(step.c.texts.clientQuery || "")
                onEdited: text => step.c.onClientQuery(text)
                onSubmitted: step.c.next()
            }
            BusySpinner {
                objectName: "clientSearchBusy"
                visible: step.c.searching
                width: 16
                height: 16
                y: 18
                anchors { right: parent.right; rightMargin: 16 }
            }
        }
        RepairFormErr { message: String(step.c.errors.client || "") }
        // Up and Down from the search field move through the results, Enter picks one.
        ResultCursor {
            id: cursor
            view: results
            onPicked: index => step.c.pickClient(step.c.clientResults[index])
        }
        ListView {
            id: results
            objectName: "clientResults"
            width: parent.width
            height: contentHeight
            visible: count > 0
            interactive: false
            spacing: 8
            // A card picks its customer through the list.
            model: step.c.clientResults
            function pickAt(index: int) { step.c.pickClient(step.c.clientResults[index]) }
            highlight: ResultRing { radius: 22 }
            highlightMoveDuration: 0
            delegate: AppCard {
                id: resultCard
                required property intakeClient modelData
                required property int index
                readonly property intakeClient client: modelData
                objectName: "clientResult_" + index
                width: ListView.view ? ListView.view.width : 0
                tap: function () { resultCard.ListView.view.pickAt(resultCard.index) }
                // Cards fade in one after another, 30 ms apart, rising by a tenth of their height.
                opacity: 0
                transform: Translate { id: rise; objectName: "resultRise" }
                SequentialAnimation {
                    objectName: "resultEnter"
                    running: true
                    PropertyAction { target: rise; property: "y"; value: resultCard.height / 10 }
                    PauseAnimation { objectName: "resultDelay"; duration: Motion.on ? 30 * resultCard.index : 0 }
                    ParallelAnimation {
                        NumberAnimation { target: resultCard; property: "opacity"; to: 1; duration: Motion.on ? 200 : 0 }
                        NumberAnimation { target: rise; property: "y"; to: 0; duration: Motion.on ? 200 : 0; easing.type: Easing.OutCubic }
                    }
                }
                Item {
                    width: parent.width
                    height: 42
                    RepairFormAvatar { id: av; size: 40; name: resultCard.client.name; anchors { left: parent.left; verticalCenter: parent.verticalCenter } }
                    Column {
                        anchors { left: av.right; leftMargin: 12; right: plus.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        KitText { width: parent.width; text: resultCard.client.name; font.weight: Font.Bold; elide: Text.ElideRight; maximumLineCount: 1 }
                        KitText { width: parent.width; text: RepairGlyphs.ltr(resultCard.client.phone); color: AppColors.muted; font.pixelSize: 12 }
                    }
                    IconGlyph { id: plus; icon: KitGlyphs.plus; size: 18; color: AppColors.brand; anchors { right: parent.right; verticalCenter: parent.verticalCenter } }
                }
            }
        }
        AppCard {
            objectName: "addAsNew"
            width: parent.width
            visible: step.query.length > 0 && !step.c.searching
            color: AppColors.alpha(AppColors.brand, 0.07)
            border.color: AppColors.brand
            tap: function () { step.c.startNewClient() }
            Row {
                width: parent.width
                spacing: 10
                IconGlyph { icon: KitGlyphs.plus; size: 18; color: AppColors.brand; anchors.verticalCenter: parent.verticalCenter }
                KitText {
                    width: parent.width - 28
                    text: AppTranslations.tp(step.c.clientResults.length > 0 ? "repair_form.add_as_new" : "repair_form.no_client_add",
                                             ["q", step.query], step.rev)
                    color: AppColors.brand
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}

import QtQuick
import Morvelta

// The page frame: a title row (back button, title and subtitle, actions) over the body.
// Inside the shell on a wide window it fills the section panel; inside it on a narrow
// window it ends above the floating bottom bar; outside the
// shell it stands on the page background, centred and at most 980 px wide.
Item {
    id: page
    property string title
    property string subtitle
    default property alias body: bodyHolder.data
    property alias actions: actionsRow.data
    // A part under the body, such as a bar of actions.
    property alias bottomBar: bottomHolder.data
    // true / false, or undefined: shown when the page's navigator can go back.
    property var showBack: undefined
    // Pull to refresh (with scrollable only); may return a thenable that settles when done.
    property var refresh: null
    property bool scrollable: false
    // Width limit of the body; 0 = none.
    property real maxWidth: 0
    // What takes the keys when the page opens (a page for typing or scanning names its field).
    property Item openFocus: null

    property bool inShell: false
    readonly property bool wide: inShell && Breakpoints.isWide(Window.width)
    readonly property bool backShown: showBack === undefined
                                      ? (inShell ? AppNav.shellDepth > 1 : AppNav.rootDepth > 1)
                                      : showBack === true
    readonly property real side: wide ? 28 : 16
    // Inside the shell on a narrow window the page ends above the floating bottom bar and its
    // raised centre button (74 + 10 below, 18 above the bar), so the bar never covers a
    // button of the page.
    readonly property real barRoom: inShell && !wide ? 74 + 10 + 18 + 4 : 0
    readonly property real bodyBottom: 28
    // The width the body gets.
    readonly property real bodyWidth: {
        const free = frame.width - 2 * side
        return maxWidth > 0 ? Math.min(maxWidth, free) : free
    }

    Component.onCompleted: inShell = Kit.insideShell(page)

    // What the back button does instead of the navigator's pop (a wizard stepping back).
    property var backAction: null

    // The shell's navigator pops when it can, otherwise the top root route closes.
    function goBack() {
        if (typeof backAction === "function")
            backAction()
        else
            AppNav.back()
    }

    Rectangle {
        anchors.fill: parent
        visible: !page.inShell
        color: AppColors.canvas
    }

    Item {
        id: frame
        width: page.inShell ? parent.width : Math.min(parent.width, 980)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        Item {
            id: titleRow
            objectName: "pageTitleRow"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: titleContent.height + (page.wide ? 26 : 8) + 14

            Row {
                id: titleContent
                anchors {
                    left: parent.left; right: parent.right; top: parent.top
                    leftMargin: page.wide ? 28 : 18; rightMargin: page.wide ? 28 : 18
                    topMargin: page.wide ? 26 : 8
                }
                spacing: 12
                height: Math.max(42, titles.implicitHeight, actionsRow.height)

                CircleBtn {
                    objectName: "pageBack"
                    visible: page.backShown
                    size: 42
                    icon: KitGlyphs.back
                    tooltip: AppTranslations.t("common.back", AppTranslations.revision)
                    anchors.verticalCenter: parent.verticalCenter
                    action: function () { page.goBack() }
                }
                Column {
                    id: titles
                    width: titleContent.width - (page.backShown ? 42 + 12 : 0)
                           - (actionsRow.width > 0 ? actionsRow.width + 12 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    KitText {
                        objectName: "pageTitle"
                        width: parent.width
                        text: page.title
                        font.pixelSize: page.wide ? 24 : 22
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KitText {
                        width: parent.width
                        visible: page.subtitle.length > 0
                        text: page.subtitle
                        color: AppColors.muted
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                }
                Row {
                    id: actionsRow
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        Item {
            id: bodyArea
            anchors { left: parent.left; right: parent.right; top: titleRow.bottom; bottom: bottomHolder.top }

            Flickable {
                id: flick
                objectName: "pageFlick"
                anchors.fill: parent
                interactive: page.scrollable
                clip: page.scrollable
                contentWidth: width
                contentHeight: page.scrollable ? bodyHolder.height + page.bodyBottom : height
                boundsBehavior: page.refresh && page.scrollable ? Flickable.DragOverBounds : Flickable.StopAtBounds
                // Always scrollable: a short page can still be pulled.
                boundsMovement: Flickable.FollowBoundsBehavior

                Item {
                    id: bodyHolder
                    objectName: "pageBody"
                    anchors.left: parent.left
                    anchors.leftMargin: page.side
                    width: page.bodyWidth
                    height: page.scrollable ? childrenRect.height : flick.height - page.bodyBottom
                }
            }
            PullRefresh {
                flick: flick
                action: page.scrollable && typeof page.refresh === "function" ? page.refresh : null
            }
        }

        Item {
            id: bottomHolder
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            anchors.bottomMargin: page.barRoom
            height: childrenRect.height
        }
    }
}

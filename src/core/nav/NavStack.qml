import QtQuick
import Morvelta
// The template alone: no style to load before the first screen (every transition is ours).
import QtQuick.Templates as T

// A navigator that shows what AppNav's root (or shell) stack says. Each route brings its
// own transition; popping plays it backwards.
T.StackView {
    id: nav
    property bool shell: false
    property bool animate: true

    property string kind: "slide"
    property int ms: 300
    readonly property real dir: AppTranslations.rtl ? -1 : 1
    readonly property real shift: 30

    Component {
        id: hostComponent
        RouteHost {}
    }

    function hostProps(entry) {
        return { entryId: entry.id, routePath: entry.path, pageUrl: entry.page, pageProps: entry.props,
                 objectName: "route:" + entry.path }
    }
    function operation() { return nav.animate ? T.StackView.Transition : T.StackView.Immediate }
    function mine() { return nav.shell ? AppNav.isShellNavigator(nav) : AppNav.isRootNavigator(nav) }

    function use(entry, reverse) {
        nav.kind = entry.transition
        nav.ms = reverse ? entry.reverseDuration : entry.duration
        const t = nav.transitions[nav.kind] || nav.transitions.slide
        nav.pushEnter = t.enter
        nav.pushExit = t.exit
        nav.replaceEnter = t.enter
        nav.replaceExit = t.exit
        nav.popEnter = t.popEnter
        nav.popExit = t.popExit
    }
    function showPush(entry) {
        use(entry, false)
        nav.push(hostComponent, hostProps(entry), operation())
    }
    function showReplace(entry) {
        use(entry, false)
        if (nav.depth === 0)
            nav.push(hostComponent, hostProps(entry), T.StackView.Immediate)
        else
            nav.replace(null, hostComponent, hostProps(entry), operation())
    }
    function showPop(toId, popped) {
        const target = nav.find(function (item) { return item.entryId === toId })
        if (!target)
            return
        use(popped, true)
        nav.pop(target, operation())
    }

    Connections {
        target: AppNav
        enabled: !nav.shell
        function onRootPushed(entry) { if (nav.mine()) nav.showPush(entry) }
        function onRootReplaced(entry) { if (nav.mine()) nav.showReplace(entry) }
        function onRootPopped(toId, popped) { if (nav.mine()) nav.showPop(toId, popped) }
    }
    Connections {
        target: AppNav
        enabled: nav.shell
        function onShellPushed(entry) { if (nav.mine()) nav.showPush(entry) }
        function onShellReplaced(entry) { if (nav.mine()) nav.showReplace(entry) }
        function onShellPopped(toId, popped) { if (nav.mine()) nav.showPop(toId, popped) }
    }

    // --- transitions ---
    readonly property var transitions: ({
        fade: { enter: fadeIn, exit: stay, popEnter: stay, popExit: fadeOut },
        fadeThrough: { enter: throughIn, exit: throughOut, popEnter: throughIn, popExit: throughOut },
        sharedAxis: { enter: axisIn, exit: axisOut, popEnter: axisBackIn, popExit: axisBackOut },
        slideUp: { enter: upIn, exit: stay, popEnter: stay, popExit: downOut },
        slide: { enter: slideIn, exit: slideOut, popEnter: slideBackIn, popExit: slideBackOut }
    })

    Transition {
        id: stay
        PauseAnimation { duration: nav.ms }
    }
    Transition {
        id: fadeIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: nav.ms }
    }
    Transition {
        id: fadeOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: nav.ms }
    }
    // Fade through: the old page fades out, then the new one fades and grows in.
    Transition {
        id: throughIn
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PauseAnimation { duration: nav.ms * 0.35 }
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: nav.ms * 0.65; easing.type: Easing.OutCubic }
                NumberAnimation { property: "scale"; from: 0.92; to: 1; duration: nav.ms * 0.65; easing.type: Easing.OutCubic }
            }
        }
    }
    Transition {
        id: throughOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: nav.ms * 0.35; easing.type: Easing.InCubic }
    }
    // Shared axis (x): both pages move and fade together.
    Transition {
        id: axisIn
        ParallelAnimation {
            NumberAnimation { property: "x"; from: nav.shift * nav.dir; to: 0; duration: nav.ms; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: nav.ms; easing.type: Easing.OutCubic }
        }
    }
    Transition {
        id: axisOut
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: -nav.shift * nav.dir; duration: nav.ms; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: nav.ms * 0.5 }
        }
    }
    Transition {
        id: axisBackIn
        ParallelAnimation {
            NumberAnimation { property: "x"; from: -nav.shift * nav.dir; to: 0; duration: nav.ms; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: nav.ms; easing.type: Easing.OutCubic }
        }
    }
    Transition {
        id: axisBackOut
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: nav.shift * nav.dir; duration: nav.ms; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: nav.ms * 0.5 }
        }
    }
    // Slide up from the bottom edge, and back down.
    Transition {
        id: upIn
        NumberAnimation { property: "y"; from: nav.height; to: 0; duration: nav.ms }
    }
    Transition {
        id: downOut
        NumberAnimation { property: "y"; from: 0; to: nav.height; duration: nav.ms }
    }
    // The standard sideways slide.
    Transition {
        id: slideIn
        NumberAnimation { property: "x"; from: nav.width * nav.dir; to: 0; duration: nav.ms; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideOut
        NumberAnimation { property: "x"; from: 0; to: -nav.width * 0.3 * nav.dir; duration: nav.ms; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideBackIn
        NumberAnimation { property: "x"; from: -nav.width * 0.3 * nav.dir; to: 0; duration: nav.ms; easing.type: Easing.OutCubic }
    }
    Transition {
        id: slideBackOut
        NumberAnimation { property: "x"; from: 0; to: nav.width * nav.dir; duration: nav.ms; easing.type: Easing.OutCubic }
    }
}

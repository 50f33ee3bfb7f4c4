import QtQuick
import Morvelta

// A navigator that shows what AppNav's root (or shell) stack says. Each route brings its
// own transition; popping plays it backwards. The pages under the top stay built, hidden.
// (A stack of our own: the first screen then needs no control templates.) A focus scope,
// so the keys stay on the way to the window's handlers when a focused page goes.
FocusScope {
    id: nav
    property bool shell: false
    property bool animate: true

    property string kind: "slide"
    property int ms: 300
    readonly property real dir: AppTranslations.rtl ? -1 : 1
    readonly property real shift: 30

    // The route hosts, bottom first.
    property var items: []
    readonly property int depth: items.length
    readonly property RouteHost currentItem: items.length > 0 ? items[items.length - 1] : null
    // Where the keys go when the navigator's region is entered (F6): the top page.
    readonly property QtObject openFocus: currentItem ? currentItem.page : null
    // The transition's animations still running.
    property var running: []
    readonly property bool busy: running.length > 0
    // While pages come and go they take no presses: the second click or Enter of the one that
    // moved them would act on the page coming in.
    onBusyChanged: busy ? ActionGate.block(nav) : ActionGate.unblock(nav)

    Component {
        id: hostComponent
        RouteHost {}
    }

    function hostProps(entry) {
        return { entryId: entry.id, routePath: entry.path, pageUrl: entry.page, pageProps: entry.props,
                 objectName: "route:" + entry.path, width: nav.width, height: nav.height }
    }
    // What a transition's animation reads, fixed when it starts.
    function animProps(page) {
        return { page: page, ms: nav.ms, dir: nav.dir, shift: nav.shift, span: nav.width, rise: nav.height }
    }
    function mine() { return nav.shell ? AppNav.isShellNavigator(nav) : AppNav.isRootNavigator(nav) }

    // The top host first, down to the bottom one: the first for which `test` holds.
    function find(test) {
        for (let i = nav.items.length - 1; i >= 0; --i) {
            if (test(nav.items[i], i))
                return nav.items[i]
        }
        return null
    }

    function make(entry) {
        const host = hostComponent.createObject(nav, hostProps(entry))
        host.width = Qt.binding(function () { return nav.width })
        host.height = Qt.binding(function () { return nav.height })
        return host
    }
    // The page on top takes the keys now, after the event that opened it, and when its
    // transition is over.
    function focusTop(host) {
        host.takeFocus()
        Qt.callLater(nav.refocus, host)
    }
    function refocus(host) {
        if (host && host === nav.currentItem)
            host.keepFocus()
    }
    function neutral(item) {
        item.x = 0
        item.y = 0
        item.opacity = 1
        item.scale = 1
    }
    // A change that comes while a transition runs first takes that one to its end.
    function finishRunning() {
        const list = nav.running.slice()
        for (let i = 0; i < list.length; ++i)
            list[i].complete()
    }
    // `incoming` comes in with `enter`, `outgoing` leaves with `exit` (animation components
    // given the page); when both are done the outgoing page is hidden and `after` runs.
    function transit(incoming, outgoing, enter, exit, animated, after) {
        if (incoming) {
            neutral(incoming)
            incoming.visible = true
        }
        const done = function () {
            if (outgoing) {
                outgoing.visible = false
                neutral(outgoing)
            }
            if (after)
                after()
        }
        const anims = []
        if (animated) {
            if (incoming && enter)
                anims.push(enter.createObject(nav, animProps(incoming)))
            if (outgoing && exit)
                anims.push(exit.createObject(nav, animProps(outgoing)))
        }
        if (anims.length === 0) {
            done()
            return
        }
        let left = anims.length
        nav.running = nav.running.concat(anims)
        anims.forEach(function (a) {
            a.runningChanged.connect(function () {
                // Also stopped when the window goes with the transition under way.
                if (a.running || !nav)
                    return
                nav.running = nav.running.filter(function (r) { return r !== a })
                a.destroy()
                if (--left === 0)
                    done()
            })
            a.start()
        })
    }
    function use(entry, reverse) {
        nav.kind = entry.transition
        nav.ms = reverse ? entry.reverseDuration : entry.duration
        return nav.transitions[nav.kind] || nav.transitions.slide
    }

    function showPush(entry) {
        finishRunning()
        const t = use(entry, false)
        const old = nav.currentItem
        const host = make(entry)
        nav.items = nav.items.concat([host])
        transit(host, old, t.enter, t.exit, nav.animate && old !== null, function () { nav.refocus(host) })
        nav.focusTop(host)
    }
    // The new route replaces the whole stack.
    function showReplace(entry) {
        finishRunning()
        const t = use(entry, false)
        const old = nav.currentItem
        const below = nav.items.slice(0, -1)
        const host = make(entry)
        nav.items = [host]
        below.forEach(function (item) { item.destroy() })
        transit(host, old, t.enter, t.exit, nav.animate && old !== null,
                function () {
                    if (old)
                        old.destroy()
                    nav.refocus(host)
                })
        nav.focusTop(host)
    }
    function showPop(toId, popped) {
        finishRunning()
        const target = nav.find(function (item) { return item.entryId === toId })
        if (!target)
            return
        const t = use(popped, true)
        const at = nav.items.indexOf(target)
        const top = nav.currentItem
        const between = nav.items.slice(at + 1, -1)
        nav.items = nav.items.slice(0, at + 1)
        between.forEach(function (item) { item.destroy() })
        transit(target, top, t.popEnter, t.popExit, nav.animate,
                function () {
                    top.destroy()
                    nav.refocus(target)
                })
        nav.focusTop(target)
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

    Component {
        id: stay
        PauseAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; duration: a.ms }
    }
    Component {
        id: fadeIn
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "opacity"; from: 0; to: 1; duration: a.ms }
    }
    Component {
        id: fadeOut
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "opacity"; from: 1; to: 0; duration: a.ms }
    }
    // Fade through: the old page fades out, then the new one fades and grows in.
    Component {
        id: throughIn
        SequentialAnimation {
            id: a
            property Item page
            property int ms
            property real dir
            property real shift
            property real span
            property real rise
            PropertyAction { target: a.page; property: "opacity"; value: 0 }
            PauseAnimation { duration: a.ms * 0.35 }
            ParallelAnimation {
                NumberAnimation { target: a.page; property: "opacity"; from: 0; to: 1; duration: a.ms * 0.65; easing.type: Easing.OutCubic }
                NumberAnimation { target: a.page; property: "scale"; from: 0.92; to: 1; duration: a.ms * 0.65; easing.type: Easing.OutCubic }
            }
        }
    }
    Component {
        id: throughOut
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "opacity"; from: 1; to: 0; duration: a.ms * 0.35; easing.type: Easing.InCubic }
    }
    // Shared axis (x): both pages move and fade together.
    Component {
        id: axisIn
        ParallelAnimation {
            id: a
            property Item page
            property int ms
            property real dir
            property real shift
            property real span
            property real rise
            NumberAnimation { target: a.page; property: "x"; from: a.shift * a.dir; to: 0; duration: a.ms; easing.type: Easing.OutCubic }
            NumberAnimation { target: a.page; property: "opacity"; from: 0; to: 1; duration: a.ms; easing.type: Easing.OutCubic }
        }
    }
    Component {
        id: axisOut
        ParallelAnimation {
            id: a
            property Item page
            property int ms
            property real dir
            property real shift
            property real span
            property real rise
            NumberAnimation { target: a.page; property: "x"; from: 0; to: -a.shift * a.dir; duration: a.ms; easing.type: Easing.OutCubic }
            NumberAnimation { target: a.page; property: "opacity"; from: 1; to: 0; duration: a.ms * 0.5 }
        }
    }
    Component {
        id: axisBackIn
        ParallelAnimation {
            id: a
            property Item page
            property int ms
            property real dir
            property real shift
            property real span
            property real rise
            NumberAnimation { target: a.page; property: "x"; from: -a.shift * a.dir; to: 0; duration: a.ms; easing.type: Easing.OutCubic }
            NumberAnimation { target: a.page; property: "opacity"; from: 0; to: 1; duration: a.ms; easing.type: Easing.OutCubic }
        }
    }
    Component {
        id: axisBackOut
        ParallelAnimation {
            id: a
            property Item page
            property int ms
            property real dir
            property real shift
            property real span
            property real rise
            NumberAnimation { target: a.page; property: "x"; from: 0; to: a.shift * a.dir; duration: a.ms; easing.type: Easing.OutCubic }
            NumberAnimation { target: a.page; property: "opacity"; from: 1; to: 0; duration: a.ms * 0.5 }
        }
    }
    // Slide up from the bottom edge, and back down.
    Component {
        id: upIn
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "y"; from: a.rise; to: 0; duration: a.ms }
    }
    Component {
        id: downOut
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "y"; from: 0; to: a.rise; duration: a.ms }
    }
    // The standard sideways slide.
    Component {
        id: slideIn
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "x"; from: a.span * a.dir; to: 0; duration: a.ms; easing.type: Easing.OutCubic }
    }
    Component {
        id: slideOut
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "x"; from: 0; to: -a.span * 0.3 * a.dir; duration: a.ms; easing.type: Easing.OutCubic }
    }
    Component {
        id: slideBackIn
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "x"; from: -a.span * 0.3 * a.dir; to: 0; duration: a.ms; easing.type: Easing.OutCubic }
    }
    Component {
        id: slideBackOut
        NumberAnimation { id: a; property Item page; property int ms; property real dir; property real shift; property real span; property real rise; target: a.page; property: "x"; from: 0; to: a.span * a.dir; duration: a.ms; easing.type: Easing.OutCubic }
    }
}

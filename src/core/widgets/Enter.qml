import QtQuick
import Morvelta

// The entrance of a screen part: after index x 20 ms (rows past the seventh share 120 ms)
// its parent fades in over 200 ms while it rises from 2/75 of its height below its place.
// Nothing happens while animations are off. Place it as a child of the part.
Item {
    id: enter
    property int index: 0
    property Item target: parent
    readonly property bool animates: Motion.on
    width: 0
    height: 0

    Translate { id: shift }

    Component.onCompleted: {
        if (!animates || !target)
            return
        const list = []
        for (let i = 0; i < target.transform.length; ++i)
            list.push(target.transform[i])
        list.push(shift)
        target.transform = list
        target.opacity = 0
        shift.y = target.height * 2 / 75
        run.start()
    }

    SequentialAnimation {
        id: run
        PauseAnimation { duration: Kit.enterDelay(enter.index) }
        ParallelAnimation {
            NumberAnimation { target: enter.target; property: "opacity"; to: 1; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; property: "y"; to: 0; duration: 200; easing.type: Easing.OutCubic }
        }
    }
}

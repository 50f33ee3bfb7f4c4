import QtQuick
import Morvelta

// An entrance for one part of a signed-out form: after `delay` its parent fades in over
// `duration` while rising from `rise` x its height (or sliding sideways from `slide` x its
// width on its left). Nothing happens while animations are off.
Item {
    id: fx
    property int delay: 0
    property int duration: 350
    property real rise: 0.1
    property real slide: 0
    property Item target: parent
    width: 0
    height: 0

    Translate { id: shift }

    Component.onCompleted: {
        if (!Motion.on || !target)
            return
        const list = []
        for (let i = 0; i < target.transform.length; ++i)
            list.push(target.transform[i])
        list.push(shift)
        target.transform = list
        target.opacity = 0
        shift.y = target.height * rise
        shift.x = -target.width * slide
        run.start()
    }

    SequentialAnimation {
        id: run
        PauseAnimation { duration: fx.delay }
        ParallelAnimation {
            NumberAnimation { target: fx.target; property: "opacity"; to: 1; duration: fx.duration; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; properties: "x,y"; to: 0; duration: fx.duration; easing.type: Easing.OutCubic }
        }
    }
}

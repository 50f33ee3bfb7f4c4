import QtQuick
import Morvelta

// The shell's nested navigator for the section pages. The shell places one; it registers
// itself with AppNav, which then pushes section routes on it.
NavStack {
    id: shellNav
    objectName: "shellNavigator"
    shell: true
    property string initialPath: "/dashboard"

    Component.onCompleted: AppNav.mountShell(shellNav, initialPath)
    Component.onDestruction: AppNav.unmountShell(shellNav)
}

import QtQuick
import Morvelta

// The end of a PagedListView's rows: a spinner while more pages exist, turning while the
// next page is on its way.
Item {
    id: footer
    // Whichever view shows it, list or grid.
    readonly property var _view: ListView.view ? ListView.view : GridView.view
    width: _view ? _view.width : 0
    height: (more.moreSpinner ? 26 + 36 : 0) + 12

    PagedListState {
        id: more
        model: footer._view ? footer._view.model : null
    }
    BusySpinner {
        objectName: "pagedMoreSpinner"
        visible: more.moreSpinner
        active: more.fetchingMore
        width: 26
        height: 26
        stroke: 2.6
        anchors.horizontalCenter: parent.horizontalCenter
        y: 18
    }
}

import QtQuick
import Morvelta

// The catalogue tree's list: holds what its header, rows and footer read.
ListView {
    property CatalogController controller
    property int rev: 0
    property real bottomSpace: 0
}

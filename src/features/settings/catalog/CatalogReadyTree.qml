import QtQuick
import Morvelta

// The ready-made catalogue's tree column: holds the controller its rows hand on.
Column {
    property CatalogReadyController controller
}

import QtQuick
import Morvelta

// The search box bound to a PagedController: typing feeds the controller's debounced
// search, Enter searches at once, and the clear button shows once a search has been
// applied, not while the first characters are typed. The box follows the controller's
// text also after typing (a reset of the list empties it).
SearchField {
    id: box
    property var controller // any object with the paged controller's search members
    text: controller ? controller.searchText : ""
    showClear: controller ? controller.search.length > 0 : false
    debounced: false
    onEdited: text => { if (controller) controller.onSearchChanged(text) }
    onSubmitted: text => { if (controller) controller.submitSearch(text) }
    onCleared: if (controller) controller.clearSearch()

    // Typing assigns `text`, which ends the binding above; later changes of the
    // controller's text still reach the box.
    Connections {
        target: box.controller
        function onSearchTextChanged() {
            if (box.text !== box.controller.searchText)
                box.text = box.controller.searchText
        }
    }
}

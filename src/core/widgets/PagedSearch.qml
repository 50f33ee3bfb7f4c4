import QtQuick
import Morvelta

// The search box bound to a PagedController: typing feeds the controller's debounced
// search, Enter searches at once, and the clear button shows once a search has been
// applied, not while the first characters are typed.
SearchField {
    property QtObject controller
    text: controller ? controller.searchText : ""
    showClear: controller ? controller.search.length > 0 : false
    debounced: false
    onEdited: text => { if (controller) controller.onSearchChanged(text) }
    onSubmitted: text => { if (controller) controller.submitSearch(text) }
    onCleared: if (controller) controller.clearSearch()
}

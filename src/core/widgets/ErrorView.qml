import QtQuick
import Morvelta

// A failed load: a network failure shows the offline icon in grey, anything else the
// warning icon in red; the title is the failure's translated text ("err.generic" for
// failures that are not from the service). "Try again" shows only with a `retry` action.
// `offlineTitle`, when set, stands for the title of a network failure (a part with nothing
// saved to show while offline).
StateView {
    id: view
    objectName: "errorView"
    property var error: null
    property var retry: null
    property string offlineTitle: ""

    readonly property var shown: FailureText.errorView(error, AppTranslations.revision)
    readonly property bool offline: shown.offline

    icon: offline ? KitGlyphs.offline : KitGlyphs.warning
    tone: offline ? AppColors.muted : AppColors.danger
    title: offline && offlineTitle !== "" ? offlineTitle : shown.title
    actionLabel: AppTranslations.t("common.retry", AppTranslations.revision)
    action: retry
}

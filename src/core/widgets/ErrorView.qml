import QtQuick
import Morvelta

// A failed load: a network failure shows the offline icon in grey, anything else the
// warning icon in red; the title is the failure's translated text ("err.generic" for
// failures that are not from the service). "Try again" shows only with a `retry` action.
StateView {
    id: view
    objectName: "errorView"
    property var error: null
    property var retry: null

    readonly property var shown: FailureText.errorView(error, AppTranslations.revision)
    readonly property bool offline: shown.offline

    icon: offline ? KitGlyphs.offline : KitGlyphs.warning
    tone: offline ? AppColors.muted : AppColors.danger
    title: shown.title
    actionLabel: AppTranslations.t("common.retry", AppTranslations.revision)
    action: retry
}

import QtQuick
import Morvelta

// The cards beside the latest repairs: today's figures, low stock, the month's money and
// the first steps (the last two only when the reply has them).
Column {
    id: side
    property DashboardController controller
    property bool wide: false
    property int rev: 0
    readonly property bool hasFinance: controller ? controller.hasFinance : false
    readonly property bool hasOnboarding: controller ? controller.hasOnboarding : false

    spacing: wide ? 16 : 14
    DashToday {
        width: parent.width
        today: side.controller.today
        rev: side.rev
        Enter { index: 2 }
    }
    DashLowStock {
        width: parent.width
        visible: side.controller.lowStock > 0
        count: side.controller.lowStock
        rev: side.rev
        Enter { index: 3 }
    }
    DashFinance {
        width: parent.width
        visible: side.hasFinance
        finance: side.controller.finance
        rev: side.rev
        Enter { index: 4 }
    }
    DashOnboarding {
        width: parent.width
        visible: side.hasOnboarding
        onboarding: side.controller.onboarding
        rev: side.rev
        Enter { index: 5 }
    }
}

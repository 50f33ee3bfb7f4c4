import QtQuick
import Morvelta

// One numbered card of the trading form: its title with an icon, then its fields.
AppCard {
    id: section
    property string title
    property string icon
    property int index: 0
    default property alias fields: column.data

    width: parent ? parent.width : 300
    implicitHeight: head.height + column.implicitHeight + 2 * inset + 14

    content: [
        Enter { index: section.index; target: section },
        SectionTitle {
            id: head
            width: parent.width
            title: section.title
            icon: section.icon
        },
        Column {
            id: column
            y: head.height + 14
            width: parent.width
            spacing: 14
        }
    ]
}

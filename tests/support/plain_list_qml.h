#pragma once

#include <QByteArray>

// A plain list of `rows` cards of a repair tile's size and texts, drawn by stock items only: what
// the benchmarks set the program's own lists beside.
inline QByteArray plainListQml(const QByteArray &objectName)
{
    QByteArray qml = R"(
import QtQuick
Rectangle {
    property int rows: 0
    color: "#F4F6F1"
    ListView {
        objectName: "@NAME@"
        anchors.fill: parent
        anchors.margins: 16
        model: parent.rows
        spacing: 10
        delegate: Rectangle {
            required property int index
            width: ListView.view.width
            height: 96
            radius: 20
            color: "white"
            border.color: "#E7EAE4"
            Rectangle { x: 16; y: 16; width: 46; height: 46; radius: 14; color: "#E3EEEC" }
            Text { x: 76; y: 14; text: "Customer " + index; font.pixelSize: 15; font.bold: true }
            Text { x: 76; y: 38; text: "iPhone 13 · screen"; font.pixelSize: 13; color: "#5B6660" }
            Text { x: 76; y: 62; text: "MV-" + (24000 + index); font.pixelSize: 12; color: "#5B6660" }
            Text { anchors.right: parent.right; anchors.rightMargin: 16; y: 14; text: "$120.00"; font.pixelSize: 15 }
        }
    }
}
)";
    return qml.replace("@NAME@", objectName);
}

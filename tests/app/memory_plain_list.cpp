// A plain Qt Quick program showing a list of as many rows as it is given (first argument):
// what bench_program_memory sets the program's memory beside. It runs until it is ended.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1000, 700);
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        Rectangle {
            property int rows: 0
            color: "#F4F6F1"
            ListView {
                objectName: "pagedRows"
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
        })", QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"rows", rows}}));
    if (!root) {
        std::fputs(qPrintable(component.errorString()), stderr);
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    view.show();
    return app.exec();
}

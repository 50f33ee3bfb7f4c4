// A plain Qt Quick program showing a 10,000-row list: what bench_startup compares the first
// frame of the application with. Prints "frame" when its first frame is on screen, then ends.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1000, 700);
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        ListView {
            model: 10000
            delegate: Rectangle {
                width: ListView.view.width
                height: 56
                color: index % 2 ? "#F4F6F2" : "white"
                Text { x: 16; y: 8; text: "Ticket " + (index + 1); font.pixelSize: 16 }
                Text { x: 16; y: 32; text: "Row " + index + " of the list"; color: "gray" }
            }
        })", QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        std::fputs(qPrintable(component.errorString()), stderr);
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [] {
        std::fputs("frame\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
    }, Qt::DirectConnection);
    view.show();
    return app.exec();
}

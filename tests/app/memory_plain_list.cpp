// A plain Qt Quick program showing a list of as many rows as it is given (first argument):
// what bench_program_memory sets the program's memory beside. It runs until it is ended.
#include "support/plain_list_qml.h"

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
    component.setData(plainListQml("pagedRows"), QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"rows", rows}}));
    if (!root) {
        std::fputs(qPrintable(component.errorString()), stderr);
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    view.show();
    return app.exec();
}

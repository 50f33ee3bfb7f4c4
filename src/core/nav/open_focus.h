#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

// The item a page names as its `openFocus` (the field or list that takes the keys when the
// page opens), whatever the page's root type; the route host reads it through here.
class OpenFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static OpenFocus &I();
    static OpenFocus *create(QQmlEngine *, QJSEngine *);

    // Null when the page names none.
    Q_INVOKABLE QQuickItem *of(QObject *page) const;

private:
    explicit OpenFocus(QObject *parent = nullptr) : QObject(parent) {}
};

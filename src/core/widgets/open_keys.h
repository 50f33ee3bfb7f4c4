#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>

// Where the keys go when a sheet or dialog opens and its content did not take them itself.
namespace OpenKeys {
// The item of `content` that takes the keys: the one it names as `openFocus` (the first stop
// inside it when it is not a stop itself); else nothing for content with a main action of its
// own (`accept()`: Enter runs it from the frame); else its first control that is not a field
// (a field takes the keys only when the content says so). Nothing while it has no control yet
// (a sheet still loading).
QQuickItem *target(QQuickItem *content);
} // namespace OpenKeys

// QML's face of OpenKeys (named OpenKeys there).
class OpenKeysFace : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OpenKeys)
    QML_SINGLETON
public:
    static OpenKeysFace *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QQuickItem *target(QQuickItem *content) const { return OpenKeys::target(content); }

private:
    explicit OpenKeysFace(QObject *parent = nullptr);
};

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps Tab and Shift+Tab inside `scope` while `active`: when the keys move the focus from
// the last (first) item of the scope to an item outside it, the focus wraps to the first
// (last) one. Focus moved any other way (a newer sheet taking it, a click) is left alone. When
// the item holding the keys leaves the scope itself (its delegate remade), the stop in its
// place takes them.
class FocusTrap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit FocusTrap(QObject *parent = nullptr);
    ~FocusTrap() override;

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);
    bool active() const { return m_active; }
    void setActive(bool active);

    // Whether the window's focus is in the scope.
    Q_INVOKABLE bool holdsFocus() const;

    // The first and last items of the scope's Tab chain (null when it has none).
    static QQuickItem *firstIn(QQuickItem *scope);
    static QQuickItem *lastIn(QQuickItem *scope);
    // The scope of the innermost active trap holding `item` (null when none does).
    static QQuickItem *scopeAround(const QQuickItem *item);

signals:
    void scopeChanged();
    void activeChanged();

private:
    static QList<FocusTrap *> &_all();
    void watch();
    void focusMoved();

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickItem> m_lastInside;
    int m_lastIndex = -1; // its place among the scope's stops
    QMetaObject::Connection m_windowLink;
    QMetaObject::Connection m_focusLink;
    bool m_active = true;
    bool m_wrapping = false;
};

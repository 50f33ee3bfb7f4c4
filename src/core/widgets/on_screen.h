#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Whether a window can be seen: shown, not minimised and exposed. One per window (its child),
// shared by every OnScreen of the window.
class WindowShown : public QObject
{
    Q_OBJECT
public:
    static WindowShown *of(QQuickWindow *window);
    bool shown() const { return m_shown; }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowShown(QQuickWindow *window);
    void check();

    QQuickWindow *m_window;
    bool m_shown = false;
};

// What `OnScreen.seen` reads for one item (see OnScreen).
class OnScreenAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool seen READ seen NOTIFY seenChanged)
public:
    OnScreenAttached(QQuickItem *item, QObject *parent);

    bool seen() const { return m_seen; }

signals:
    void seenChanged();

private:
    void rewatch();
    void update();
    bool compute() const;

    QPointer<QQuickItem> m_item;
    QPointer<WindowShown> m_window;
    QMetaObject::Connection m_windowLink;
    QList<QMetaObject::Connection> m_chain; // the item and its ancestors, while it is visible
    bool m_seen = false;
};

// `OnScreen.seen`: true while somebody can see the item: it and its ancestors are visible and
// not fully transparent, part of its box lies inside every clipping ancestor (a list's
// viewport) and inside the window, the window is shown, not minimised and exposed, and no
// sheet or dialog newer than the one holding it is open. Animations that repeat without end
// run only while it holds (`running: OnScreen.seen`), so an idle window draws nothing.
// Ask it of an item the animation does not move: a sweep that leaves its track would stop
// itself. Attached to a non-item, it follows the nearest item among its parents.
class OnScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OnScreen is an attached property")
    QML_ATTACHED(OnScreenAttached)
public:
    static OnScreenAttached *qmlAttachedProperties(QObject *object);
    // The state of `item` (the one QML reads, made when first asked).
    static OnScreenAttached *of(QQuickItem *item);
};

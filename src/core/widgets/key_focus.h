#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>

// Where the keyboard focus may go and what it shows. Pages, regions and search lists ask here;
// FocusGuide applies it to a whole window.
namespace KeyFocus {
// The scroll offset along one axis that shows [itemStart, itemStart + itemLength) inside the
// view [viewStart, viewStart + viewLength) (both in the same coordinates as `offset` moves),
// with `margin` beside it where there is room; kept within minOffset..maxOffset. An item that
// already fills the view, or is larger than it and overlaps it, leaves the offset alone.
double revealOffset(double offset, double itemStart, double itemLength, double viewStart, double viewLength,
                    double minOffset, double maxOffset, double margin = 12);

// Scrolls every Flickable around `item` (a list, a scrolling page) so that the item is inside
// its view and inside the window, innermost first.
void reveal(QQuickItem *item, double margin = 12);
// Whether somebody can see any of `item`: it and its parents are visible, and its box meets
// every clipping parent and the window. Transparency does not count: items fade in and out.
bool seen(const QQuickItem *item);
// Whether `item` is a line of text one types in.
bool isField(const QQuickItem *item);
// The stops of `scope`'s Tab chain, in order (at most `limit`).
QList<QQuickItem *> stopsIn(QQuickItem *scope, int limit = 512);
// The item that takes the keys when `page` opens or gets them back: the item the page names as
// `openFocus`, else its first Tab stop when that is a field, else the page itself.
QQuickItem *home(QQuickItem *page);
// The keys of a page that is already open return here (a tap on empty space): the page's
// `openFocus`, else the page itself. An `openFocus` that names one in turn (the shell's
// navigator, naming its top page) is followed.
QQuickItem *rest(QQuickItem *page);
// Gives the keys to the first stop of `from`'s page (the nearest item around it that names an
// `openFocus`) whose field shows an error, which brings it into view: a Save that left a
// required field empty below the fold says so where one looks. False when none shows one.
bool focusFirstError(QQuickItem *from);
} // namespace KeyFocus

// QML's face of KeyFocus (named KeyFocus there).
class KeyFocusFace : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(KeyFocus)
    QML_SINGLETON
public:
    static KeyFocusFace *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QQuickItem *home(QQuickItem *page) const { return KeyFocus::home(page); }
    Q_INVOKABLE void reveal(QQuickItem *item) const { KeyFocus::reveal(item); }
    Q_INVOKABLE bool focusFirstError(QQuickItem *from) const { return KeyFocus::focusFirstError(from); }
    // Gives the keys back to `page` (see KeyFocus::rest).
    Q_INVOKABLE void giveBack(QQuickItem *page) const;
    // Moves the keys to the next (previous) of `regions` (items, in their cycle order) that has
    // something to focus, after the one holding them now; a region's `openFocus`, when it names
    // one, else its first stop that can be seen. False when no other region has any.
    Q_INVOKABLE bool cycle(const QVariantList &regions, bool forward) const;

private:
    explicit KeyFocusFace(QObject *parent = nullptr);
};

// Watches the keyboard focus of the window that holds `root`: an item that takes it is
// scrolled into view, a Tab step onto an item nobody can see (clipped away beyond
// scrolling, outside the window) goes on to the next stop the same way, keys left on an
// item that was hidden go back to the page or sheet around it, and keys that went with their
// item (a chip its list made anew) go to the stop in its place. The arrows step from the row
// of a list holding the keys to the first stop of the next row.
class FocusGuide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)
public:
    explicit FocusGuide(QObject *parent = nullptr);

    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);

signals:
    void rootChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    void focusMoved();
    void keysHidden();
    void keysDropped(QQuickItem *now);
    void stepRows(int key);

    QPointer<QQuickItem> m_root;
    QPointer<QQuickItem> m_last;
    QPointer<QQuickItem> m_lastPage; // the page around m_last
    int m_lastIndex = -1;            // m_last's place among its page's stops
    QMetaObject::Connection m_windowLink;
    QMetaObject::Connection m_focusLink;
    QMetaObject::Connection m_hideLink;
    QPointer<QQuickWindow> m_window;
    int m_tabbing = 0;       // +1 / -1 while a Tab / Shift+Tab is delivered
};

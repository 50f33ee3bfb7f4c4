#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Up and Down from a search field through the results listed under it, and Enter to pick the
// highlighted one; every other key stays the field's. `view` is the ListView showing the
// results: once a row is reached its currentIndex follows `current` and its highlight (a
// ResultRing) shows, and the row is kept in view, in the list and in whatever scrolls around it.
// Up from the first row, or new text, leaves the results (no row highlighted).
class ResultCursor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
public:
    explicit ResultCursor(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    int current() const { return m_current; }

    // A key pressed in the field; true when it was the cursor's (the field then ignores it).
    Q_INVOKABLE bool key(int key, int modifiers = 0);
    // Does what a tap on row `index` does: runs the `tap` function of the row or of its first
    // part that has one (a card, a Pressable). False when there is none.
    Q_INVOKABLE bool activate(int index);
public slots:
    // No row highlighted (the field's text changed).
    void reset();

signals:
    void viewChanged();
    void currentChanged();
    // Enter on the highlighted row.
    void picked(int index);

private slots:
    void countMoved();
    void viewMoved();

private:
    int count() const;
    void move(int index);
    void follow();

    QPointer<QQuickItem> m_view;
    QMetaObject::Connection m_countLink;
    QMetaObject::Connection m_indexLink;
    int m_current = -1;
};

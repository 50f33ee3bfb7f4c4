#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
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
    // Up and Down on a row that holds the keys: they move to the row `delta` away (the row
    // itself when it is a Tab stop, else its first stop), kept in view. False when the keys are
    // in no row of the view or there is no such row.
    Q_INVOKABLE bool step(int delta);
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

// Results that are not one ListView (tiles in the sections of a board) as a ResultCursor's
// `view`: the rows are the visible items under `scope`, in the order they stand in its tree,
// whose objectName starts with `rowName`. `highlight` (a ResultRing filling its parent) is
// put on the current row. Set `source` to what the rows are made from: a change looks again.
class ResultRows : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QString rowName READ rowName WRITE setRowName NOTIFY scopeChanged)
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QQuickItem *highlight READ highlightItem WRITE setHighlight NOTIFY highlightItemChanged)
    Q_PROPERTY(QQuickItem *highlightItem READ highlightItem NOTIFY highlightItemChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    explicit ResultRows(QQuickItem *parent = nullptr);

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);
    QString rowName() const { return m_rowName; }
    void setRowName(const QString &name);
    QVariant source() const { return m_source; }
    void setSource(const QVariant &source);
    QQuickItem *highlightItem() const { return m_highlight; }
    void setHighlight(QQuickItem *ring);
    int count() const { return int(rows().size()); }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);

    Q_INVOKABLE QQuickItem *itemAtIndex(int index) const;
    // The rows stand in the page's own scrolling, which the cursor moves itself.
    Q_INVOKABLE void positionViewAtIndex(int, int) {}

signals:
    void scopeChanged();
    void sourceChanged();
    void highlightItemChanged();
    void countChanged();
    void currentIndexChanged();

protected:
    void updatePolish() override;

private:
    QList<QQuickItem *> rows() const;
    void place();

    QPointer<QQuickItem> m_scope;
    QString m_rowName;
    QVariant m_source;
    QPointer<QQuickItem> m_highlight;
    int m_currentIndex = -1;
    int m_seenCount = 0;
};

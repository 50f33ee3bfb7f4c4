#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <functional>

#include <QCoro/QCoroTask>

#include "features/repairs/parts/repair_parts.h"

// A row of the part search as shown: the item's name, its subtitle, its cost ("" without the
// finance permission) and the item.
class PartSearchRow
{
    Q_GADGET
    QML_VALUE_TYPE(partSearchRow)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
    Q_PROPERTY(QString cost MEMBER cost FINAL)
    Q_PROPERTY(PartSearchItem item MEMBER item FINAL)
public:
    QString title;
    QString subtitle;
    QString cost;
    PartSearchItem item;
};
Q_DECLARE_METATYPE(PartSearchRow)

// The state of the part search sheet: the items of the newest search, a loading flag, the
// last failure and the 320 ms quiet period after typing. Only the newest search may change
// the state, and nothing does once the sheet has closed.
class PartSearchController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the part picker")
    // Rows as shown (PartSearchRow).
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The list shows while there are items or a search runs; else the empty text.
    Q_PROPERTY(bool showList READ showList NOTIFY changed)
    // The translation key of the empty body: "repair.no_parts_found" or "err.generic".
    Q_PROPERTY(QString emptyKey READ emptyKey NOTIFY changed)
public:
    using Search = std::function<QCoro::Task<QList<PartSearchItem>>(QString)>;
    static constexpr int kDebounceMs = 320;

    explicit PartSearchController(Search search, QString currency = {}, QObject *parent = nullptr);

    QList<PartSearchRow> rows() const { return m_rows; }
    QVariantList rowList() const;
    int count() const { return int(m_items.size()); }
    QList<PartSearchItem> items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool showList() const { return !m_items.isEmpty() || m_loading; }
    QString emptyKey() const;
    int sequence() const { return m_seq; }
    bool closed() const { return m_closed; }
    bool pending() const { return m_timer.isActive(); }

    // The sheet opened: the first search, for everything.
    Q_INVOKABLE void start();
    // The field changed: the search runs 320 ms after the last change, with the trimmed text.
    Q_INVOKABLE void edit(const QString &text);
    // The sheet closed: the timer stops and later answers are dropped.
    Q_INVOKABLE void close();
    // The item of row `index` (nothing when out of range).
    Q_INVOKABLE QVariant itemAt(int index) const;

    // One search; only the newest one started changes the state.
    QCoro::Task<void> search(QString text);

    void setDebounceMs(int ms) { m_timer.setInterval(ms); }

    // A row's subtitle: the category (when not empty) and "Available: n", joined by " · ".
    static QString subtitleOf(const PartSearchItem &item);

signals:
    void changed();

private:
    void setItems(const QList<PartSearchItem> &items);

    Search m_search;
    QString m_currency;
    QList<PartSearchItem> m_items;
    QList<PartSearchRow> m_rows;
    bool m_loading = true;
    bool m_failed = false;
    bool m_closed = false;
    int m_seq = 0;
    QString m_text;
    QTimer m_timer;
};

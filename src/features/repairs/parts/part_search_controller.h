#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

#include <QCoro/QCoroTask>

// The state of the part search sheet: the items of the newest search, a loading flag, the
// last failure and the 320 ms quiet period after typing. Only the newest search may change
// the state, and nothing does once the sheet has closed.
class PartSearchController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the part picker")
    // Rows as shown: {"title", "subtitle", "cost" ("" without the finance permission), "item"}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The list shows while there are items or a search runs; else the empty text.
    Q_PROPERTY(bool showList READ showList NOTIFY changed)
    // The translation key of the empty body: "repair.no_parts_found" or "err.generic".
    Q_PROPERTY(QString emptyKey READ emptyKey NOTIFY changed)
public:
    using Search = std::function<QCoro::Task<QVariantList>(QString)>;
    static constexpr int kDebounceMs = 320;

    explicit PartSearchController(Search search, QString currency = {}, QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    int count() const { return int(m_items.size()); }
    QVariantList items() const { return m_items; }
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
    // The item of row `index` (an empty map when out of range).
    Q_INVOKABLE QVariantMap itemAt(int index) const;

    // One search; only the newest one started changes the state.
    QCoro::Task<void> search(QString text);

    void setDebounceMs(int ms) { m_timer.setInterval(ms); }

    // A row's subtitle: the category (when not empty) and "Available: n", joined by " · ".
    static QString subtitleOf(const QVariantMap &item);

signals:
    void changed();

private:
    void setItems(const QVariantList &items);

    Search m_search;
    QString m_currency;
    QVariantList m_items;
    QVariantList m_rows;
    bool m_loading = true;
    bool m_failed = false;
    bool m_closed = false;
    int m_seq = 0;
    QString m_text;
    QTimer m_timer;
};

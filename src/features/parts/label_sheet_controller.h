#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// Opens the barcode label sheet for `parts` (stock item records, in label order) with the
// label settings the parts list received; completes when it closes.
QCoro::Task<void> showLabelSheet(QVariantList parts, QVariantMap labelSettings = {});

// The barcode label sheet: the paper and the optional lines (from the saved settings), the
// number of labels per item (1 to start, 0 to 500, or the stock), and the labels printed or
// shared. An owner's choice is saved on the service without waiting.
class LabelSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The items, in the order of their labels.
    Q_PROPERTY(QVariantList parts READ parts WRITE setParts NOTIFY partsChanged)
    Q_PROPERTY(QVariantMap settings READ settings WRITE setSettings NOTIFY optionsChanged)
    Q_PROPERTY(QVariantMap options READ options NOTIFY optionsChanged)
    // {"key", "label"} in chip order.
    Q_PROPERTY(QVariantList papers READ papers NOTIFY optionsChanged)
    // Per item: {"id", "name", "code", "count"}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY countsChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY countsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr qint64 kMaxCount = 500;

    explicit LabelSheetController(QObject *parent = nullptr);

    QVariantList parts() const { return m_parts; }
    // Sets the items; each starts at 1 label (items with the same id share a count).
    void setParts(const QVariantList &parts);
    QVariantMap settings() const { return m_settings; }
    // Sets the saved settings the options start from.
    void setSettings(const QVariantMap &settings);
    QVariantMap options() const { return m_options; }
    QVariantList papers() const;
    QVariantList rows() const;
    qint64 count(qint64 partId) const { return m_counts.value(partId, 0); }
    qint64 total() const;
    bool busy() const { return m_busy; }

    Q_INVOKABLE void setPaper(const QString &key);
    // "show_store", "show_price" or "show_sku".
    Q_INVOKABLE void setShown(const QString &key, bool on);
    Q_INVOKABLE void step(qint64 partId, int by);
    // Every item's stock, held to 1 .. 500.
    Q_INVOKABLE void matchStock();

    // Makes the document and prints or shares it; remembers an owner's options. False when
    // nothing was made (nothing to print, busy, or a failure shown).
    QCoro::Task<bool> runTask(bool share);
    Q_INVOKABLE void print();
    Q_INVOKABLE void share();

signals:
    void partsChanged();
    void optionsChanged();
    void countsChanged();
    void busyChanged();

private:
    void setBusy(bool on);

    QVariantList m_parts;
    QVariantMap m_settings;
    QVariantMap m_options;
    QHash<qint64, qint64> m_counts;
    bool m_busy = false;
};

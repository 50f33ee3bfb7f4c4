#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"

// Opens the barcode label sheet for `parts` (stock item records, in label order) with the
// label settings the parts list received; completes when it closes.
QCoro::Task<void> showLabelSheet(QList<Part> parts, LabelSettings labelSettings = {});

// A paper chip of the label sheet.
class LabelPaperChip
{
    Q_GADGET
    QML_VALUE_TYPE(labelPaperChip)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
public:
    QString key;
    QString label;
};

// One item's line on the label sheet: its labels to print.
class LabelLine
{
    Q_GADGET
    QML_VALUE_TYPE(labelLine)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString code MEMBER code FINAL)
    Q_PROPERTY(qint64 count MEMBER count FINAL)
public:
    qint64 id = 0;
    QString name;
    QString code;
    qint64 count = 0;
};

Q_DECLARE_METATYPE(LabelPaperChip)
Q_DECLARE_METATYPE(LabelLine)

// The barcode label sheet: the paper and the optional lines (from the saved settings), the
// number of labels per item (1 to start, 0 to 500, or the stock), and the labels printed or
// shared. An owner's choice is saved on the service without waiting.
class LabelSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The items (parts), in the order of their labels.
    Q_PROPERTY(QVariantList parts READ partsList WRITE setPartsList NOTIFY partsChanged)
    // The saved settings (a LabelSettings, or a record of them).
    Q_PROPERTY(QVariant settings READ settingsValue WRITE setSettingsValue NOTIFY optionsChanged)
    Q_PROPERTY(LabelSettings options READ options NOTIFY optionsChanged)
    // LabelPaperChip in chip order.
    Q_PROPERTY(QVariantList papers READ papers NOTIFY optionsChanged)
    // A LabelLine per item.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY countsChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY countsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr qint64 kMaxCount = 500;

    explicit LabelSheetController(QObject *parent = nullptr);

    const QList<Part> &parts() const { return m_parts; }
    // Sets the items; each starts at 1 label (items with the same id share a count).
    void setParts(const QList<Part> &parts);
    QVariantList partsList() const;
    void setPartsList(const QVariantList &parts);
    LabelSettings settings() const { return m_settings; }
    // Sets the saved settings the options start from.
    void setSettings(const LabelSettings &settings);
    QVariant settingsValue() const { return QVariant::fromValue(m_settings); }
    void setSettingsValue(const QVariant &settings) { setSettings(LabelSettings::from(settings)); }
    LabelSettings options() const { return m_options; }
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

    QList<Part> m_parts;
    LabelSettings m_settings;
    LabelSettings m_options;
    QHash<qint64, qint64> m_counts;
    bool m_busy = false;
};

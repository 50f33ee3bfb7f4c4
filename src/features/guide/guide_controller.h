#pragma once

#include "core/api/api_exception.h"
#include "core/utils/newest_answer.h"
#include "features/guide/guide_rules.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The fault guide page ("/guide"): the list of one device's faults with a search (350 ms
// after the last key) and the device chips. Only the answer to the newest request is shown,
// so the chips and faults always belong to the search and device chosen last.
class GuideController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY changed)
    // guideDevice, guideFault and guideGroup values.
    Q_PROPERTY(QVariantList devices READ devices NOTIFY changed)
    Q_PROPERTY(QVariantList faults READ faults NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    Q_PROPERTY(qint64 device READ device NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
public:
    static constexpr int kSearchDelayMs = 350;

    explicit GuideController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariant failureValue() const;
    QVariantList devices() const;
    QVariantList faults() const;
    QVariantList groups() const;
    QList<GuideFaultItem> faultList() const { return m_faults; }
    QList<GuideGroup> groupList() const { return m_groups; }
    qint64 device() const { return m_device; }
    QString query() const { return m_query; }
    bool searchPending() const { return m_timer.isActive(); }

    QCoro::Task<void> load();
    // The first load (and, for a fault id above 0, its sheet after the first frame).
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    // Typing: the list follows 350 ms after the last change.
    Q_INVOKABLE void search(const QString &text);
    // A chip: clears the search and loads that device.
    Q_INVOKABLE void pickDevice(const QVariant &id);
    // A chip is selected only while the search is empty.
    Q_INVOKABLE bool chipSelected(const QVariant &id) const;
    // A tile: the fault's sheet, then a reload (a changed shop entry shows on its tile).
    QCoro::Task<void> openFault(qint64 id);
    Q_INVOKABLE void open(const QVariant &id);
    Q_INVOKABLE void close();

signals:
    void changed();
    void queryChanged();

private:
    QCoro::Task<void> loadDetached();
    bool m_loading = true;
    std::optional<ApiException> m_failure;
    QList<GuideDevice> m_devices;
    QList<GuideFaultItem> m_faults;
    QList<GuideGroup> m_groups;
    qint64 m_device = 0;
    QString m_query;
    QTimer m_timer;
    NewestAnswer m_newest;
};

// One fault's sheet: the service's reference text and the shop's own entry, which owners
// and cashiers edit (price, minutes, note).
class GuideFaultState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 faultId READ faultId WRITE setFaultId NOTIFY changed)
    Q_PROPERTY(GuideFaultDetail fault READ fault NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QVariant failure READ failureValue NOTIFY changed)
    Q_PROPERTY(bool hasEntry READ hasEntry NOTIFY changed)
    Q_PROPERTY(GuideEntry entry READ entryValue NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canNote READ canNote NOTIFY changed)
    // The inputs while editing.
    Q_PROPERTY(QString price MEMBER m_price NOTIFY inputsChanged)
    Q_PROPERTY(QString minutes MEMBER m_minutes NOTIFY inputsChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY inputsChanged)
public:
    static constexpr int kNoteMax = 2000;
    explicit GuideFaultState(QObject *parent = nullptr) : QObject(parent) {}

    qint64 faultId() const { return m_id; }
    void setFaultId(qint64 id);
    GuideFaultDetail fault() const { return m_fault; }
    bool loaded() const { return m_loaded; }
    QVariant failureValue() const;
    std::optional<GuideEntry> entry() const { return m_entry; }
    bool hasEntry() const { return m_entry.has_value(); }
    GuideEntry entryValue() const { return m_entry.value_or(GuideEntry()); }
    bool editing() const { return m_editing; }
    bool saving() const { return m_saving; }
    bool canNote() const;
    QString priceText() const { return m_price; }
    QString minutesText() const { return m_minutes; }
    QString noteText() const { return m_note; }
    void setInputs(const QString &price, const QString &minutes, const QString &note);

    QCoro::Task<void> load();
    QCoro::Task<void> save();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void saveNote();

signals:
    void changed();
    void inputsChanged();

private:
    qint64 m_id = 0;
    GuideFaultDetail m_fault;
    bool m_loaded = false;
    std::optional<ApiException> m_failure;
    std::optional<GuideEntry> m_entry;
    bool m_editing = false;
    bool m_saving = false;
    QString m_price;
    QString m_minutes;
    QString m_note;
};

// The guide's suggestions in the repair form for the chosen device, brand and model. It asks
// once per key ("<device>-<brand>-<model>") and counts only the answer to the last key sent;
// a failure empties it. "guide_off" in the local store keeps it hidden on later forms.
class GuideSuggestState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 device READ device WRITE setDevice NOTIFY keyChanged)
    Q_PROPERTY(qint64 brand READ brand WRITE setBrand NOTIFY keyChanged)
    Q_PROPERTY(qint64 model READ model WRITE setModel NOTIFY keyChanged)
    // guideFault values.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
public:
    explicit GuideSuggestState(QObject *parent = nullptr);

    qint64 device() const { return m_device; }
    qint64 brand() const { return m_brand; }
    qint64 model() const { return m_model; }
    void setDevice(qint64 v);
    void setBrand(qint64 v);
    void setModel(qint64 v);
    QVariantList items() const;
    QList<GuideFaultItem> itemList() const { return m_items; }
    bool hidden() const { return m_hidden; }
    QString lastKey() const { return m_lastKey; }

    // Asks for the current key unless it was the last one asked, the box is hidden or no
    // device is chosen.
    QCoro::Task<void> load();
    Q_INVOKABLE void refresh();
    // Hides (true) or shows again; the choice is stored at once.
    QCoro::Task<void> setHiddenStored(bool hide);
    Q_INVOKABLE void toggle();

signals:
    void keyChanged();
    void changed();

private:
    void keyLater();
    qint64 m_device = 0;
    qint64 m_brand = 0;
    qint64 m_model = 0;
    QList<GuideFaultItem> m_items;
    bool m_hidden = false;
    QString m_lastKey;
    QTimer m_keyTimer; // one request for a device, brand and model set together
};

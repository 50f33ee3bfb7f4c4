#pragma once

#include "core/data/one_reply_controller.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// An entry of the fault types or accessories list.
class ListEntry
{
    Q_GADGET
    QML_VALUE_TYPE(listEntry)
    Q_PROPERTY(QString name MEMBER name FINAL)
public:
    static ListEntry fromJson(const QVariantMap &m);
    QVariant id; // as received; a delete sends it back
    QString name;
};
Q_DECLARE_METATYPE(ListEntry)

// The number of entries of each list in the last reply.
class ListCounts
{
    Q_GADGET
    QML_VALUE_TYPE(listCounts)
    Q_PROPERTY(qint64 fault MEMBER fault FINAL)
    Q_PROPERTY(qint64 accessory MEMBER accessory FINAL)
public:
    // The count of a tab: "accessory", else the fault types.
    Q_INVOKABLE qint64 of(const QString &tab) const;
    qint64 fault = 0;
    qint64 accessory = 0;
};
Q_DECLARE_METATYPE(ListCounts)

// The repair form's two ready lists ("store_lists"): fault types and accessories. Everyone
// who reaches the page sees both; users the service allows (`can_edit`) add and delete
// entries, each change written at once, then the form's lookups and the lists reloaded.
class ListsSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // "fault" or "accessory".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    // The ListEntries of the current tab.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    // The number of entries of each tab in the last reply.
    Q_PROPERTY(ListCounts counts READ counts NOTIFY replyChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY replyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ListsSettingsController(QObject *parent = nullptr);

    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    QVariantList items() const;
    QList<ListEntry> entries() const { return m_tab == QLatin1String("accessory") ? m_accessories : m_faults; }
    ListCounts counts() const { return {qint64(m_faults.size()), qint64(m_accessories.size())}; }
    bool canEdit() const { return m_canEdit; }
    bool busy() const { return m_busy; }

    // The reply key of a tab: "fault_types" for "fault", "accessories" for "accessory".
    static QString listKey(const QString &tab);
    // {action: "add", list: tab, name: trimmed}; nothing for a blank name.
    static std::optional<QVariantMap> addBody(const QString &tab, const QString &name);
    // {action: "delete", list: tab, id: as received}.
    static QVariantMap deleteBody(const QString &tab, const QVariant &id);

    // True when a request was started (the page then empties the field); a blank text sends
    // nothing and leaves the field as it is.
    Q_INVOKABLE bool add(const QString &text);
    // Deletes the entry at `index` of the current tab, without asking.
    Q_INVOKABLE void remove(int index);
    // POST, lookups reload, list reload; a refusal shows its toast and reloads nothing.
    QCoro::Task<void> postTask(QVariantMap body);

signals:
    void tabChanged();
    void itemsChanged();
    void busyChanged();

protected:
    void onReply(const QVariantMap &reply) override;

private:
    void setBusy(bool on);

    QString m_tab = QStringLiteral("fault");
    bool m_busy = false;
    QList<ListEntry> m_faults;
    QList<ListEntry> m_accessories;
    bool m_canEdit = false;
};

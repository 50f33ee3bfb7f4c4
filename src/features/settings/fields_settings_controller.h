#pragma once

#include "core/data/one_reply_controller.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The repair form's switchable fields ("settings_fields"): which optional inputs the intake
// form offers and which optional repair statuses the shop uses ("st_" + status). The page
// edits a switch map and saves it whole; a save refreshes the signed-in profile (which
// carries the field visibility) and makes the intake form's lookups reload.
// One switch row of the fields page.
class FieldSwitchRow
{
    Q_GADGET
    QML_VALUE_TYPE(fieldSwitchRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
public:
    QString key;
    QString label; // the reply's label, else the key
    QString icon;
    QString status; // the status name of an "st_" key, else empty
};
Q_DECLARE_METATYPE(FieldSwitchRow)

// A section of the fields page.
class FieldSection
{
    Q_GADGET
    QML_VALUE_TYPE(fieldSection)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString heading MEMBER heading FINAL)
    Q_PROPERTY(bool showHeading MEMBER showHeading FINAL)
    Q_PROPERTY(QVariantList rows MEMBER rows FINAL)
public:
    QString key;
    QString heading;
    bool showHeading = false;
    QVariantList rows; // FieldSwitchRows
};
Q_DECLARE_METATYPE(FieldSection)

// The switches of the fields page: key -> on.
class FieldSwitches
{
    Q_GADGET
    QML_VALUE_TYPE(fieldSwitches)
public:
    // Each value of `fields` as a switch: on only for the JSON literal true.
    static FieldSwitches fromJson(const QVariantMap &fields);
    // {key: on} for every switch, each a JSON boolean.
    QVariantMap toJson() const;

    Q_INVOKABLE bool on(const QString &key) const { return values.value(key); }
    bool contains(const QString &key) const { return values.contains(key); }

    QMap<QString, bool> values;
};
Q_DECLARE_METATYPE(FieldSwitches)

class FieldsSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FieldSwitches switches READ switches NOTIFY switchesChanged)
    // FieldSections.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY replyChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
public:
    explicit FieldsSettingsController(QObject *parent = nullptr);

    FieldSwitches switches() const { return m_switches; }
    QVariantList sections() const { return m_sections; }
    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }

    // The sections of a reply: its `groups` in order (a non-list group is empty, items are
    // texts), keys that `fields` lacks skipped; without groups, one unnamed section with every
    // key of `fields`. Only sections after the first show their heading.
    static QVariantList sectionsOf(const QVariantMap &reply);
    // The icon of a row.
    static QString iconOf(const QString &key);
    // {"fields": the switches, every value a JSON boolean}.
    static QVariantMap saveBody(const FieldSwitches &switches);

    Q_INVOKABLE void toggle(const QString &key, bool on);
    // POST, profile refresh, lookups reload, toast; a failure keeps the switches and Save.
    QCoro::Task<void> saveTask();
    Q_INVOKABLE void save();

signals:
    void switchesChanged();

protected:
    void onReply(const QVariantMap &reply) override;

private:
    void setSaving(bool on);

    FieldSwitches m_switches;
    QVariantList m_sections;
    bool m_dirty = false;
    bool m_saving = false;
};

namespace FormSettings {
// After a change of the form settings: when the repair form's lookups were created in this
// run, reloads them (forced, not awaited, a failure ignored); otherwise does nothing, and
// creates nothing.
void _formChanged();
}

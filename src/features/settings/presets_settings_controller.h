#pragma once

#include "core/data/one_reply_controller.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// A fault preset as its list shows it: the amount with the preset's own currency, else the store's.
class PresetRow
{
    Q_GADGET
    QML_VALUE_TYPE(presetRow)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString amount MEMBER amount FINAL)
public:
    QString title;
    QString amount;
};
Q_DECLARE_METATYPE(PresetRow)


// The fixed-price faults ("fault_presets") that the repair form's fault search offers: the
// list, the add card (a name and an amount) and the delete.
class PresetsSettingsController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // PresetRows.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit PresetsSettingsController(QObject *parent = nullptr);

    QVariantList rows() const;
    bool busy() const { return m_busy; }

    // The row of one preset with the store's currency as the fallback.
    static PresetRow rowOf(const QVariantMap &preset, const QString &storeCurrency);
    // {action: "add", title: trimmed, cost: parseMoney of the amount}; nothing for a blank name.
    static std::optional<QVariantMap> addBody(const QString &title, const QString &amount);

    // True when the service took it (the page then empties the fields and drops the focus).
    QCoro::Task<bool> addTask(QString title, QString amount);
    // Deletes the preset at `index` at once, then reloads (not awaited).
    QCoro::Task<void> removeTask(int index);

    Q_INVOKABLE void add(const QString &title, const QString &amount);
    Q_INVOKABLE void remove(int index);

signals:
    void rowsChanged();
    void busyChanged();
    void added();

private:
    bool m_busy = false;
};

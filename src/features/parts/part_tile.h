#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "domain/catalog/label_settings.h"
#include "domain/catalog/part.h"

// An entry of a stock card's menu.
class PartMenuEntry
{
    Q_GADGET
    QML_VALUE_TYPE(partMenuEntry)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(bool danger MEMBER danger FINAL)
public:
    // "edit", "label", "public", "log" or "delete".
    QString value;
    QString label;
    bool danger = false;
};

Q_DECLARE_METATYPE(PartMenuEntry)

// One stock card (the parts list and the inventory screen): what it shows of its record and
// what its buttons and menu do. `changed` tells the list to reload after a change made here.
class PartTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The record as a list row holds it (decoded into `part`).
    Q_PROPERTY(QVariantMap record WRITE setRecord NOTIFY partChanged)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY partChanged)
    // The saved label settings (a LabelSettings, or a record of them).
    Q_PROPERTY(QVariant labelSettings READ labelSettingsValue WRITE setLabelSettingsValue NOTIFY partChanged)
    Q_PROPERTY(qint64 quantity READ quantity NOTIFY partChanged)
    // The ring's fill, 0 .. 1.
    Q_PROPERTY(double fill READ fill NOTIFY partChanged)
    // "red" (none left), "amber" (low) or "green".
    Q_PROPERTY(QString tone READ tone NOTIFY partChanged)
    Q_PROPERTY(QString subLine READ subLine NOTIFY partChanged)
    // "" unless flagged low.
    Q_PROPERTY(QString lowLine READ lowLine NOTIFY partChanged)
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(bool canUse READ canUse NOTIFY partChanged)
    // PartMenuEntry values in menu order.
    Q_PROPERTY(QVariantList menu READ menu NOTIFY partChanged)
public:
    explicit PartTileState(QObject *parent = nullptr) : QObject(parent) {}

    Part part() const { return m_part; }
    void setPart(const Part &part);
    void setRecord(const QVariantMap &record) { setPart(Part::fromJson(record)); }
    QVariant labelSettingsValue() const { return QVariant::fromValue(m_labelSettings); }
    void setLabelSettingsValue(const QVariant &settings)
    {
        m_labelSettings = LabelSettings::from(settings);
        emit partChanged();
    }
    qint64 quantity() const;
    double fill() const;
    QString tone() const;
    QString subLine() const;
    QString lowLine() const;
    bool canEdit() const;
    bool canUse() const { return canEdit() && quantity() >= 1; }
    QVariantList menu() const;

    // The stock sheet ("use" or "restock"): true when it saved.
    QCoro::Task<bool> stockTask(QString mode);
    QCoro::Task<bool> editTask();
    QCoro::Task<bool> togglePublicTask();
    QCoro::Task<bool> deleteTask();
    Q_INVOKABLE void stock(const QString &mode);
    // A menu entry by value: "edit", "label", "public", "log" or "delete".
    Q_INVOKABLE void act(const QString &value);
    // The card itself: the movement log.
    Q_INVOKABLE void openLog();

signals:
    void partChanged();
    void changed();

private:
    void runChanging(QCoro::Task<bool> task);

    Part m_part;
    LabelSettings m_labelSettings;
};

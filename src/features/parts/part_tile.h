#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// One stock card (the parts list and the inventory screen): what it shows of its record and
// what its buttons and menu do. `changed` tells the list to reload after a change made here.
class PartTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap part READ part WRITE setPart NOTIFY partChanged)
    Q_PROPERTY(QVariantMap labelSettings MEMBER m_labelSettings NOTIFY partChanged)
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
    // [{value, label, danger}] in menu order.
    Q_PROPERTY(QVariantList menu READ menu NOTIFY partChanged)
public:
    explicit PartTileState(QObject *parent = nullptr) : QObject(parent) {}

    QVariantMap part() const { return m_part; }
    void setPart(const QVariantMap &part);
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

    QVariantMap m_part;
    QVariantMap m_labelSettings;
};

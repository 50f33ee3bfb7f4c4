#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "domain/catalog/part.h"

// The stock sheet of one item: units taken out ("use") or added ("restock") with a stepper,
// a note and, for a restock by a user with the "purchases" permission, the purchase booking.
// Saves with "parts_stock"; `saved` tells the sheet to close with true.
class StockSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY partChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY partChanged)
    Q_PROPERTY(bool use READ use NOTIFY partChanged)
    Q_PROPERTY(qint64 count READ count NOTIFY countChanged)
    Q_PROPERTY(qint64 max READ max NOTIFY partChanged)
    Q_PROPERTY(bool canLower READ canLower NOTIFY countChanged)
    Q_PROPERTY(bool canRaise READ canRaise NOTIFY countChanged)
    // The stock after this change.
    Q_PROPERTY(qint64 after READ after NOTIFY countChanged)
    // The booking block shows (a restock by a user who books purchases).
    Q_PROPERTY(bool canBook READ canBook NOTIFY partChanged)
    Q_PROPERTY(QString buyMode READ buyMode WRITE setBuyMode NOTIFY buyChanged)
    // The chosen supplier's id, or null.
    Q_PROPERTY(QVariant buySupplier READ buySupplier WRITE setBuySupplier NOTIFY buyChanged)
    Q_PROPERTY(bool booking READ booking NOTIFY buyChanged)
    Q_PROPERTY(QString buyCost MEMBER m_buyCost NOTIFY buyChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY noteChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    static constexpr qint64 kMaxCount = 99999;

    explicit StockSheetState(QObject *parent = nullptr);

    Part part() const { return m_part; }
    void setPart(const Part &part);
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    bool use() const { return m_mode == QLatin1String("use"); }
    qint64 count() const { return m_count; }
    // "use": the stock held to 1 .. 99999; "restock": 99999.
    qint64 max() const;
    bool canLower() const { return m_count >= 2; }
    bool canRaise() const { return m_count < max(); }
    qint64 after() const;
    bool canBook() const;
    QString buyMode() const { return m_buyMode; }
    void setBuyMode(const QString &mode);
    QVariant buySupplier() const { return m_buySupplier; }
    void setBuySupplier(const QVariant &id);
    bool booking() const;
    bool saving() const { return m_saving; }

    Q_INVOKABLE void lower();
    Q_INVOKABLE void raise();

    // The "parts_stock" body (booking keys only when booking).
    QVariantMap body() const;
    // Posts the change: true when saved (the toast told), false when it failed (told too).
    QCoro::Task<bool> saveTask();
    // QML: emits `saved` on success.
    Q_INVOKABLE void save();

signals:
    void partChanged();
    void countChanged();
    void buyChanged();
    void noteChanged();
    void savingChanged();
    void saved();

private:
    void setSaving(bool on);

    Part m_part;
    QString m_mode = QStringLiteral("use");
    qint64 m_count = 1;
    QString m_buyMode;
    QVariant m_buySupplier;
    QString m_buyCost;
    QString m_note;
    bool m_saving = false;
};

// The message after a saved stock change or new item: the text, then " · " and the booked
// purchase's number (the answer's "purchase_no") when there is one.
QString withPurchase(const QString &text, const QString &purchaseNo);

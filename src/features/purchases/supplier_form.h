#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

#include "features/purchases/purchase_records.h"

#include <QCoro/QCoroTask>

// The add or edit sheet of one supplier ("suppliers_save"): name (required), phone and note.
// It closes with the saved supplier (id, name, phone). A new supplier whose reply carries no id
// above 0 is a failed save (the sheet stays open); an edit keeps the id it already has.
class SupplierFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Supplier initial READ initial WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(bool edit READ edit NOTIFY initialChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit SupplierFormController(QObject *parent = nullptr);

    Supplier initial() const { return m_initial; }
    // Prefills the fields from the supplier (editing one with an id).
    void setInitial(const Supplier &initial);
    bool edit() const { return m_initial.isKnown(); }
    void setFields(const QString &name, const QString &phone, const QString &note);
    QString nameError() const { return m_nameError; }
    bool busy() const { return m_busy; }

    // Checks, then saves: the saved supplier, or nothing (refused or failed).
    QCoro::Task<std::optional<Supplier>> saveTask();
    // QML: emits `saved` with the saved supplier.
    Q_INVOKABLE void save();

signals:
    void initialChanged();
    void fieldsChanged();
    void nameErrorChanged();
    void busyChanged();
    void saved(const Supplier &supplier);

private:
    void setBusy(bool on);

    Supplier m_initial;
    QString m_name;
    QString m_phone;
    QString m_note;
    QString m_nameError;
    bool m_busy = false;
};

// Opens the supplier sheet (a new supplier without `initial`) and completes with the saved
// supplier (id, name, phone), or nothing when dismissed.
QCoro::Task<std::optional<Supplier>> showSupplierForm(std::optional<Supplier> initial = std::nullopt);

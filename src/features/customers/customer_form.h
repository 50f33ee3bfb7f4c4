#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "domain/customers/customer_record.h"
#include "features/common/shared_sheets.h"

// The add or edit sheet of one customer: its three fields, the checks, and the save. The
// sheet closes with the saved customer's id (`saved`); a failure keeps it open as typed.
class CustomerFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Customer initial READ initial WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(bool edit READ edit NOTIFY initialChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY fieldsChanged)
    // The translated message of each field ("" for none).
    Q_PROPERTY(CustomerFormErrors errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit CustomerFormController(QObject *parent = nullptr);

    Customer initial() const { return m_initial; }
    // Prefills the fields from the record (editing one with an id); a customer without one adds.
    void setInitial(const Customer &initial);
    bool edit() const { return m_initial.isKnown(); }
    CustomerFormErrors errors() const { return m_errors; }
    bool busy() const { return m_busy; }
    void setFields(const QString &name, const QString &phone, const QString &address);

    // Checks, then adds or edits. The saved customer's id, or nothing (refused or failed).
    QCoro::Task<std::optional<qint64>> saveTask();
    // QML: emits `saved` with the id on success.
    Q_INVOKABLE void save();

signals:
    void initialChanged();
    void fieldsChanged();
    void errorsChanged();
    void busyChanged();
    void saved(qint64 id);

private:
    void setBusy(bool on);

    Customer m_initial;
    QString m_name;
    QString m_phone;
    QString m_address;
    CustomerFormErrors m_errors;
    bool m_busy = false;
};

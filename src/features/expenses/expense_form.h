#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "features/expenses/expense_records.h"

#include <QCoro/QCoroTask>

// The add sheet of an expense: the category (from the controller's keys), the employee (for
// "advance", required, and "salaries", optional), title, amount, pay method and notes, the
// checks, and "expenses_add". Closes with true once added.
class ExpenseFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList categories MEMBER m_categories NOTIFY setUpChanged)
    // The staff to pick from (expenseEmployee values; plain maps are read too).
    Q_PROPERTY(QVariantList employees READ employees WRITE setEmployees NOTIFY setUpChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    // The hint key of the category ("" when none) and whether the employee chips show.
    Q_PROPERTY(QString hintKey READ hintKey NOTIFY categoryChanged)
    Q_PROPERTY(bool showEmployees READ showEmployees NOTIFY categoryChanged)
    Q_PROPERTY(bool titleOptional READ titleOptional NOTIFY categoryChanged)
    Q_PROPERTY(qint64 empId READ empId WRITE setEmpId NOTIFY empIdChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY fieldsChanged)
    Q_PROPERTY(QString amount MEMBER m_amount NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY fieldsChanged)
    Q_PROPERTY(QString method MEMBER m_method NOTIFY fieldsChanged)
    // The translated message of each field ("" for none).
    Q_PROPERTY(ExpenseFormErrors errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ExpenseFormController(QObject *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString hintKey() const;
    bool showEmployees() const;
    bool titleOptional() const { return m_category != QLatin1String("other"); }
    qint64 empId() const { return m_empId.value_or(0); }
    void setEmpId(qint64 id);
    void setFields(const QString &title, const QString &amount, const QString &notes, const QString &method = QStringLiteral("cash"));
    QVariantList employees() const;
    void setEmployees(const QVariantList &employees);
    void setEmployees(const QList<ExpenseEmployee> &employees);
    ExpenseFormErrors errors() const { return m_errors; }
    bool busy() const { return m_busy; }

    // The field errors of the form as it stands (keys of the messages).
    ExpenseFormErrors check() const;
    QVariantMap body() const;
    // Checks, then posts. True when added.
    QCoro::Task<bool> saveTask();
    Q_INVOKABLE void save();

signals:
    void setUpChanged();
    void categoryChanged();
    void empIdChanged();
    void fieldsChanged();
    void errorsChanged();
    void busyChanged();
    void saved();

private:
    void setBusy(bool on);

    QStringList m_categories;
    QList<ExpenseEmployee> m_employees;
    QString m_category = QStringLiteral("other");
    std::optional<qint64> m_empId;
    QString m_title;
    QString m_amount;
    QString m_notes;
    QString m_method = QStringLiteral("cash");
    ExpenseFormErrors m_errors;
    bool m_busy = false;
};

// Opens the add sheet with the category keys and the employees it offers; true once added.
QCoro::Task<bool> showExpenseForm(QStringList categories, QList<ExpenseEmployee> employees);

#pragma once

#include "core/data/paged_controller.h"
#include "features/expenses/expense_records.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>

#include <QCoro/QCoroTask>

// The expenses of the selected month ("expenses_list", 50 a page, rows by "exp_id"). The
// first page also brings the month's figures: totals, sums per category, the category
// keys the form offers and the staff.
class ExpensesController : public PagedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDate month READ month NOTIFY monthChanged)
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY monthChanged)
    Q_PROPERTY(double monthTotal READ monthTotal NOTIFY figuresChanged)
    Q_PROPERTY(double notCostTotal READ notCostTotal NOTIFY figuresChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList employees READ employees NOTIFY figuresChanged)
    // The selected month's name and year in the interface language, Latin digits.
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
    // The category bar, largest first; empty while hidden.
    Q_PROPERTY(QVariantList bar READ bar NOTIFY barChanged)
public:
    explicit ExpensesController(QObject *parent = nullptr);
    // The live controller of the signed-in session (made and started on first use).
    static ExpensesController *scoped();

    QDate month() const { return m_month; }
    bool isCurrent() const;
    // Moves the selected month by `delta` months and reloads; a month in the future is refused.
    Q_INVOKABLE void shift(int delta);

    double monthTotal() const { return m_monthTotal; }
    double notCostTotal() const { return m_notCostTotal; }
    // The service's sums per category, by key.
    QList<QPair<QString, double>> categorySums() const { return m_categorySums; }
    QStringList categories() const { return m_categories; }
    // The staff (expenseEmployee values).
    QVariantList employees() const;
    // The employees whose "active" flag is set (the form offers them).
    QList<ExpenseEmployee> activeEmployees() const;
    QString monthTitle() const;

    // The sums of the bar: the service's category sums without advances and drawings, or,
    // when it sent none, the loaded rows summed per category in the order they first occur.
    QList<QPair<QString, double>> byCategory() const;
    // Segment weights of sums against the month total: sum ÷ total × 1000 rounded, held to
    // 1..1000, largest sum first (equal sums keep their order). Empty unless the total is
    // above 0.
    static QList<QPair<QString, int>> barWeights(QList<QPair<QString, double>> sums, double monthTotal);
    QList<ExpenseBarPart> barParts() const;
    // The parts for QML (expenseBarPart values).
    QVariantList bar() const;

    // The delete flow of row `index`: a locked row is refused with a message; else asks,
    // deletes and reloads. True when deleted.
    QCoro::Task<bool> removeTask(int index);
    Q_INVOKABLE void remove(int index);
    // The add sheet (the category keys, the active employees); reloads when it saved.
    QCoro::Task<void> addTask();
    Q_INVOKABLE void add();

signals:
    void monthChanged();
    void figuresChanged();
    void barChanged();

protected:
    QVariantMap query() const override;
    void onPayload(const QVariantMap &answer, bool reset) override;
    QList<QByteArray> viewRoleNames() const override;
    QVariantList rowView(const QVariantMap &record) const override;

private:
    QDate m_month;
    double m_monthTotal = 0;
    double m_notCostTotal = 0;
    QList<QPair<QString, double>> m_categorySums;
    QStringList m_categories{"rent",      "bills",         "salaries",   "supplies",
                             "marketing", "damaged_parts", "owner_draw", "other"};
    QList<ExpenseEmployee> m_employees;
};

// QML: the page's scoped controller.
class ExpensesPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpensesController *controller READ controller CONSTANT)
public:
    explicit ExpensesPageState(QObject *parent = nullptr) : QObject(parent), m_controller(ExpensesController::scoped()) {}
    ExpensesController *controller() const { return m_controller; }

private:
    ExpensesController *m_controller;
};

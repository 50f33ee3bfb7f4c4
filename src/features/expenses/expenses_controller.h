#pragma once

#include "core/data/paged_controller.h"

#include <QDate>
#include <QStringList>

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
    Q_PROPERTY(QVariantMap categorySums READ categorySums NOTIFY figuresChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList employees READ employees NOTIFY figuresChanged)
public:
    explicit ExpensesController(QObject *parent = nullptr);

    // YYYY-MM-DD.
    static QString _d(const QDate &date);

    QDate month() const { return m_month; }
    bool isCurrent() const;
    // Moves the selected month by `delta` months and reloads; a month in the future is refused.
    Q_INVOKABLE void shift(int delta);

    double monthTotal() const { return m_monthTotal; }
    double notCostTotal() const { return m_notCostTotal; }
    QVariantMap categorySums() const { return m_categorySums; }
    QStringList categories() const { return m_categories; }
    QVariantList employees() const { return m_employees; }

signals:
    void monthChanged();
    void figuresChanged();

protected:
    QVariantMap query() const override;
    void onPayload(const QVariantMap &answer, bool reset) override;

private:
    QDate m_month;
    double m_monthTotal = 0;
    double m_notCostTotal = 0;
    QVariantMap m_categorySums;
    QStringList m_categories{"rent",      "bills",         "salaries",   "supplies",
                             "marketing", "damaged_parts", "owner_draw", "other"};
    QVariantList m_employees;
};

#pragma once

#include "core/theme/mv_color.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The colour of an expense category (unknown keys take the colour of "other").
MvColor expenseColor(const QString &category);
// The icon glyph of an expense category ("other" and unknown keys: the Expenses section's).
QString expenseIcon(const QString &category);
// "advance" and "owner_draw" are no costs.
bool expenseIsCost(const QString &category);

// QML face: `ExpenseLook.color(key, AppColors.revision)`, `ExpenseLook.icon(key)`,
// `ExpenseLook.label(key, AppTranslations.revision)`.
class ExpenseLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ExpenseLook &I();
    static ExpenseLook *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE QColor color(const QString &category, int revision = 0) const;
    Q_INVOKABLE QString icon(const QString &category) const { return expenseIcon(category); }
    Q_INVOKABLE QString label(const QString &category, int revision = 0) const;

private:
    explicit ExpenseLook(QObject *parent = nullptr) : QObject(parent) {}
};

#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>

#include "features/repairs/intake/repair_form_values.h"

// The repair form's due date: the value, the four preset chips and the day and time pickers,
// all read from the injectable clock. Sent and shown as "yyyy-MM-dd HH:mm", local time.
class RepairFormDue : public QObject
{
    Q_OBJECT
public:
    explicit RepairFormDue(QObject *parent = nullptr) : QObject(parent) {}

    QDateTime at() const { return m_at; }
    void set(const QDateTime &at);
    // The store's default ("yyyy-MM-dd HH:mm"), else now plus a day.
    void reset(const QString &storeDefault);

    // Today 19:00, tomorrow, in three days and in a week at 12:00.
    static QList<QPair<QString, QDateTime>> presets(const QDateTime &now);
    // Less than a whole minute apart.
    static bool sameMinute(const QDateTime &a, const QDateTime &b);
    static QString format(const QDateTime &at);
    static QDateTime parse(const QString &text);

    // One RepairDueChip per preset.
    QVariantList chips() const;
    void pickPreset(const QString &key);
    // The pickers' start value: the due date, else now plus a day.
    QDateTime start() const;
    QString firstDay() const;
    QString lastDay() const;
    // A picked day with a picked time; no time (or an invalid one) keeps the start's.
    void pick(const QString &day, int hour, int minute);
    // "—" and "" when none.
    RepairDueTexts texts() const;

signals:
    void changed();

private:
    QDateTime m_at;
};

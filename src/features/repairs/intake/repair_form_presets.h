#pragma once

#include "core/utils/newest_answer.h"
#include "domain/repairs/repair_lookups.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

// The problem step's preset search: a search 300 ms after the last change (blank text clears
// at once); only the newest search's answer shows, and a failed search keeps the last results.
class RepairFormPresets : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 300;

    explicit RepairFormPresets(QObject *parent = nullptr);

    void setLookups(RepairLookups *lookups) { m_lookups = lookups; }
    QList<FaultPreset> results() const { return m_results; }
    bool busy() const { return m_busy; }

    void query(const QString &text);
    void clear();
    void stop() { m_timer.stop(); }

signals:
    void changed();

private:
    QCoro::Task<void> run(QString q);

    QPointer<RepairLookups> m_lookups;
    QList<FaultPreset> m_results;
    bool m_busy = false;
    QString m_text;
    QTimer m_timer;
    NewestAnswer m_answer;
};

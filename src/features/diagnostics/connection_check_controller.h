#pragma once

#include "core/api/api_client.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <optional>

#include <QCoro/QCoroTask>

// The six-step diagnosis of the road to the service: the device's own internet, the
// service's name, then four probes of the service, each judged with a state, a detail and
// a hint; and the plain-text report for support.
// One step as the page shows it: "title" (key), "state" ("wait", "run", "ok", "warn",
// "fail"), "detail" (text) and "hint" (key, "" when none).
class CheckRow
{
    Q_GADGET
    QML_VALUE_TYPE(checkRow)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString state MEMBER state FINAL)
    Q_PROPERTY(QString detail MEMBER detail FINAL)
    Q_PROPERTY(QString hint MEMBER hint FINAL)
public:
    QString title;
    QString state;
    QString detail;
    QString hint;
};
Q_DECLARE_METATYPE(CheckRow)

class ConnectionCheckController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // CheckRow values, one per step.
    Q_PROPERTY(QVariantList checks READ checks NOTIFY checksChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // True when every step is ok; meaningful once a run has finished.
    Q_PROPERTY(bool allOk READ allOk NOTIFY checksChanged)
    Q_PROPERTY(QString apiAddress READ apiAddress CONSTANT)
public:
    enum class State { Wait, Run, Ok, Warn, Fail };

    struct Check
    {
        QString title;
        State state = State::Wait;
        QString detail;
        QString hint;
    };
    struct Outcome
    {
        State state = State::Ok;
        QString detail;
        QString hint;
    };

    explicit ConnectionCheckController(QObject *parent = nullptr);

    QVariantList checks() const;
    QList<Check> rawChecks() const { return m_checks; }
    bool running() const { return m_running; }
    bool allOk() const;
    // The service base followed by "app/api_mobile", without a final slash.
    static QString apiAddress();

    // Starts a run (the page's set-up and "Test again"); ignored while one runs.
    Q_INVOKABLE void run();
    QCoro::Task<void> runTask();

    // The report as plain text, one item per line.
    Q_INVOKABLE QString report() const;
    // Copies the report to the clipboard and confirms with a toast.
    Q_INVOKABLE void copyReport();
    QCoro::Task<void> copyReportTask();

    static QString stateName(State s);
    static QString head(const RawResult &r);
    // The judgement of one probe.
    static Outcome judge(const RawResult &r, bool successRequired, const QString &extra = {});
    static Outcome judgeLogin(const RawResult &r);
    static Outcome judgeHealth(const RawResult &r);
    static QString report(const QList<Check> &checks, const std::optional<ApiException> &lastError,
                          const QString &osVersion);

    // Targets of the two name lookups and their limit; tests replace them. An empty
    // service host means the host of the service base.
    static QString publicHost();
    static void setPublicHost(const QString &host);
    static QString serviceHost();
    static void setServiceHost(const QString &host);
    static int lookupLimitMs();
    static void setLookupLimitMs(int ms);

signals:
    void checksChanged();
    void runningChanged();

private:
    QCoro::Task<Outcome> step(int index);
    void setCheck(int index, State state, const QString &detail = {}, const QString &hint = {});

    QList<Check> m_checks;
    bool m_running = false;
};

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <csignal>

// Programs of the build that a test starts as processes of their own.
namespace BuildPrograms {
// The loopback test service with demo data.
QString testService();
// The morvelta executable.
QString morvelta();
}

// A program run as a child process of the test, its standard output and error read as one.
// It ends with the test: the destructor kills it if it still runs, and on Linux it gets
// SIGTERM when the test process dies.
class ChildProgram
{
public:
    explicit ChildProgram(const QString &program, const QStringList &arguments = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram &) = delete;
    ChildProgram &operator=(const ChildProgram &) = delete;

    // Environment and working folder are set here before start().
    QProcess &process() { return m_process; }
    bool start(int timeoutMs = 30000);
    // Waits for the next line of output (trimmed) that matches; no match when the program
    // ended or the time ran out first.
    QRegularExpressionMatch waitForLine(const QRegularExpression &pattern, int timeoutMs);
    // Sends the signal and waits for the end (killing it when the time runs out); true when
    // it exited by itself with status 0.
    bool stop(int timeoutMs = 30000, int signal = SIGTERM);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Everything it printed so far, for failure messages.
    QString output();

private:
    QProcess m_process;
    QByteArray m_output;
    bool m_started = false;
    qsizetype m_scanned = 0; // bytes of m_output already looked at by waitForLine
};

// The demo service program on a free loopback port ("--port 0" before the extra arguments).
class ServiceProcess : public ChildProgram
{
public:
    explicit ServiceProcess(const QStringList &extraArguments = {});
    // Starts it and waits for the base it prints; false when none came in time.
    bool start(int timeoutMs = 60000);
    // "http://127.0.0.1:<port>/", empty before start() succeeded.
    QString base() const { return m_base; }

private:
    QString m_base;
};

/*
 * Runs programs from the build folder as child processes and follows their output. Output is
 * gathered in m_output, and m_scanned marks where the next unread line begins, so successive waits
 * go through the lines in order. ServiceProcess builds on this: it asks for port 0, lets the
 * system pick a free port, and learns the address from the line the service prints.
 */
#include "support/service_process.h"

#include "support/test_env.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <signal.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

QString BuildPrograms::testService() { return TestEnv::buildDir() + QStringLiteral("/tests/morvelta-test-service"); }

QString BuildPrograms::morvelta()
{
#ifdef Q_OS_MACOS
    return TestEnv::buildDir() + QStringLiteral("/src/runner/morvelta.app/Contents/MacOS/morvelta");
#else
    return TestEnv::buildDir() + QStringLiteral("/src/runner/morvelta");
#endif
}

ChildProgram::ChildProgram(const QString &program, const QStringList &arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // Runs in the child before the program itself starts: the kernel sends it SIGTERM when its
    // parent dies, so a crashed test leaves no child behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

ChildProgram::~ChildProgram()
{
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool ChildProgram::start(int timeoutMs)
{
    m_process.start();
    m_started = m_process.waitForStarted(timeoutMs);
    return m_started;
}

QRegularExpressionMatch ChildProgram::waitForLine(const QRegularExpression &pattern, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_output += m_process.readAll();
        // Takes complete lines only: after "a\nb" the scan stands at 2, and "b" waits for its
        // newline. A match returns at once, leaving later lines for the next call.
        for (qsizetype end; (end = m_output.indexOf('\n', m_scanned)) >= 0;) {
            const QString line = QString::fromUtf8(m_output.mid(m_scanned, end - m_scanned)).trimmed();
            m_scanned = end + 1;
            QRegularExpressionMatch match = pattern.match(line);
            if (match.hasMatch())
                return match;
        }
        // Checked after reading, so the last lines of a program that has already ended are still
        // searched.
        if (!running() || deadline.hasExpired())
            return {};
        m_process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
    }
}

// True needs a normal exit with code 0, so the program has to handle the signal; being ended by it
// counts as a crash. A program that ended earlier is judged by its exit alone.
bool ChildProgram::stop(int timeoutMs, int signal)
{
    if (running()) {
        ::kill(pid_t(m_process.processId()), signal);
        if (!m_process.waitForFinished(timeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(10000);
            return false;
        }
    }
    return m_started && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString ChildProgram::output()
{
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}

ServiceProcess::ServiceProcess(const QStringList &extraArguments)
    : ChildProgram(BuildPrograms::testService(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArguments)
{
}

bool ServiceProcess::start(int timeoutMs)
{
    // One limit covers both steps: if starting takes 2 s of 10, the line has 8 s left.
    const QDeadlineTimer deadline(timeoutMs);
    if (!ChildProgram::start(timeoutMs))
        return false;
    static const QRegularExpression baseLine(QStringLiteral("^Morvelta test service on (http://127\\.0\\.0\\.1:\\d+/)$"));
    const QRegularExpressionMatch match = waitForLine(baseLine, int(std::max<qint64>(deadline.remainingTime(), 1)));
    // Without a match the capture is empty, which makes the start fail.
    m_base = match.captured(1);
    return !m_base.isEmpty();
}

// The memory of the whole program: the real morvelta executable against the demo service
// program with 10,000 tickets, each a process of its own, under Xvfb when it is installed
// (offscreen otherwise, or with --offscreen). A hand loaded into the program (memory_probe,
// LD_PRELOAD) signs in through the sign-in screen, opens the repairs list, takes in every
// ticket and scrolls the list from the top to the end, at phone size (420x860) and wide
// (1366x768). At each stage (list shown, all loaded, scrolled) it prints the resident memory
// (VmRSS) and where it sits, read from /proc/<pid>/smaps: the main heap, anonymous blocks
// (other threads' malloc arenas, large blocks, stacks, render buffers), shared memory, the
// graphics driver's files, fonts, other files; and the allocator's own figure of memory in
// use. The same for a plain Qt Quick list of as many rows (memory_plain_list).
// Options:
//   --small            1,000 tickets (CI)
//   --tickets N        another count
//   --build DIR        the morvelta of another build (its src/runner/morvelta), e.g. the last one
//   --offscreen        the offscreen platform even where Xvfb is installed
//   --size phone|wide  one size only
//   --trim             at each stage also the figures after malloc_trim (what the allocator
//                      holds free but resident, against what is in use)
//   --env NAME=VALUE   for the measured programs (e.g. MALLOC_ARENA_MAX=2); repeatable
//   --no-plain         without the plain list
//   --mappings N       the N largest mappings by resident memory at the last stage
#include "support/service_process.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <map>
#include <memory>

namespace {
QTextStream out(stdout);

struct Breakdown
{
    long rss = 0;
    long heap = 0;      // [heap]: the main arena
    long anon = 0;      // other anonymous memory
    long shm = 0;       // shared memory (memfd, SysV, /dev/shm)
    long driver = 0;    // graphics driver files and devices
    long fonts = 0;
    long files = 0;     // other files: code, data, caches
    long stack = 0;
    QList<QPair<QByteArray, long>> byName;
};

bool isDriver(const QByteArray &path)
{
    for (const char *part : {"/dri/", "dri_", "gallium", "libLLVM", "libGLX", "libEGL", "libGL.", "libGLdispatch",
                             "libglapi", "swrast", "libvulkan", "libdrm", "/dev/dri", "libgbm", "libxshmfence"})
        if (path.contains(part))
            return true;
    return false;
}

Breakdown readSmaps(qint64 pid)
{
    Breakdown b;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                b.rss = line.mid(6).trimmed().split(' ').first().toLong();
    QFile f(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return b;
    QHash<QByteArray, long> byName;
    QByteArray name;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            const long kb = line.mid(4).trimmed().split(' ').first().toLong();
            byName[name] += kb;
            if (name == "[heap]")
                b.heap += kb;
            else if (name == "[stack]")
                b.stack += kb;
            else if (name == "[anon]")
                b.anon += kb;
            else if (name.startsWith("/memfd:") || name.startsWith("/SYSV") || name.startsWith("/dev/shm"))
                b.shm += kb;
            else if (isDriver(name))
                b.driver += kb;
            else if (name.endsWith(".ttf") || name.endsWith(".otf") || name.endsWith(".ttc"))
                b.fonts += kb;
            else
                b.files += kb;
            continue;
        }
        // A mapping's first line: range, perms, offset, device, inode, then the name if any.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts.first().contains('-') && !parts.first().endsWith(':')) {
            name = parts.size() > 5 ? parts.mid(5).join(' ') : QByteArray("[anon]");
            if (name.startsWith("[anon:"))
                name = "[anon]";
        }
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        b.byName.append({it.key(), it.value()});
    std::sort(b.byName.begin(), b.byName.end(), [](const auto &x, const auto &y) { return x.second > y.second; });
    return b;
}

QString mib(long kb) { return QString::number(kb / 1024.0, 'f', 1); }

void printBreakdown(const QString &what, const Breakdown &b, const QString &malloc)
{
    out << QStringLiteral("  %1: RSS %2 MiB = heap %3 + anon %4 + shm %5 + driver %6 + fonts %7 + other files %8 "
                          "+ stack %9 MiB")
               .arg(what, -18)
               .arg(mib(b.rss), mib(b.heap), mib(b.anon), mib(b.shm), mib(b.driver), mib(b.fonts), mib(b.files),
                    mib(b.stack))
        << "\n";
    if (!malloc.isEmpty())
        out << "  " << QString(20, u' ') << malloc << "\n";
    out.flush();
}

// "malloc in_use_kb=1 free_kb=2 ..." as MiB.
QString mallocText(const QString &line)
{
    QStringList parts;
    for (const QString &field : line.split(u' ', Qt::SkipEmptyParts)) {
        const int eq = int(field.indexOf(u'='));
        if (eq < 0)
            continue;
        const QString key = field.left(eq);
        const QString value = field.mid(eq + 1);
        if (key.endsWith(QLatin1String("_kb")))
            parts.append(key.chopped(3).replace(u'_', u' ') + u' ' + mib(value.toLong()));
        else
            parts.append(key + u' ' + value);
    }
    return parts.isEmpty() ? QString() : QStringLiteral("malloc (MiB): ") + parts.join(QStringLiteral(", "));
}

struct Options
{
    int tickets = 10000;
    QString build;
    bool xvfb = true;
    bool trim = false;
    bool plain = true;
    int mappings = 12;
    QStringList sizes{QStringLiteral("phone"), QStringLiteral("wide")};
    QStringList env;
};

// One program, driven by the probe: the figures of each stage; the resident memory at the end
// (-1 when it failed).
long measure(const Options &o, const QString &program, const QStringList &args, bool plain, const QSize &size,
             const QString &display, const QString &base)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        // The window opens at the size it was left at.
        QSettings s(home.path() + QStringLiteral("/config/Morvelta/Morvelta.conf"), QSettings::IniFormat);
        s.setValue(QStringLiteral("window/geometry"), QRect(QPoint(0, 0), size));
        s.setValue(QStringLiteral("window/maximized"), false);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_LOGGING_RULES",
                             "QT_QUICK_BACKEND", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("MORVELTA_DATA_DIR"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("MORVELTA_SERVICE_BASE"), base);
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    env.insert(QStringLiteral("LD_PRELOAD"), TestEnv::buildDir() + QStringLiteral("/tests/libmv_memory_probe.so"));
#ifdef __SANITIZE_ADDRESS__
    // The probe is preloaded ahead of the address sanitizer's runtime, which it accepts when told.
    // The leak check is off for the measured program only: under X, libdbus and the GL driver keep
    // a few blocks to the end that no suppression can name. Memory errors are still caught.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + u':')
                                                   + QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
#endif
    env.insert(QStringLiteral("MV_PROBE_SIZE"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    env.insert(QStringLiteral("MV_PROBE_TICKETS"), QString::number(o.tickets));
    if (plain)
        env.insert(QStringLiteral("MV_PROBE_PLAIN"), QStringLiteral("1"));
    for (const QString &pair : o.env) {
        const int eq = int(pair.indexOf(u'='));
        if (eq > 0)
            env.insert(pair.left(eq), pair.mid(eq + 1));
    }

    ChildProgram child(program, args);
    child.process().setProcessEnvironment(env);
    if (!child.start()) {
        out << "  cannot start " << program << "\n";
        return -1;
    }
    const qint64 pid = child.process().processId();
    static const QRegularExpression probeLine(QStringLiteral("^probe (.*)$"));
    QString lastMalloc;
    Breakdown last;
    for (;;) {
        const QRegularExpressionMatch m = child.waitForLine(probeLine, 600000);
        if (!m.hasMatch()) {
            out << "  the program ended or hung before the end:\n" << child.output().right(4000) << "\n";
            return -1;
        }
        const QString line = m.captured(1);
        if (line.startsWith(QLatin1String("failed"))) {
            out << "  " << line << "\n" << child.output().right(4000) << "\n";
            return -1;
        }
        if (line.startsWith(QLatin1String("malloc "))) {
            lastMalloc = mallocText(line);
            continue;
        }
        if (line == QLatin1String("done")) {
            child.process().write("quit\n");
            break;
        }
        if (!line.startsWith(QLatin1String("stage "))) {
            out << "  (" << line << ")\n";
            out.flush();
            continue;
        }
        const QString stage = line.mid(6).section(u' ', 0, 0);
        // The figures settle: the last frame drawn, timers of the stage run.
        QThread::msleep(500);
        last = readSmaps(pid);
        printBreakdown(stage, last, lastMalloc);
        if (o.trim) {
            child.process().write("trim\n");
            QString trimmedMalloc;
            for (;;) {
                const QRegularExpressionMatch t = child.waitForLine(probeLine, 30000);
                if (!t.hasMatch())
                    return -1;
                if (t.captured(1).startsWith(QLatin1String("malloc ")))
                    trimmedMalloc = mallocText(t.captured(1));
                else if (t.captured(1).startsWith(QLatin1String("stage ")))
                    break;
            }
            printBreakdown(stage + QStringLiteral(" trimmed"), readSmaps(pid), trimmedMalloc);
        }
        child.process().write("next\n");
    }
    if (o.mappings > 0) {
        out << "  largest mappings (MiB):";
        for (const auto &[name, kb] : last.byName.mid(0, o.mappings))
            out << ' ' << QFileInfo(QString::fromUtf8(name)).fileName() << ' ' << mib(kb) << ';';
        out << "\n";
    }
    child.stop(30000);
    out.flush();
    return last.rss;
}

QString freeDisplay()
{
    for (int n = 50; n < 100; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return {};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestEnv::init();
    const QStringList args = app.arguments();
    Options o;
    o.build = TestEnv::buildDir();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--small"))
            o.tickets = 1000;
        else if (a == QLatin1String("--offscreen"))
            o.xvfb = false;
        else if (a == QLatin1String("--trim"))
            o.trim = true;
        else if (a == QLatin1String("--no-plain"))
            o.plain = false;
        else if (a == QLatin1String("--tickets") && ++i)
            o.tickets = std::max(1, value.toInt());
        else if (a == QLatin1String("--build") && ++i)
            o.build = QDir(value).absolutePath();
        else if (a == QLatin1String("--size") && ++i)
            o.sizes = {value};
        else if (a == QLatin1String("--env") && ++i)
            o.env.append(value);
        else if (a == QLatin1String("--mappings") && ++i)
            o.mappings = value.toInt();
    }
    const QString program = o.build + QStringLiteral("/src/runner/morvelta");
    if (!QFileInfo(program).isExecutable()) {
        out << "no program at " << program << "\n";
        return 1;
    }

    std::unique_ptr<ChildProgram> xvfb;
    QString display;
    if (o.xvfb && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        display = freeDisplay();
        xvfb = std::make_unique<ChildProgram>(QStringLiteral("Xvfb"),
                                              QStringList{display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                          QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                                          QStringLiteral("tcp")});
        if (!xvfb->start()) {
            out << "cannot start Xvfb\n";
            return 1;
        }
        // Ready once its socket is there.
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1)); ++i)
            QThread::msleep(50);
    }
    out << "whole-program memory: " << program << ", " << o.tickets << " tickets, "
        << (display.isEmpty() ? QStringLiteral("offscreen platform") : QStringLiteral("Xvfb %1 (xcb)").arg(display));
    if (!o.env.isEmpty())
        out << ", with " << o.env.join(u' ');
    out << "\n";
    out.flush();

    ServiceProcess service({QStringLiteral("--tickets"), QString::number(o.tickets)});
    if (!service.start()) {
        out << "cannot start the test service:\n" << service.output() << "\n";
        return 1;
    }
    int rc = 0;
    std::map<QString, std::pair<long, long>> summary;
    for (const QString &name : o.sizes) {
        const QSize size = name == QLatin1String("wide") ? QSize(1366, 768) : QSize(420, 860);
        out << name << " " << size.width() << "x" << size.height() << ", morvelta:\n";
        out.flush();
        const long rss = measure(o, program, {}, false, size, display, service.base());
        if (rss < 0)
            rc = 1;
        long plainRss = -1;
        if (o.plain) {
            out << name << " " << size.width() << "x" << size.height() << ", plain Qt Quick list:\n";
            out.flush();
            plainRss = measure(o, TestEnv::buildDir() + QStringLiteral("/tests/memory_plain_list"),
                               {QString::number(o.tickets)}, true, size, display, service.base());
        }
        summary[name] = {rss, plainRss};
    }
    out << "summary (RSS after scrolling, MiB):";
    for (const auto &[name, figures] : summary)
        out << ' ' << name << ' ' << mib(figures.first) << " (plain list " << mib(figures.second) << ");";
    out << "\n";
    service.stop();
    if (xvfb)
        xvfb->stop();
    return rc;
}

// The hand that bench_program_memory puts into the program it measures: a library loaded with
// LD_PRELOAD (only Qt, so it serves the morvelta of any build). Nothing happens unless
// MV_PROBE_SIZE ("420x860") is set. Once the application object exists it sizes the window,
// signs in through the sign-in screen (clicks and keys sent to the window), opens the repairs
// list from the side bar or the bottom bar, takes in pages by scrolling to the end until
// MV_PROBE_TICKETS rows are there, then scrolls the whole list from the top to the end.
// MV_PROBE_PLAIN=1: a plain list, no sign-in or navigation.
// It prints "probe ..." lines; at each stage ("probe stage NAME") it stops and waits for a
// command on its standard input: "next" goes on, "trim" gives the allocator's free memory
// back (malloc_trim) and prints the stage again, "quit" ends the program.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <malloc.h>
#include <unistd.h>

namespace {
void say(const QByteArray &line)
{
    std::fprintf(stdout, "probe %s\n", line.constData());
    std::fflush(stdout);
}

// The allocator's figures over all arenas, and how many arenas there are.
void sayMalloc()
{
    const struct mallinfo2 m = mallinfo2();
    char *buf = nullptr;
    size_t len = 0;
    int arenas = 0;
    if (FILE *f = open_memstream(&buf, &len)) {
        malloc_info(0, f);
        std::fclose(f);
        for (const char *p = buf; p && (p = std::strstr(p, "<heap nr=")); ++p)
            ++arenas;
        std::free(buf);
    }
    say(QByteArray("malloc in_use_kb=") + QByteArray::number(qulonglong((m.uordblks + m.hblkhd) / 1024))
        + " free_kb=" + QByteArray::number(qulonglong(m.fordblks / 1024))
        + " mmapped_kb=" + QByteArray::number(qulonglong(m.hblkhd / 1024))
        + " arena_kb=" + QByteArray::number(qulonglong(m.arena / 1024))
        + " arenas=" + QByteArray::number(arenas));
}

class Probe : public QObject
{
public:
    Probe()
    {
        const QList<QByteArray> wh = qgetenv("MV_PROBE_SIZE").split('x');
        m_size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        m_tickets = qEnvironmentVariableIntValue("MV_PROBE_TICKETS");
        m_plain = qEnvironmentVariableIntValue("MV_PROBE_PLAIN") == 1;
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        m_input->setEnabled(false);
        connect(m_input, &QSocketNotifier::activated, this, [this] { command(); });
        m_clock.start();
        waitFor("window", [this] { return window() != nullptr; }, [this] { sized(); });
    }

private:
    QQuickWindow *window()
    {
        if (m_window)
            return m_window;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (auto *q = qobject_cast<QQuickWindow *>(w); q && q->isVisible() && q->contentItem())
                m_window = q;
        return m_window;
    }

    // The first item of that name shown, through the visual tree (rows made by views and
    // repeaters have no object parent).
    QQuickItem *find(const QString &name)
    {
        if (!window())
            return nullptr;
        QList<QQuickItem *> todo{m_window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->objectName() == name && item->width() > 0 && item->height() > 0)
                return item;
            todo.append(item->childItems());
        }
        return nullptr;
    }

    // Polls every 20 ms until ready() holds, then runs then(); gives up after 60 s.
    void waitFor(const QByteArray &what, std::function<bool()> ready, std::function<void()> then)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(20);
        QElapsedTimer since;
        since.start();
        connect(timer, &QTimer::timeout, this, [=, this] {
            if (ready()) {
                timer->deleteLater();
                then();
            } else if (since.elapsed() > 60000) {
                timer->deleteLater();
                fail("no " + what);
            }
        });
        timer->start();
    }

    void fail(const QByteArray &why)
    {
        say("failed: " + why);
        QCoreApplication::exit(3);
    }

    void click(QQuickItem *item)
    {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, at, m_window->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_window, &e);
        }
    }

    void type(const QString &text)
    {
        for (const QChar c : text) {
            for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(t, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(m_window, &e);
            }
        }
    }

    // Into a labelled field: its editor takes the focus, then the keys.
    void fill(const QString &field, const QString &text)
    {
        QQuickItem *f = find(field);
        if (!f)
            return fail("no " + field.toLatin1());
        QMetaObject::invokeMethod(f, "focusInput");
        type(text);
        if (f->property("text").toString() != text)
            return fail(field.toLatin1() + " did not take the keys");
    }

    void sized()
    {
        if (m_window->size() != m_size)
            m_window->resize(m_size);
        m_window->requestActivate();
        say("window " + QByteArray::number(m_window->width()) + "x" + QByteArray::number(m_window->height())
            + " graphics " + QByteArray::number(int(m_window->rendererInterface()->graphicsApi())));
        if (m_plain)
            return waitFor("list", [this] { return list() != nullptr; }, [this] { stage("shown", [this] { loadAll(); }); });
        waitFor("sign-in", [this] { return find(QStringLiteral("loginSubmit")) != nullptr; }, [this] { signIn(); });
    }

    void signIn()
    {
        // The sign-in screen enters with a short fade; keys go to it once it is there.
        QTimer::singleShot(1500, this, [this] {
            fill(QStringLiteral("loginEmail"), qEnvironmentVariable("MV_PROBE_EMAIL", QStringLiteral("owner@demo.test")));
            fill(QStringLiteral("loginPassword"), qEnvironmentVariable("MV_PROBE_PASSWORD", QStringLiteral("demo1234")));
            if (QQuickItem *submit = find(QStringLiteral("loginSubmit")))
                click(submit);
            say("signing in");
            waitFor("shell", [this] { return repairsEntry() != nullptr; }, [this] {
                say("signed in after " + QByteArray::number(m_clock.elapsed()) + " ms");
                QTimer::singleShot(1000, this, [this] { openRepairs(); });
            });
        });
    }

    QQuickItem *repairsEntry()
    {
        for (const char *name : {"sideItem:/repairs", "barItem:/repairs"})
            if (QQuickItem *item = find(QString::fromLatin1(name)))
                return item;
        return nullptr;
    }

    QQuickItem *list()
    {
        QQuickItem *l = find(QStringLiteral("pagedRows"));
        return l && l->property("count").toInt() > 0 ? l : nullptr;
    }

    void openRepairs()
    {
        click(repairsEntry());
        waitFor("repairs list", [this] { return find(QStringLiteral("repairsPage")) && list(); }, [this] {
            QTimer::singleShot(1000, this, [this] { stage("shown", [this] { loadAll(); }); });
        });
    }

    // Scrolls to the end until the list holds every row (the next page is asked for near the end).
    void loadAll()
    {
        m_list = list();
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        auto last = std::make_shared<int>(-1);
        auto still = std::make_shared<QElapsedTimer>();
        still->start();
        connect(timer, &QTimer::timeout, this, [=, this] {
            if (!m_list)
                return timer->deleteLater(), fail("the list went");
            const int count = m_list->property("count").toInt();
            if (count >= m_tickets) {
                timer->deleteLater();
                say("loaded " + QByteArray::number(count) + " rows");
                return stage("loaded", [this] { scrollAll(); });
            }
            if (count != *last) {
                *last = count;
                still->restart();
            } else if (still->elapsed() > 30000) {
                timer->deleteLater();
                return fail("stuck at " + QByteArray::number(count) + " rows");
            }
            const qreal end = m_list->property("originY").toReal() + m_list->property("contentHeight").toReal()
                - m_list->height();
            m_list->setProperty("contentY", end);
        });
        timer->start();
    }

    // From the top to the end, most of a screen a step, each step laid out (every row on the
    // way is made or reused) and frames drawn as they come: a list a person went through.
    void scrollAll()
    {
        m_list->setProperty("contentY", m_list->property("originY"));
        const qreal step = std::max<qreal>(40, m_list->height() * 0.8);
        auto *timer = new QTimer(this);
        timer->setInterval(4);
        auto steps = std::make_shared<int>(0);
        connect(timer, &QTimer::timeout, this, [=, this] {
            if (!m_list)
                return timer->deleteLater(), fail("the list went");
            const qreal end = m_list->property("originY").toReal() + m_list->property("contentHeight").toReal()
                - m_list->height();
            const qreal y = m_list->property("contentY").toReal();
            if (y >= end - 1) {
                timer->deleteLater();
                say("scrolled in " + QByteArray::number(*steps) + " steps");
                return stage("scrolled", [] { say("done"); });
            }
            ++*steps;
            m_list->setProperty("contentY", std::min(end, y + step));
            m_list->ensurePolished();
        });
        timer->start();
    }

    void stage(const QByteArray &name, std::function<void()> next)
    {
        m_stage = name;
        m_next = std::move(next);
        sayStage();
        m_input->setEnabled(true);
    }

    // MV_PROBE_DUMP=1: the painted items and pages that exist, shown or not, and how many
    // items the window holds.
    void dump()
    {
        if (qEnvironmentVariableIntValue("MV_PROBE_DUMP") != 1)
            return;
        int items = 0;
        QList<QPair<QQuickItem *, bool>> todo{{m_window->contentItem(), true}};
        while (!todo.isEmpty()) {
            const auto [item, shown] = todo.takeFirst();
            ++items;
            const bool here = shown && item->isVisible() && item->opacity() > 0;
            const QByteArray cls = item->metaObject()->className();
            if (item->inherits("QQuickPaintedItem") || item->objectName().endsWith(QLatin1String("Page"))
                || cls.contains("Page"))
                say("item " + cls + " '" + item->objectName().toLatin1() + "' " + QByteArray::number(int(item->width()))
                    + "x" + QByteArray::number(int(item->height())) + (here ? " shown" : " hidden"));
            for (QQuickItem *child : item->childItems())
                todo.append({child, here});
        }
        say("items " + QByteArray::number(items));
    }

    void sayStage()
    {
        dump();
        sayMalloc();
        say("stage " + m_stage + " at " + QByteArray::number(m_clock.elapsed()) + " ms");
    }

    void command()
    {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            m_input->setEnabled(false);
            return;
        }
        for (const QByteArray &word : QByteArray(buf, int(n)).split('\n')) {
            const QByteArray w = word.trimmed();
            if (w == "trim") {
                malloc_trim(0);
                sayStage();
            } else if (w == "next" && m_next) {
                auto next = std::exchange(m_next, nullptr);
                QTimer::singleShot(0, this, next);
            } else if (w == "quit") {
                QCoreApplication::quit();
            }
        }
    }

    QSize m_size;
    int m_tickets = 0;
    bool m_plain = false;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_list;
    QSocketNotifier *m_input = nullptr;
    QElapsedTimer m_clock;
    QByteArray m_stage;
    std::function<void()> m_next;
};

void startProbe()
{
    if (qEnvironmentVariableIsEmpty("MV_PROBE_SIZE"))
        return;
    // Made from the event loop: the program sets itself up first.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            new Probe;
    });
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

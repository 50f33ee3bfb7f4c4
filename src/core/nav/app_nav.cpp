/*
 * Keeps the navigation state as two stacks of entries, the root and the shell that lives inside
 * one root entry, and tells the navigators about changes by signals. AppNav is a static face over
 * the single NavState. Opening a page pushes an entry and awaits its result, which is resolved
 * when the entry leaves its stack by a pop, a replacement or the end of the shell. Pages and
 * sheets also register as closables, so close can start from an item inside them and find what to
 * end. Stacks are changed before signals go out and before results are resolved, so code that
 * reacts sees the new state.
 */
#include "core/nav/app_nav.h"
#include "core/utils/log.h"

#include "core/utils/detached.h"

#include <QDebug>
#include <QQuickItem>
#include <QTimer>

#include <QCoro/QCoroQml>

// ---------------------------------------------------------------------------------------------
// Static face

QCoro::Task<QVariant> AppNav::to(QString path, QVariant args) { return NavState::I().toTask(path, args); }
QCoro::Task<QVariant> AppNav::full(QString path, QVariant args) { return NavState::I().fullTask(path, args); }
void AppNav::section(const QString &path, const QVariant &args) { NavState::I().section(path, args); }
void AppNav::back(const QVariant &result) { NavState::I().back(result); }
void AppNav::close(QObject *item, const QVariant &result) { NavState::I().close(item, result); }
void AppNav::replaceAll(const QString &path, const QVariant &args) { NavState::I().replaceAll(path, args); }
int AppNav::registerClosable(QObject *item, std::function<void(QVariant)> complete)
{
    return NavState::I().registerClosable(item, std::move(complete));
}
void AppNav::unregisterClosable(int id) { NavState::I().unregisterClosable(id); }
QString AppNav::current() { return NavState::I().current(); }
int AppNav::currentId() { return NavState::I().currentId(); }
bool AppNav::shellMounted() { return NavState::I().shellMounted(); }

// ---------------------------------------------------------------------------------------------
// State

NavState::NavState(QObject *parent) : QObject(parent) {}

NavState &NavState::I()
{
    static auto *instance = new NavState();
    return *instance;
}

NavState *NavState::create(QQmlEngine *, QJSEngine *)
{
    // The static initialiser runs once per process, however many engines ask for the singleton.
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString NavState::current() const { return m_root.isEmpty() ? QString() : m_root.last().def.path; }
// 0 means an empty root stack; mountShell stores it as the owner when a shell comes before any
// root route.
int NavState::currentId() const { return m_root.isEmpty() ? 0 : m_root.last().id; }
QString NavState::shellCurrent() const { return m_shell.isEmpty() ? QString() : m_shell.last().def.path; }

// Id and name are inserted last, so they win over equal keys in the route's own map.
QVariantMap NavState::describe(const NavEntry &e)
{
    QVariantMap m = e.def.toMap();
    m.insert(QStringLiteral("id"), e.id);
    m.insert(QStringLiteral("name"), e.name);
    return m;
}

NavEntry NavState::make(const QString &path, const QVariant &args, Stack s)
{
    NavEntry e;
    // One counter serves both stacks, so an id alone identifies an entry; closeEntry and argsOf
    // rely on this when they search both.
    e.id = ++m_lastEntry;
    e.name = path;
    e.args = RouteArgs::ofName(path, args);
    e.def = s == Stack::Root ? AppPages::resolve(path, e.args) : ShellRoutes::resolve(path, e.args);
    return e;
}

Completion<QVariant>::Awaiter NavState::push(Stack s, const QString &path, const QVariant &args)
{
    NavEntry e = make(path, args, s);
    // Taken before the signals, since a handler may already close the new entry before push
    // returns. This relies on copies of an entry sharing one result: the copy in the list is the
    // one resolved later.
    auto waiting = e.result.wait();
    const QVariantMap described = describe(e);
    if (s == Stack::Root) {
        m_root.append(e);
        emit rootPushed(described);
        emit rootChanged();
    } else {
        m_shell.append(e);
        emit shellPushed(described);
        emit shellChanged();
    }
    return waiting;
}

void NavState::replace(Stack s, const QString &path, const QVariant &args)
{
    QList<NavEntry> &list = s == Stack::Root ? m_root : m_shell;
    QList<NavEntry> old;
    // The old entries are moved aside first, so the new one becomes the only entry of its stack
    // while their results stay at hand.
    old.swap(list);
    NavEntry e = make(path, args, s);
    list.append(e);
    const QVariantMap described = describe(e);
    qCInfo(lcNav).noquote() << (s == Stack::Root ? "root" : "section") << "now" << e.name;
    if (s == Stack::Root) {
        for (const NavEntry &o : old) {
            // The shell lives inside this root entry and can't outlast it, so its pages end before
            // the root signals go out.
            if (o.id == m_shellOwner)
                dropShell();
        }
        emit rootReplaced(described);
        emit rootChanged();
    } else {
        emit shellReplaced(described);
        emit shellChanged();
    }
    // Resolved last: a caller waiting on an old page may navigate again and has to find the
    // finished stack. Replaced pages end with an empty result.
    for (NavEntry &o : old)
        o.result.resolve({});
}

// Makes the entry at index keep the top one. With four entries and keep = 1, entries 2 and 3 go:
// entry 2 gets the result, entry 3 an empty one. A negative keep, or one that is already the top
// or beyond, changes nothing, so the first entry can't be popped here.
void NavState::popTo(Stack s, qsizetype keep, const QVariant &result)
{
    QList<NavEntry> &list = s == Stack::Root ? m_root : m_shell;
    if (keep < 0 || keep >= list.size() - 1)
        return;
    QList<NavEntry> removed = list.mid(keep + 1);
    list.resize(keep + 1);
    const int toId = list.last().id;
    // Describes the former top, the last of the removed entries, even when several go at once.
    const QVariantMap popped = describe(removed.last());
    if (s == Stack::Root) {
        for (const NavEntry &o : removed) {
            if (o.id == m_shellOwner)
                dropShell();
        }
        emit rootPopped(toId, popped);
        emit rootChanged();
    } else {
        emit shellPopped(toId, popped);
        emit shellChanged();
    }
    // The entry that was asked to close is the lowest removed one; those above it were
    // covering it and end with nothing.
    removed.first().result.resolve(result);
    for (qsizetype i = 1; i < removed.size(); ++i)
        removed[i].result.resolve({});
}

void NavState::dropShell()
{
    const bool had = !m_shellNav.isNull() || !m_shell.isEmpty();
    // Navigator, owner and stack are cleared before any result is resolved, so a resumed caller
    // doesn't push onto the ending shell.
    m_shellNav.clear();
    m_shellOwner = 0;
    QList<NavEntry> old;
    old.swap(m_shell);
    for (NavEntry &o : old)
        o.result.resolve({});
    if (had)
        emit shellChanged();
}

// --- navigation ---

QCoro::Task<QVariant> NavState::toTask(QString path, QVariant args)
{
    // Without a shell the call waits for one to mount, unless the number of tries is 0. The bool
    // from the wait is ignored: shellMounted() is asked again afterwards, and if the wait ran out
    // the page goes on the root stack.
    if (!shellMounted() && m_waitTries > 0) {
        auto mounted = shellReady();
        co_await mounted;
    }
    auto waiting = push(shellMounted() ? Stack::Shell : Stack::Root, path, args);
    co_return co_await waiting;
}

QCoro::Task<QVariant> NavState::fullTask(QString path, QVariant args)
{
    auto waiting = push(Stack::Root, path, args);
    co_return co_await waiting;
}

QCoro::QmlTask NavState::to(const QString &path, const QVariant &args)
{
    // Arguments from QML pass through RouteArgs::plain before the coroutine starts; the static
    // AppNav::to goes straight to toTask without that step.
    return QCoro::QmlTask(toTask(path, RouteArgs::plain(args)));
}

QCoro::QmlTask NavState::full(const QString &path, const QVariant &args)
{
    return QCoro::QmlTask(fullTask(path, RouteArgs::plain(args)));
}

void NavState::section(const QString &path, const QVariant &args)
{
    // Unlike to, this doesn't wait for a shell: the call is dropped when none is mounted.
    if (!shellMounted())
        return;
    replace(Stack::Shell, path, args);
}

bool NavState::shellOnTop() const
{
    // A shell mounted before any root route (tests) counts as on top until one is pushed.
    return shellMounted() && (m_root.isEmpty() ? m_shellOwner == 0 : m_root.last().id == m_shellOwner);
}

// Pops one page, from the shell if it is on top and has more than its first page, otherwise from
// the root. When the shell shows its first page, the root entry holding it is popped, if another
// lies below, and popTo then drops the shell too.
void NavState::back(const QVariant &result)
{
    if (shellOnTop() && m_shell.size() > 1) {
        popTo(Stack::Shell, m_shell.size() - 2, result);
        return;
    }
    if (m_root.size() > 1)
        popTo(Stack::Root, m_root.size() - 2, result);
}

bool NavState::canGoBack() const
{
    // Must match the conditions in back, as requestBack uses it to decide whether the press was
    // handled.
    return (shellOnTop() && m_shell.size() > 1) || m_root.size() > 1;
}

QObject *NavState::topPage() const
{
    const QList<NavEntry> &list = shellOnTop() ? m_shell : m_root;
    if (list.isEmpty())
        return nullptr;
    // Goes from entry id to closable id to host item, and then to the host's "page" property. An
    // entry without an attached host yields 0 as closable id, which registerClosable also uses for
    // "none".
    const auto closable = m_closables.constFind(m_pageClosables.value(list.last().id));
    if (closable == m_closables.cend() || !closable->item)
        return nullptr;
    return closable->item->property("page").value<QObject *>();
}

bool NavState::requestBack()
{
    // A page with a requestBack method without parameters takes over completely: true is returned
    // whatever it decides, and nothing is popped here.
    if (QObject *page = topPage(); page && page->metaObject()->indexOfMethod("requestBack()") >= 0) {
        QMetaObject::invokeMethod(page, "requestBack");
        return true;
    }
    if (!canGoBack())
        return false;
    back();
    return true;
}

void NavState::close(QObject *item, const QVariant &result)
{
    const QVariant value = RouteArgs::plain(result);
    // Without an item the top root entry is closed, even when the shell on top has pages of its
    // own.
    if (!item) {
        if (m_root.size() > 1)
            popTo(Stack::Root, m_root.size() - 2, value);
        return;
    }
    const int id = closableOf(item);
    if (!id) {
        for (QObject *o = item; o;) {
            // An item inside a holder that has already answered is ignored quietly, so a second
            // close is neither passed on nor logged as a mistake.
            if (m_answered.contains(o))
                return;
            auto *qi = qobject_cast<QQuickItem *>(o);
            o = qi && qi->parentItem() ? static_cast<QObject *>(qi->parentItem()) : o->parent();
        }
        qCWarning(lcNav).noquote() << "close: no open page or sheet holds" << item;
        return;
    }
    if (QObject *holder = m_closables.value(id).item; holder && !m_answered.contains(holder)) {
        m_answered.insert(holder);
        // The set holds bare addresses; removing them on destruction keeps a later object at the
        // same address from counting as answered.
        connect(holder, &QObject::destroyed, this, [this, holder] { m_answered.remove(holder); });
    }
    // Copied out before the call, because completing may unregister the closable and destroy the
    // stored function while it runs.
    const auto complete = m_closables.value(id).complete;
    if (complete)
        complete(value);
}

void NavState::replaceAll(const QString &path, const QVariant &args) { replace(Stack::Root, path, args); }

bool NavState::closeEntry(int id, const QVariant &result)
{
    for (Stack s : {Stack::Root, Stack::Shell}) {
        const QList<NavEntry> &list = stack(s);
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).id != id)
                continue;
            if (i == 0)
                return false; // the last route of its navigator stays
            // Entries above the closed one go with it: closing index 1 of three keeps index 0 and
            // removes two.
            popTo(s, i - 1, result);
            return true;
        }
    }
    return false;
}

// --- closables ---

int NavState::registerClosable(QObject *item, std::function<void(QVariant)> complete)
{
    if (!item)
        return 0;
    const int id = ++m_lastClosable;
    m_closables.insert(id, {item, std::move(complete)});
    // The connection stays after unregisterClosable, but ids are not handed out twice, so a late
    // call finds nothing to remove.
    connect(item, &QObject::destroyed, this, [this, id] { m_closables.remove(id); });
    return id;
}

void NavState::unregisterClosable(int id) { m_closables.remove(id); }

// Climbs from the item to the nearest registered holder, so a sheet inside a page is found before
// the page. The visual parent is preferred, since it can differ from the QObject parent; objects
// that are not items have only the latter.
int NavState::closableOf(QObject *item) const
{
    for (QObject *o = item; o;) {
        for (auto it = m_closables.begin(); it != m_closables.end(); ++it) {
            if (it.value().item == o)
                return it.key();
        }
        auto *qi = qobject_cast<QQuickItem *>(o);
        QObject *next = qi && qi->parentItem() ? static_cast<QObject *>(qi->parentItem()) : o->parent();
        o = next;
    }
    return 0;
}

bool NavState::hasClosable(QObject *item) const { return closableOf(item) != 0; }

void NavState::attachPage(int entryId, QObject *host)
{
    if (!host)
        return;
    // Attaching a second host to an entry retires the first one's closable, so only the newer host
    // can close the entry.
    if (const int old = m_pageClosables.value(entryId))
        unregisterClosable(old);
    const int id = registerClosable(host, [this, entryId](QVariant result) { closeEntry(entryId, result); });
    m_pageClosables.insert(entryId, id);
    host->setProperty("navEntryId", entryId);
    connect(host, &QObject::destroyed, this, [this, entryId, id] {
        // An old host may be destroyed after a new one was attached; comparing ids keeps the newer
        // link in place.
        if (m_pageClosables.value(entryId) == id)
            m_pageClosables.remove(entryId);
    });
}

QVariant NavState::argsOf(QObject *item) const
{
    for (QObject *o = item; o;) {
        const QVariant idv = o->property("navEntryId");
        if (idv.isValid()) {
            const int id = idv.toInt();
            for (const auto *list : {&m_root, &m_shell}) {
                for (const NavEntry &e : *list) {
                    if (e.id == id)
                        return e.args;
                }
            }
            // The nearest host decides: once its entry has left both stacks the result is empty,
            // and the search doesn't go on to outer hosts.
            return {};
        }
        auto *qi = qobject_cast<QQuickItem *>(o);
        o = qi && qi->parentItem() ? static_cast<QObject *>(qi->parentItem()) : o->parent();
    }
    return {};
}

QString NavState::sectionLabel(const QString &path) const
{
    const auto *s = ShellRoutes::sectionFor(path);
    return s ? s->label : QString();
}

QVariantList NavState::entries(const QString &which) const
{
    QVariantList out;
    // Any name other than "shell" gives the root stack.
    const auto &list = which == QLatin1String("shell") ? m_shell : m_root;
    for (const NavEntry &e : list)
        out.append(describe(e));
    return out;
}

// --- navigators ---

void NavState::attachRoot(QObject *navigator)
{
    m_rootNav = navigator;
    // Starts the root stack afresh; callers waiting on entries already there receive empty
    // results.
    replace(Stack::Root, QStringLiteral("/splash"), {});
}

void NavState::mountShell(QObject *navigator, const QString &initialPath)
{
    if (!navigator)
        return;
    // A shell still held by another navigator is ended first, with empty results for its pages.
    if (!m_shellNav.isNull() && m_shellNav != navigator)
        dropShell();
    m_shellOwner = currentId();
    m_shellNav = navigator;
    // The first page; a waiting `to` resumes on the next turn and pushes above it.
    replace(Stack::Shell, initialPath.isEmpty() ? QStringLiteral("/dashboard") : initialPath, {});
    endShellWait(true);
    connect(navigator, &QObject::destroyed, this, [this, navigator] {
        // When its navigator is destroyed, m_shellNav may already read as null, so null counts as
        // a match. Another live navigator is left alone.
        if (m_shellNav.isNull() || m_shellNav == navigator)
            dropShell();
    });
    emit shellChanged();
}

bool NavState::isShellNavigator(QObject *navigator) const
{
    return navigator && m_shellNav == navigator;
}

void NavState::unmountShell(QObject *navigator)
{
    if (m_shellNav == navigator)
        dropShell();
}

// The shell wait is held here, not in a sleeping coroutine: a `to` still waiting when the
// program ends is reachable from this object and ends with it.
Completion<bool>::Awaiter NavState::shellReady()
{
    // Callers waiting at the same time share one completion and one timer, so a later one waits
    // only for the time left. A finished completion is replaced by a new one.
    if (!m_shellReady || m_shellReady->isDone()) {
        m_shellReady.emplace();
        if (!m_shellTimer) {
            m_shellTimer = new QTimer(this);
            m_shellTimer->setSingleShot(true);
            connect(m_shellTimer, &QTimer::timeout, this, [this] { endShellWait(false); });
        }
        // With the values set in resetForTests, 250 ms times 40 tries, the wait is one single shot
        // of 10 seconds, not 40 polls.
        m_shellTimer->start(m_waitStepMs * m_waitTries);
    }
    return m_shellReady->wait();
}

void NavState::endShellWait(bool mounted)
{
    // Stopped so that a shell mounted in time isn't followed by a timeout that would end a later
    // wait early.
    if (m_shellTimer)
        m_shellTimer->stop();
    if (m_shellReady)
        m_shellReady->resolve(mounted);
}

void NavState::setShellWait(int stepMs, int tries)
{
    // A wait already running keeps its length; the new values count from the next one.
    m_waitStepMs = stepMs;
    m_waitTries = tries;
}

void NavState::resetForTests()
{
    // Keeps copies of the entries so their results can be resolved after all state is cleared. The
    // id counters are not set back, so ids from before don't match new entries.
    QList<NavEntry> old = m_root + m_shell;
    m_root.clear();
    m_shell.clear();
    m_shellNav.clear();
    m_shellOwner = 0;
    m_closables.clear();
    m_pageClosables.clear();
    m_waitStepMs = 250;
    m_waitTries = 40;
    endShellWait(false);
    for (NavEntry &o : old)
        o.result.resolve({});
    emit rootChanged();
    emit shellChanged();
}

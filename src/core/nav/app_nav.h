#pragma once

#include "core/nav/route_table.h"
#include "core/utils/completion.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>

// Navigation by route name. The root navigator holds the full-screen routes (AppPages);
// the shell's nested navigator holds the section pages (ShellRoutes). Both are kept here
// as stacks of entries; the QML navigators (NavStack) show what these stacks say.
//
// C++:  QVariant r = co_await AppNav::to("/repairs/detail", 42);
// QML:  AppNav.to("/repairs/detail", 42)            (a task: .then(function (r) {...}))
//       AppNav.close(page, result)                   closes the page or sheet holding `page`
class AppNav
{
public:
    // Pushes on the shell navigator; while the shell is not there yet, waits for it to mount
    // (at most 40 × 250 ms), then pushes on the root navigator. Resolves with the result
    // the page closes with (nothing when it is dismissed or removed).
    static QCoro::Task<QVariant> to(QString path, QVariant args = {});
    // Pushes on the root navigator.
    static QCoro::Task<QVariant> full(QString path, QVariant args = {});
    // Makes `path` the only page of the shell navigator; nothing when there is no shell.
    static void section(const QString &path, const QVariant &args = {});
    // Pops the navigator that holds the topmost page: the shell's while the shell is the top
    // root route and can pop, else the root navigator (when it can).
    static void back(const QVariant &result = {});
    // Closes the registered page or sheet holding `item` (walking up its parents) with
    // `result`; without an item, pops the root navigator when it can.
    static void close(QObject *item, const QVariant &result = {});
    // Replaces the whole root stack (start decision, sign-out, restart).
    static void replaceAll(const QString &path, const QVariant &args = {});

    // Open pages and sheets that can be closed with close(item, result).
    static int registerClosable(QObject *item, std::function<void(QVariant)> complete);
    static void unregisterClosable(int id);

    // The path of the top root route ("" when the stack is empty) and its entry id (0).
    static QString current();
    static int currentId();
    static bool shellMounted();
};

// One route on a navigator.
struct NavEntry
{
    int id = 0;
    QString name; // the path as asked
    QVariant args;
    RouteDef def;
    // What the page closes with; nothing when it is dismissed or removed.
    Completion<QVariant> result;
};

// The state behind AppNav and its face in QML (named AppNav there).
class QTimer;

class NavState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppNav)
    QML_SINGLETON
    Q_PROPERTY(QString current READ current NOTIFY rootChanged)
    Q_PROPERTY(int rootDepth READ rootDepth NOTIFY rootChanged)
    Q_PROPERTY(bool shellMounted READ shellMounted NOTIFY shellChanged)
    Q_PROPERTY(QString shellCurrent READ shellCurrent NOTIFY shellChanged)
    Q_PROPERTY(int shellDepth READ shellDepth NOTIFY shellChanged)
    // The mouse's back button, for the root's handler. Reading Qt.BackButton instead would
    // build QML's table of all of Qt's enums while the first screen is made.
    Q_PROPERTY(Qt::MouseButtons backButton READ backButton CONSTANT)
public:
    static NavState &I();
    static NavState *create(QQmlEngine *, QJSEngine *);

    enum class Stack { Root, Shell };

    // --- QML entry points (never throw) ---
    Q_INVOKABLE QCoro::QmlTask to(const QString &path, const QVariant &args = {});
    Q_INVOKABLE QCoro::QmlTask full(const QString &path, const QVariant &args = {});
    Q_INVOKABLE void section(const QString &path, const QVariant &args = {});
    Q_INVOKABLE void back(const QVariant &result = {});
    // The desktop's back request (Escape, Alt+Left, the mouse's back button): the topmost
    // page may take it (a page with a `requestBack()` function, such as a wizard stepping
    // back), else back(). False when nothing could go back.
    Q_INVOKABLE bool requestBack();
    // Whether back() would close a page.
    Q_INVOKABLE bool canGoBack() const;
    Q_INVOKABLE void close(QObject *item, const QVariant &result = {});
    Q_INVOKABLE void replaceAll(const QString &path, const QVariant &args = {});

    // --- the QML navigators ---
    // The root navigator shows itself; an empty stack starts at "/splash", anything else
    // restarts there (a rebuilt root never shows pages it did not make).
    Q_INVOKABLE void attachRoot(QObject *navigator);
    Q_INVOKABLE bool isRootNavigator(QObject *navigator) const { return navigator && m_rootNav == navigator; }
    // The shell's navigator: `initialPath` becomes its first page before `to` may use it.
    Q_INVOKABLE void mountShell(QObject *navigator, const QString &initialPath = QStringLiteral("/dashboard"));
    Q_INVOKABLE void unmountShell(QObject *navigator);
    Q_INVOKABLE bool isShellNavigator(QObject *navigator) const;
    // A navigator made the page of entry `entryId` inside `host`: it becomes closable.
    Q_INVOKABLE void attachPage(int entryId, QObject *host);
    // The route argument of the page holding `item` (walking up its parents).
    Q_INVOKABLE QVariant argsOf(QObject *item) const;
    // The translation key of the shell section titled by `path` ("" when it is none).
    Q_INVOKABLE QString sectionLabel(const QString &path) const;
    // Entries as maps, bottom first (id, path, page, props, transition, ...).
    Q_INVOKABLE QVariantList entries(const QString &stack) const;

    static Qt::MouseButtons backButton() { return Qt::BackButton; }
    QString current() const;
    int currentId() const;
    int rootDepth() const { return int(m_root.size()); }
    bool shellMounted() const { return !m_shellNav.isNull(); }
    QString shellCurrent() const;
    int shellDepth() const { return int(m_shell.size()); }
    const QList<NavEntry> &stack(Stack s) const { return s == Stack::Root ? m_root : m_shell; }

    // --- C++ side ---
    QCoro::Task<QVariant> toTask(QString path, QVariant args);
    QCoro::Task<QVariant> fullTask(QString path, QVariant args);
    int registerClosable(QObject *item, std::function<void(QVariant)> complete);
    void unregisterClosable(int id);
    // Closes entry `id` (and whatever lies above it) with `result`; false when the entry is
    // not on a stack or is the last route of its navigator.
    bool closeEntry(int id, const QVariant &result);
    bool hasClosable(QObject *item) const;

    // How long `to` waits for the shell (tests shorten it).
    void setShellWait(int stepMs, int tries);
    // Drops every entry and closable, completing the waiters with nothing (tests).
    void resetForTests();

signals:
    // For the QML navigators. `entry` is RouteDef::toMap plus "id".
    void rootPushed(const QVariantMap &entry);
    void rootReplaced(const QVariantMap &entry);
    // Pop down to the entry `toId` (it stays); `popped` is the old top.
    void rootPopped(int toId, const QVariantMap &popped);
    void shellPushed(const QVariantMap &entry);
    void shellReplaced(const QVariantMap &entry);
    void shellPopped(int toId, const QVariantMap &popped);

    void rootChanged();
    void shellChanged();

private:
    struct Closable
    {
        QPointer<QObject> item;
        std::function<void(QVariant)> complete;
    };

    explicit NavState(QObject *parent = nullptr);
    NavEntry make(const QString &path, const QVariant &args, Stack s);
    Completion<QVariant>::Awaiter push(Stack s, const QString &path, const QVariant &args);
    void replace(Stack s, const QString &path, const QVariant &args);
    // Removes the entries above index `keep` (the top one gets `result`).
    void popTo(Stack s, qsizetype keep, const QVariant &result);
    void dropShell();
    static QVariantMap describe(const NavEntry &e);
    int closableOf(QObject *item) const;
    // The shell's navigator holds the topmost page: the shell is the top root route.
    bool shellOnTop() const;
    // The page item of the topmost route (null while it is not built).
    QObject *topPage() const;
    Completion<bool>::Awaiter shellReady();
    void endShellWait(bool mounted);

    QList<NavEntry> m_root;
    QList<NavEntry> m_shell;
    QPointer<QObject> m_rootNav;
    QPointer<QObject> m_shellNav;
    int m_shellOwner = 0; // the root entry the shell lives in
    QHash<int, Closable> m_closables;
    // Items of pages and sheets that have answered and are on their way out: a second answer
    // (a button pressed again before it left) is dropped, the first stands.
    QSet<const QObject *> m_answered;
    QHash<int, int> m_pageClosables; // entry id -> closable id
    int m_lastEntry = 0;
    int m_lastClosable = 0;
    int m_waitStepMs = 250;
    int m_waitTries = 40;
    // Callers of `to` waiting for the shell: true once it mounts, false when the wait runs out.
    std::optional<Completion<bool>> m_shellReady;
    QTimer *m_shellTimer = nullptr;
};

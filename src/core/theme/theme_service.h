#pragma once

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <QCoro/QCoroTask>

class QQuickWindow;

// Decides whether the light or the dark variant of every colour token is current, from the
// stored choice ("auto", "light", "dark") and the operating system's appearance. A change
// of the effective appearance bumps `revision` and restarts the interface at "/splash"
// (through `onRestart`); the session and services survive it.
class ThemeService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY revisionChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    static ThemeService &I();
    static ThemeService *create(QQmlEngine *, QJSEngine *);

    // The global flag every colour token reads (false until init).
    static bool isDark() { return s_isDark; }
    // "dark" gives dark, "auto" follows the system, anything else is light.
    static bool resolve(const QString &mode, bool systemDark);

    // Reads the stored mode and the system appearance, sets the flag (no restart) and starts
    // listening to appearance changes. Also registers the first screen's fonts. Once at start-up.
    QCoro::Task<void> init();
    // Stores the mode, then applies it.
    QCoro::Task<void> setMode(QString mode);
    // QML entry point of setMode; never throws.
    Q_INVOKABLE void chooseMode(const QString &mode);

    QString mode() const;
    bool dark() const { return s_isDark; }
    // The change counter: starts at 0, grows by one per change of the effective appearance.
    int revision() const { return m_revision; }
    bool systemDark() const { return m_systemDark; }

    // Called once after each appearance change, on the next turn of the event loop. The
    // navigation sets it to replace the root route stack with "/splash".
    std::function<void()> onRestart;

    // Reads the system's font configuration on a worker thread. Called before the application
    // object is made, the reading runs while it is; registering a face waits for it. After it,
    // registerFonts() also lists the system's faces on a worker thread.
    static void prepareFonts();
    // Registers every bundled face (interface, icons, documents) with the font database, once,
    // and returns the families now available from them. Called before the window is made:
    // a face added while a window draws changes the font database, and Qt Quick then drops
    // the faces its render thread holds there, behind the GUI thread's back.
    static QStringList registerFonts();
    // The same for a window made already that holds no text yet (its engine compiles the
    // interface meanwhile): the new faces are no change it has to lay texts out again for,
    // which would drop every face its first frame loaded and load them again.
    static QStringList registerFonts(QQuickWindow *window);
    // The families a bundled face file (":/fonts/X.ttf" or "X.ttf") gave; empty when it
    // did not load or was never registered. Registers nothing.
    static QStringList fontFamilies(const QString &file);

    // Back to the state before init (tests).
    void resetForTests();

signals:
    void modeChanged();
    void revisionChanged();
    // Emitted right before onRestart runs.
    void restartRequested();

private:
    explicit ThemeService(QObject *parent = nullptr);
    void apply();
    void onAppearanceEvent(const QVariant &value);

    static inline bool s_isDark = false;
    bool m_systemDark = false;
    int m_revision = 0;
    QMetaObject::Connection m_listening;
};

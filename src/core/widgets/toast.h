#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <exception>

class ApiException;

// The one small message card at the top of the window. At most one toast is shown: a new
// one replaces the current one at once. Callers need no screen: `Toast::I().error(e)`.
// The card itself is drawn by the ToastOverlay that the root screen places above every page,
// sheet and dialog; without an overlay the message only goes to the debug console.
class Toast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The shown toast's number (0: none), text and variant ("error", "success", "info").
    Q_PROPERTY(int entry READ entry NOTIFY entryChanged)
    Q_PROPERTY(QString message READ message NOTIFY entryChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY entryChanged)
    // Set while the shown toast plays its exit animation.
    Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)
    Q_PROPERTY(int enterMs READ enterMs CONSTANT)
    Q_PROPERTY(int exitMs READ exitMs NOTIFY timingChanged)
public:
    static Toast &I();
    static Toast *create(QQmlEngine *, QJSEngine *);

    // Red: a service failure shows its translated text, anything else its own text.
    void error(const ApiException &e);
    void error(const std::exception &e);
    void error(std::exception_ptr failure);
    void error(const QString &text);
    void error(const char *text) { error(QString::fromUtf8(text)); }
    // QML: a failure value (see failureValue) or a text.
    Q_INVOKABLE void error(const QVariant &failure);
    // Green, the text unchanged.
    Q_INVOKABLE void success(const QString &text);
    // Brand green, the text unchanged.
    Q_INVOKABLE void info(const QString &text);

    // Starts the exit animation of the shown toast (timer, tap, swipe).
    Q_INVOKABLE void hide();
    // The overlay reports that toast `entry` finished its exit animation.
    Q_INVOKABLE void exitDone(int entry);
    // The overlay that draws the toasts (the newest one wins).
    Q_INVOKABLE void attachOverlay(QObject *overlay);
    bool hasOverlay() const { return !m_overlay.isNull(); }

    int entry() const { return m_entry; }
    QString message() const { return m_message; }
    QString kind() const { return m_kind; }
    bool leaving() const { return m_leaving; }
    int enterMs() const { return 380; }
    int exitMs() const { return m_exitMs; }

    // Time the toast stays before it leaves (2800 ms); tests shorten it.
    int showMs() const { return m_showMs; }
    void setShowMs(int ms) { m_showMs = ms; }
    void setExitMs(int ms);
    // Whether the hide timer runs, and its time left (tests).
    bool timerActive() const { return m_timer.isActive(); }
    int timerRemaining() const { return m_timer.remainingTime(); }
    // Removes the shown toast at once (tests).
    void reset();

signals:
    void entryChanged();
    void leavingChanged();
    void timingChanged();

private:
    explicit Toast(QObject *parent = nullptr);
    void show(const QString &message, const QString &kind);
    void remove();

    QPointer<QObject> m_overlay;
    QTimer m_timer;
    int m_entry = 0;
    int m_lastEntry = 0;
    QString m_message;
    QString m_kind;
    bool m_leaving = false;
    int m_showMs = 2800;
    int m_exitMs = 220;
};

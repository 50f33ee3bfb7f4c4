#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

class SectionObserver;

// The shell's state for one signed-in session: the section shown, switching sections, the
// back action, and the push service's hook once the shell is on screen. Found or created
// through Scoped, so it outlives rebuilds of the shell page and goes with Scoped::clear.
class ShellController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found or created through Shell.controller()")
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
public:
    explicit ShellController(QObject *parent = nullptr);

    // The live controller, or null.
    static ShellController *find();
    // The live controller, created when there is none.
    static ShellController *put();

    QString section() const { return m_section; }
    void setSection(const QString &path);

    // Switches to a section. Without `args`, tapping the section already shown at its root
    // does nothing; otherwise the shell's stack becomes the section's page (with `args`).
    Q_INVOKABLE void go(const QString &path, const QVariant &args = QVariant());
    // Unwinds the section's inner pages, then returns to the dashboard; false on the
    // dashboard's root (the application may close).
    Q_INVOKABLE bool handleBack();
    // The ready hook, after the shell's first frame; runs once per controller: the push
    // service opens a waiting tap, checks the count, registers and starts polling.
    Q_INVOKABLE void ready();
    bool isReady() const { return m_ready; }

    SectionObserver *observer() const { return m_observer; }

signals:
    void sectionChanged();

private:
    QString m_section = QStringLiteral("/dashboard");
    bool m_ready = false;
    SectionObserver *m_observer = nullptr;
};

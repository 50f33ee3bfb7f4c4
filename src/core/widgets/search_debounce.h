#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

// The search box rule: a search applies 380 ms after the last keystroke, Enter applies it at
// once, and only a change of the trimmed text counts.
class SearchDebounce : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The trimmed text of the last applied search.
    Q_PROPERTY(QString applied READ applied NOTIFY appliedChanged)
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
public:
    explicit SearchDebounce(QObject *parent = nullptr);

    QString applied() const { return m_applied; }
    int delay() const { return m_timer.interval(); }
    void setDelay(int ms);

    // Every change of the text.
    Q_INVOKABLE void edit(const QString &text);
    // Enter: applies the text at once.
    Q_INVOKABLE void submit(const QString &text);
    // The clear button: an applied search goes back to empty.
    Q_INVOKABLE void clear();

signals:
    void appliedChanged();
    // The search to run (trimmed).
    void search(const QString &text);
    void delayChanged();

private:
    void apply(const QString &text);
    QTimer m_timer;
    QString m_pending;
    QString m_applied;
};

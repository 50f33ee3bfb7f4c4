#pragma once

#include <QObject>
#include <QQmlEngine>

// Why start-up stopped, for the root screen.
class AppErrors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Why start-up stopped ("" while it did not): the root screen shows it instead of the app.
    Q_PROPERTY(QString startupFailure READ startupFailure NOTIFY startupFailureChanged)
public:
    static AppErrors &I();
    static AppErrors *create(QQmlEngine *, QJSEngine *);

    QString startupFailure() const { return m_startupFailure; }
    void setStartupFailure(const QString &text);

signals:
    void startupFailureChanged();

private:
    explicit AppErrors(QObject *parent = nullptr) : QObject(parent) {}
    QString m_startupFailure;
};
